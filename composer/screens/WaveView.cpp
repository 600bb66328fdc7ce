/*
 * Draws the level bar in the unturned view's coordinates and lets the painter's transform stand it
 * upright, while the widget itself takes the turned rectangle. setX() only stores the level, so a
 * new one shows at the next paint.
 */
#include "composer/screens/WaveView.h"

#include <QPainter>

#include <algorithm>
#include <numbers>

WaveView::WaveView(QPointF origin, double scale, QWidget *parent) : QWidget(parent), m_scale(scale)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    // Turned a quarter turn about the centre: a 320 x 100 view covers 100 x 320.
    const QPointF centre = origin + QPointF(kWidth / 2, kHeight / 2);
    // An origin of (110, 200) gives the centre (270, 250) and a rectangle at (220, 90), 100 wide
    // and 320 high.
    const QRectF turned(centre.x() - kHeight / 2, centre.y() - kWidth / 2, kHeight, kWidth);
    setGeometry(QRectF(turned.topLeft() * scale, turned.size() * scale).toRect());
}

double WaveView::barLength() const { return std::clamp(3.0 * double(x()), 0.0, kWidth); }

void WaveView::paintEvent(QPaintEvent *)
{
    QPainter context(this);
    // The calls act on a point in reverse order: at scale 1 the view's (0, 0) lands at (0, 320),
    // the widget's bottom left, and (320, 0) at its top left.
    context.scale(m_scale, m_scale);
    context.translate(kHeight / 2, kWidth / 2);
    context.rotate(-90);
    context.translate(-kWidth / 2, -kHeight / 2);
    context.setClipRect(QRectF(0, 0, kWidth, kHeight));
    drawLine(context);
}

void WaveView::drawLine(QPainter &context) const
{
    const double length = 3.0 * double(x());
    if (length <= 0)
        return;
    QPen pen(QColor::fromRgbF(1, 1, 0, 1));
    pen.setWidthF(100);
    // A square cap would lengthen the bar by half the pen width, 50 points.
    pen.setCapStyle(Qt::FlatCap);
    context.setPen(pen);
    context.drawLine(QPointF(0, 0), QPointF(length, 0));
}
