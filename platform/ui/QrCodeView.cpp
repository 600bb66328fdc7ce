/*
 * Encodes the text once when it is set, then paints the kept modules straight onto the widget at
 * each repaint, at a module size worked out from the present size.
 */
#include "platform/ui/QrCodeView.h"

#include <QPainter>

namespace platform::ui {

QrCodeView::QrCodeView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

bool QrCodeView::setText(const QString &text)
{
    m_text = text;
    // A failed encode drops the earlier code, while text() still returns the new text.
    m_code = QrCode::encode(text);
    update();
    return m_code.has_value();
}

void QrCodeView::setInk(const QColor &ink)
{
    m_ink = ink;
    update();
}

int QrCodeView::moduleSize() const
{
    if (!m_code)
        return 0;
    // Rounds down: 300 points for 29 modules give 10, leaving 5 points each side.
    return std::min(width(), height()) / m_code->sizeWithQuietZone();
}

void QrCodeView::paintEvent(QPaintEvent *)
{
    const int module = moduleSize();
    // Zero also stands for no code, so m_code holds a value below.
    if (module <= 0)
        return;
    const int side = module * m_code->sizeWithQuietZone();
    const QPoint origin((width() - side) / 2, (height() - side) / 2);
    QPainter p(this);
    p.fillRect(QRect(origin, QSize(side, side)), Qt::white);
    const int inset = QrCode::kQuietZone * module;
    for (int y = 0; y < m_code->size(); ++y)
        for (int x = 0; x < m_code->size(); ++x)
            if (m_code->isDark(x, y))
                p.fillRect(origin.x() + inset + x * module, origin.y() + inset + y * module, module, module, m_ink);
}

} // namespace platform::ui
