#pragma once

#include "platform/ui/QrCode.h"

#include <QWidget>

#include <optional>

namespace platform::ui {

// Shows the QR code of a text as large as its control allows: whole points per module (sharp
// edges for a camera), the quiet zone around it, centred, in the ink colour on white.
class QrCodeView : public QWidget
{
    Q_OBJECT
public:
    explicit QrCodeView(QWidget *parent = nullptr);

    // False (and nothing shown) when the text cannot be made a QR code.
    bool setText(const QString &text);
    QString text() const { return m_text; }
    void setInk(const QColor &ink);

    // Points per module at the present size; 0 with nothing shown.
    int moduleSize() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    std::optional<QrCode> m_code;
    QColor m_ink = Qt::black;
};

} // namespace platform::ui
