#pragma once

#include <QSize>
#include <QString>

namespace platform {

// What the application knows of the device it runs as: the interface idiom and the
// screen mode. A desktop run chooses them with --device phone|phone5|pad.
class DeviceFacts
{
public:
    enum class Idiom { Phone = 0, Pad = 1 };
    enum class Model { Phone, Phone5, Pad };

    static DeviceFacts &current();

    bool setModelName(const QString &name); // "phone", "phone5", "pad"; false when unknown
    void setModel(Model model) { m_model = model; }
    Model model() const { return m_model; }
    QString modelName() const;
    // The device family the server is told about: "phone" (either phone model) or "pad".
    QString familyName() const { return idiom() == Idiom::Pad ? QStringLiteral("pad") : QStringLiteral("phone"); }

    Idiom idiom() const { return m_model == Model::Pad ? Idiom::Pad : Idiom::Phone; }
    int idiomValue() const { return int(idiom()); }
    // The screen mode in pixels (640 x 960, 640 x 1136, 1536 x 2048) and in points (half).
    QSize screenModePixels() const;
    QSize screenPoints() const { return screenModePixels() / 2; }

    // Hardware address of the first active network interface, "" when there is none.
    static QString hardwareAddress();

private:
    Model m_model = Model::Phone;
};

} // namespace platform
