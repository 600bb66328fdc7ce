#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QVector>

#include <optional>

namespace platform::ui {

// The QR code of a text (its UTF-8 bytes), made by libqrencode with error correction level M
// (15 % of the symbol may be lost), as a square of dark and light modules.
class QrCode
{
public:
    // The light border every reader needs around the symbol, in modules.
    static constexpr int kQuietZone = 4;

    // None for an empty text or one too long for a QR code.
    static std::optional<QrCode> encode(const QString &text);

    int size() const { return m_size; } // modules along a side, without the quiet zone
    int sizeWithQuietZone() const { return m_size + 2 * kQuietZone; }
    bool isDark(int x, int y) const { return m_dark.at(y * m_size + x); }

    // The symbol with its quiet zone, each module `module` pixels square.
    QImage image(int module, const QColor &ink = Qt::black, const QColor &paper = Qt::white) const;

private:
    int m_size = 0;
    QVector<bool> m_dark;
};

} // namespace platform::ui
