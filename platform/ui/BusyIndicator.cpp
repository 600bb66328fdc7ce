/*
 * A timer advances a step counter, and each repaint derives every spoke's opacity from how far it
 * lies behind that step. Starting and stopping touch only the timer and the visibility, so the
 * step survives a stop and the next start carries on from it.
 */
#include "platform/ui/BusyIndicator.h"

#include <QPainter>

namespace platform::ui {

namespace {
constexpr int kSpokes = 12;
}

BusyIndicator::BusyIndicator(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Integer division gives 1000 / 12 = 83 ms, so a turn takes 996 ms.
    m_timer.setInterval(1000 / kSpokes); // one turn a second
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kSpokes;
        update();
    });
    if (m_hidesWhenStopped)
        hide();
}

void BusyIndicator::startAnimating()
{
    if (!m_timer.isActive())
        m_timer.start();
    if (m_hidesWhenStopped)
        show();
    update();
}

void BusyIndicator::stopAnimating()
{
    m_timer.stop();
    if (m_hidesWhenStopped)
        hide();
    update();
}

void BusyIndicator::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // Turning the option off does not show a widget that is already hidden.
    if (hides && !isAnimating())
        hide();
}

void BusyIndicator::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void BusyIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    const double outer = side / 2.0 - 1.0;
    const double inner = outer * 0.45;
    const double thickness = std::max(2.0, side / 11.0);
    // A faint dark rim keeps white spokes readable on a light screen.
    QPen rim(QColor(0, 0, 0, 40), thickness + 1.5, Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the current step is the brightest; the trail fades behind it.
        const int age = (m_step - i + kSpokes) % kSpokes;
        // At step 0, spoke 0 has age 0 and alpha 1.0, spoke 11 has age 1 and about 0.93, and spoke
        // 1 has age 11 and 0.22.
        const double alpha = 1.0 - 0.78 * age / (kSpokes - 1);
        p.save();
        p.rotate(i * 360.0 / kSpokes - 90.0);
        QColor c = m_color;
        c.setAlphaF(float(alpha * m_color.alphaF()));
        rim.setColor(QColor(0, 0, 0, int(40 * alpha)));
        p.setPen(rim);
        // The round cap adds half the thickness, so the line stops that much short of the outer
        // radius.
        p.drawLine(QPointF(inner, 0), QPointF(outer - thickness / 2, 0));
        p.setPen(QPen(c, thickness, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(inner, 0), QPointF(outer - thickness / 2, 0));
        p.restore();
    }
}

} // namespace platform::ui
