/*
 * Builds closed outlines as QPainterPath values; the functions share no state and leave filling
 * and stroking to the caller. Round and pointed figures step an angle through fractions of kTau, a
 * full turn, and place points with cosine and sine. Because y grows downwards, rising angles run
 * clockwise on screen, and the functions that subtract 90 degrees start at the top. The other
 * shapes come from Bezier curves, arcs and Qt's own primitives, placed by proportions of the given
 * size.
 */
#include "tools/art/Shapes.h"

#include "tools/art/Canvas.h"

#include <QPolygonF>

#include <cmath>

namespace art {

QPainterPath heartPath(QPointF c, double w)
{
    // Two cubic lobes meeting at a point; height about 0.9 of the width.
    const double h = w * 0.9;
    const double x = c.x();
    const double top = c.y() - h * 0.5;
    QPainterPath path;
    // Runs from the dip down the left lobe to the tip, then back up the right with mirrored
    // offsets, so a change on one side needs its twin. For a width of 100 the dip lies 19.8 above
    // the centre and the tip 45 below.
    path.moveTo(x, top + h * 0.28);
    path.cubicTo(x - w * 0.05, top - h * 0.02, x - w * 0.5, top - h * 0.02, x - w * 0.5, top + h * 0.3);
    path.cubicTo(x - w * 0.5, top + h * 0.58, x - w * 0.16, top + h * 0.78, x, top + h);
    path.cubicTo(x + w * 0.16, top + h * 0.78, x + w * 0.5, top + h * 0.58, x + w * 0.5, top + h * 0.3);
    path.cubicTo(x + w * 0.5, top - h * 0.02, x + w * 0.05, top - h * 0.02, x, top + h * 0.28);
    path.closeSubpath();
    return path;
}

QPainterPath starPath(QPointF c, double outer, double inner, int points, double rotationDegrees)
{
    QPolygonF poly;
    for (int i = 0; i < points * 2; ++i) {
        // Tips and inner corners alternate, so five points make ten vertices 36 degrees apart,
        // starting with a tip at the top.
        const double a = (rotationDegrees - 90.0) * kTau / 360.0 + kTau * i / (points * 2);
        const double r = (i % 2 == 0) ? outer : inner;
        poly << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
    return path;
}

QPainterPath sparklePath(QPointF c, double r)
{
    // The control points sit near the centre and pull the sides inwards. A factor of 0.5 would put
    // them on the straight edges and give a plain diamond.
    const double k = r * 0.18;
    QPainterPath path;
    path.moveTo(c.x(), c.y() - r);
    path.quadTo(c.x() + k, c.y() - k, c.x() + r, c.y());
    path.quadTo(c.x() + k, c.y() + k, c.x(), c.y() + r);
    path.quadTo(c.x() - k, c.y() + k, c.x() - r, c.y());
    path.quadTo(c.x() - k, c.y() - k, c.x(), c.y() - r);
    path.closeSubpath();
    return path;
}

QPainterPath cloudPath(const QRectF &b)
{
    QPainterPath path;
    const double w = b.width();
    const double h = b.height();
    path.addRoundedRect(QRectF(b.left() + w * 0.08, b.top() + h * 0.45, w * 0.84, h * 0.55), h * 0.27, h * 0.27);
    path.addEllipse(QRectF(b.left() + w * 0.12, b.top() + h * 0.25, w * 0.36, h * 0.62));
    path.addEllipse(QRectF(b.left() + w * 0.34, b.top(), w * 0.4, h * 0.8));
    path.addEllipse(QRectF(b.left() + w * 0.58, b.top() + h * 0.3, w * 0.3, h * 0.55));
    // Must be set before simplified(), which merges by the fill rule: with the default odd-even
    // rule the overlaps of base and puffs would turn into holes.
    path.setFillRule(Qt::WindingFill);
    return path.simplified();
}

QPainterPath scallopPath(QPointF c, double radius, int petals, double depth)
{
    QPainterPath path;
    // Each petal gets 24 segments, so the notches fall exactly on computed points. The outline
    // runs between radius - depth in the notches and radius at the petal tops.
    const int steps = petals * 24;
    for (int i = 0; i <= steps; ++i) {
        const double a = kTau * i / steps;
        // |sin| gives rounded lobes meeting in sharp notches.
        const double r = radius - depth + depth * std::abs(std::sin(a * petals / 2.0));
        const QPointF p(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

QPainterPath wobblyEllipse(const QRectF &box, unsigned seed, double amount, int bumps)
{
    Rng rng(seed);
    double phases[3];
    double amps[3];
    for (int k = 0; k < 3; ++k) {
        phases[k] = rng.range(0, kTau);
        amps[k] = amount * rng.range(0.4, 1.0) / (k + 1);
    }
    QPainterPath path;
    const int steps = 180;
    for (int i = 0; i <= steps; ++i) {
        const double a = kTau * i / steps;
        double d = 0;
        // Whole wave counts make the offset the same at both ends of the turn, so the outline
        // closes without a step. bumps / 3 is an integer division: 9 gives 4, 6 and 8 waves, each
        // later one weaker through the (k + 1) above.
        for (int k = 0; k < 3; ++k)
            d += amps[k] * std::sin(a * (bumps / 3 + k * 2 + 1) + phases[k]);
        const QPointF p(box.center().x() + (box.width() / 2 + d) * std::cos(a),
                        box.center().y() + (box.height() / 2 + d) * std::sin(a));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

QPainterPath archPath(const QRectF &b)
{
    const double r = b.width() / 2;
    QPainterPath path;
    path.moveTo(b.left(), b.bottom());
    path.lineTo(b.left(), b.top() + r);
    // Qt measures arc angles counter-clockwise, so this starts at the left edge and sweeps
    // clockwise over the top. The half height equals half the width; a box lower than that would
    // make the sides run backwards.
    path.arcTo(QRectF(b.left(), b.top(), b.width(), 2 * r), 180, -180);
    path.lineTo(b.right(), b.bottom());
    path.closeSubpath();
    return path;
}

QPainterPath roundedRectPath(const QRectF &box, double radius)
{
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    return path;
}

QPainterPath ellipsePath(const QRectF &box)
{
    QPainterPath path;
    path.addEllipse(box);
    return path;
}

QPainterPath raysPath(QPointF c, double radius, int count, double rotationDegrees, double duty)
{
    QPainterPath path;
    const double rot = rotationDegrees * kTau / 360.0;
    for (int i = 0; i < count; ++i) {
        const double a0 = rot + kTau * i / count;
        // duty is the share of each step that the ray fills: 12 rays at 0.5 are 15 degrees wide
        // with gaps of 15. At rotation 0 the first ray starts on the right, not at the top.
        const double a1 = a0 + kTau * duty / count;
        QPolygonF wedge;
        wedge << c << QPointF(c.x() + radius * std::cos(a0), c.y() + radius * std::sin(a0))
              << QPointF(c.x() + radius * std::cos(a1), c.y() + radius * std::sin(a1));
        path.addPolygon(wedge);
        path.closeSubpath();
    }
    return path;
}

QPainterPath dropPath(QPointF c, double w, double h)
{
    QPainterPath path;
    const double r = w / 2;
    const double bottom = c.y() + h / 2;
    path.moveTo(c.x(), c.y() - h / 2);
    // The second control point lies straight above the arc's end, so the side runs into the round
    // bottom without a kink. The sweep of -180 then goes clockwise from right to left through the
    // lowest point.
    path.cubicTo(c.x() + r * 0.2, c.y() - h * 0.2, c.x() + r, bottom - r * 1.4, c.x() + r, bottom - r);
    path.arcTo(QRectF(c.x() - r, bottom - 2 * r, 2 * r, 2 * r), 0, -180);
    path.cubicTo(c.x() - r, bottom - r * 1.4, c.x() - r * 0.2, c.y() - h * 0.2, c.x(), c.y() - h / 2);
    path.closeSubpath();
    return path;
}

QPainterPath polygonPath(QPointF c, double radius, int sides, double rotationDegrees)
{
    QPolygonF poly;
    for (int i = 0; i < sides; ++i) {
        // The radius reaches the corners, not the middles of the sides, and the first corner is at
        // the top.
        const double a = (rotationDegrees - 90.0) * kTau / 360.0 + kTau * i / sides;
        poly << QPointF(c.x() + radius * std::cos(a), c.y() + radius * std::sin(a));
    }
    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
    return path;
}

} // namespace art
