/*
 * Shows one toast at a time as a child of the window, sized to its wrapped text. show() retires
 * the toast before it, places the new one on top and starts the timer that closes it; closing also
 * deletes it.
 */
#include "platform/ui/Toast.h"

#include "platform/ui/Style.h"
#include "platform/ui/Window.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace platform::ui {

namespace {
constexpr int kPaddingX = 18; // phone points
constexpr int kPaddingY = 10;
constexpr int kFontPixels = 15;
// Becomes null by itself when the toast is deleted, so show() never reaches a dead one.
QPointer<Toast> current;
} // namespace

Toast::Toast(QWidget *window, const QString &text) : QWidget(window), m_text(text)
{
    setObjectName(QStringLiteral("toast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(text);
    // As large on a larger device as the screens' own texts.
    setFont(style::scaledFont(kFontPixels));
    // Measures with the widget's font, so it must come after setFont.
    place();
}

Toast *Toast::show(QWidget *over, const QString &text, int ms)
{
    QWidget *window = over ? over->window() : Window::keyWindow();
    if (!window)
        return nullptr;
    if (current)
        current->deleteLater();
    auto *toast = new Toast(window, text);
    current = toast;
    // Qualified because the static show() hides the one from QWidget.
    toast->QWidget::show();
    toast->raise();
    // With the toast as context, the timer does nothing once the toast is gone.
    QTimer::singleShot(ms, toast, [toast] { toast->close(); });
    return toast;
}

void Toast::place()
{
    QWidget *window = parentWidget();
    // A 320-point window gives 280; at scale 1 the text then wraps at 280 - 36 = 244.
    const int most = std::max(80, window->width() - 40);
    const QFontMetrics metrics(font());
    const int padX = style::px(kPaddingX), padY = style::px(kPaddingY);
    const QRect text = metrics.boundingRect(QRect(0, 0, most - 2 * padX, 1000), Qt::AlignCenter | Qt::TextWordWrap, m_text);
    const QSize size(text.width() + 2 * padX, text.height() + 2 * padY);
    setGeometry((window->width() - size.width()) / 2, int(window->height() * 0.5) - size.height() / 2, size.width(),
                size.height());
}

void Toast::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 24, 36, 220));
    p.drawRoundedRect(rect(), style::px(10), style::px(10));
    p.setPen(Qt::white);
    const int padX = style::px(kPaddingX), padY = style::px(kPaddingY);
    // Same padding and wrap flags as in place(), so the lines break as measured.
    p.drawText(rect().adjusted(padX, padY, -padX, -padY), Qt::AlignCenter | Qt::TextWordWrap, m_text);
}

} // namespace platform::ui
