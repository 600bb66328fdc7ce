/*
 * Draws small decorative pictures with QPainter, from lanterns and roses to film props, cartoon
 * faces, ink plants and buildings. A caller passes a position, a size and often a colour, angle or
 * phase, and the shapes are built almost wholly as fractions of that size, so they scale. Volume
 * and metal come from two shared fills near the top, which the later motifs call on paths they
 * have built. Painter changes sit between save and restore, so a motif leaves pen, brush,
 * transform and clip as it found them. Nothing is remembered between calls: animation comes from
 * the phase, angle or strength passed in, and random shapes restart from a seed. Within a motif,
 * later strokes cover earlier ones, so statement order is depth order.
 */
#include "tools/art/Motifs.h"

#include "tools/art/Canvas.h"
#include "tools/art/Shapes.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace art {

namespace {

// Painter y grows downwards, so a growing angle turns clockwise on screen: 0 points right, a
// quarter turn points down and minus a quarter turn points up. A negative radius gives the point
// on the opposite side of the centre, which cameraFlash uses for the far end of its streaks.
QPointF polar(QPointF c, double r, double radians) { return {c.x() + r * std::cos(radians), c.y() + r * std::sin(radians)}; }
// For angles that are easier to read in degrees. QPainter::rotate already takes degrees, so its
// arguments must not go through here.
double rad(double degrees) { return degrees * kTau / 360.0; }

// Qt pens default to square caps and bevelled joins, which show as corners on thick curves and
// strings; this rounds both.
QPen roundPen(const QColor &c, double width)
{
    QPen pen(c, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

} // namespace

// Lights a shape as if from the upper left. The gradient is sized from the path's own bounding
// box, so the same call suits a shape of any size. It uses fillPath with an explicit brush, which
// ignores the current pen and brush and leaves them alone, so callers can set a pen before or
// after it.
void fillShaded(QPainter &p, const QPainterPath &path, const QColor &base, double light, double dark)
{
    const QRectF b = path.boundingRect();
    // For a 100 by 100 box the bright centre is at (36, 30) and the radius is 85. The lower right
    // corner is about 95 away, past the last stop, so it takes the full dark colour.
    QRadialGradient g(b.left() + b.width() * 0.36, b.top() + b.height() * 0.3, std::max(b.width(), b.height()) * 0.85);
    g.setColorAt(0.0, lighter(base, light));
    g.setColorAt(0.55, base);
    g.setColorAt(1.0, darker(base, dark));
    p.fillPath(path, g);
}

// Lays a white highlight over the upper part of `box`: a 100 by 100 box gets an ellipse 64 wide
// and 42 high starting at (18, 6). `strength` is the alpha at its top edge and must lie in 0..255;
// it fades to nothing at the bottom edge, so no lower outline shows.
void gloss(QPainter &p, const QRectF &box, int strength)
{
    const QRectF r(box.left() + box.width() * 0.18, box.top() + box.height() * 0.06, box.width() * 0.64, box.height() * 0.42);
    QLinearGradient g(0, r.top(), 0, r.bottom());
    g.setColorAt(0, QColor(255, 255, 255, strength));
    g.setColorAt(1, QColor(255, 255, 255, 0));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(r);
    p.restore();
}

// Two light and two dark stops alternate along the diagonal, which reads as polished metal instead
// of flat yellow. The gradient is laid in local coordinates, so on a rotated painter the sheen
// turns with the object. Like fillShaded it leaves pen and brush untouched.
void fillGold(QPainter &p, const QPainterPath &path)
{
    const QRectF b = path.boundingRect();
    QLinearGradient g(b.topLeft(), b.bottomRight());
    g.setColorAt(0.0, QColor(255, 240, 160));
    g.setColorAt(0.35, QColor(238, 186, 60));
    g.setColorAt(0.6, QColor(255, 224, 120));
    g.setColorAt(1.0, QColor(186, 124, 26));
    p.fillPath(path, g);
}

// Strength drives size and opacity together. At 0.5 the star radius is 0.675 of `radius`, the halo
// reaches 0.945 of it, the halo alpha is 100 and the star alpha 191. The halo can reach 1.4 times
// `radius` at full strength, so leave room for it.
void twinkle(QPainter &p, QPointF c, double radius, double strength, const QColor &color)
{
    // Callers pass raw wave and sine values, so the range is forced here before it feeds the alpha
    // arithmetic.
    strength = std::clamp(strength, 0.0, 1.0);
    // Leaves before p.save(), so the save and restore calls stay paired.
    if (strength <= 0.02)
        return;
    const double r = radius * (0.35 + 0.65 * strength);
    p.save();
    QRadialGradient g(c, r * 1.4);
    g.setColorAt(0, alpha(color, int(200 * strength)));
    g.setColorAt(1, alpha(color, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, r * 1.4, r * 1.4);
    // The star's alpha never drops below about half, so a weak twinkle looks small and not washed
    // out; the early return above handles its disappearance.
    p.fillPath(sparklePath(c, r), alpha(Qt::white, int(255 * (0.5 + 0.5 * strength))));
    p.restore();
}

// ---------------------------------------------------------------- New Year

void lantern(QPainter &p, QPointF hook, double w, double angleDegrees, const QColor &body)
{
    // The origin moves to the hook before rotating, so the whole lantern swings about the point it
    // hangs from. With w = 100 the parts run down from the hook: string to 35, cap 35 to 48, shell
    // 44 to 128, lower cap 123 to 134, tassel to 179. A lantern therefore needs about 1.8 times
    // its width below the hook.
    p.save();
    p.translate(hook);
    p.rotate(angleDegrees);
    const double string = w * 0.35;
    p.setPen(roundPen(QColor(150, 90, 20), std::max(1.5, w * 0.03)));
    p.drawLine(QPointF(0, 0), QPointF(0, string));
    const QRectF cap(-w * 0.28, string, w * 0.56, w * 0.13);
    fillGold(p, roundedRectPath(cap, w * 0.03));
    // The shell starts slightly above the cap's lower edge, so no gap opens between them when the
    // lantern is rotated and antialiased.
    const QRectF shell(-w / 2, cap.bottom() - w * 0.04, w, w * 0.84);
    QPainterPath shellPath = ellipsePath(shell);
    // A lit lantern: warm light glows from inside.
    QRadialGradient g(shell.center(), w * 0.62);
    g.setColorAt(0.0, mix(body, QColor(255, 214, 120), 0.55));
    g.setColorAt(0.55, body);
    g.setColorAt(1.0, darker(body, 0.35));
    p.fillPath(shellPath, g);
    // A nested save keeps the clip to the ribs alone; without the matching restore the lower cap
    // and tassel would be cut off at the shell's edge.
    p.save();
    p.setClipPath(shellPath);
    p.setPen(QPen(darker(body, 0.4), std::max(1.0, w * 0.02)));
    for (int i = 1; i < 6; ++i) {
        // The ribs imitate vertical hoops seen from the side: half-widths for i = 1, 2, 3 are w/3,
        // w/6 and 0. The middle hoop is seen edge on, so it is drawn as a straight line.
        const double f = i / 6.0;
        const double rx = w / 2 * std::abs(2 * f - 1);
        if (rx < 1)
            p.drawLine(QPointF(0, shell.top()), QPointF(0, shell.bottom()));
        else
            p.drawEllipse(QRectF(-rx, shell.top(), 2 * rx, shell.height()));
    }
    p.restore();
    // The box is narrowed mostly from the right, which pushes the highlight to the left, on the
    // lit side.
    gloss(p, shell.adjusted(w * 0.1, 0, -w * 0.35, 0), 70);
    const QRectF bottomCap(-w * 0.22, shell.bottom() - w * 0.05, w * 0.44, w * 0.11);
    fillGold(p, roundedRectPath(bottomCap, w * 0.03));
    // Tassel.
    p.setPen(roundPen(QColor(230, 170, 40), std::max(1.0, w * 0.025)));
    // Strands start 0.03 w apart and end 0.045 w apart, so the tassel fans out. The shorter red
    // strands then go over the gold ones, leaving gold tips showing.
    for (int i = -3; i <= 3; ++i)
        p.drawLine(QPointF(i * w * 0.03, bottomCap.bottom()), QPointF(i * w * 0.045, bottomCap.bottom() + w * 0.45));
    p.setPen(roundPen(QColor(200, 30, 30), std::max(1.0, w * 0.02)));
    for (int i = -2; i <= 2; ++i)
        p.drawLine(QPointF(i * w * 0.03, bottomCap.bottom()), QPointF(i * w * 0.04, bottomCap.bottom() + w * 0.4));
    p.restore();
}

// `progress` runs the whole burst from 0 (just lit) to 1 (gone), so a caller animates it by
// passing a growing value. Rays grow outwards, shorten from behind, then fade. With `rays` at zero
// or below just the central glow is painted.
void firework(QPainter &p, QPointF c, double radius, double progress, const QColor &color, int rays)
{
    // The clamp also protects the power below: a progress above 1 would give a negative base with
    // a fractional exponent, which is not a number.
    progress = std::clamp(progress, 0.0, 1.0);
    // Fast at first and slowing later, like sparks losing speed: at progress 0.5 the spread is
    // already about 0.78, so the rays reach about 0.81 of `radius`.
    const double spread = 1.0 - std::pow(1.0 - progress, 2.2);
    // Full brightness holds for the first three quarters, then falls in a straight line; progress
    // 0.9 gives 0.4. At 1 the fade is 0 and the function returns before touching the painter.
    const double fade = progress < 0.75 ? 1.0 : 1.0 - (progress - 0.75) / 0.25;
    if (fade <= 0.01)
        return;
    const double r = radius * (0.15 + 0.85 * spread);
    p.save();
    // Plus adds colour to what is below, so crossing rays brighten each other. On a pale
    // background the sums saturate and the burst hardly shows.
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    for (int i = 0; i < rays; ++i) {
        // Odd rays are turned by a small extra angle and two rays in three are shortened to 0.82,
        // which breaks up the perfect wheel without needing random numbers.
        const double a = kTau * i / rays + (i % 2) * 0.08;
        const double len = (i % 3 == 0) ? 1.0 : 0.82;
        const QPointF tip = polar(c, r * len, a);
        // The streak's tail moves from 0.35 to 0.65 of the ray's length as progress rises, so
        // streaks shorten while their tips still travel outwards.
        const QPointF tail = polar(c, r * len * (0.35 + 0.3 * progress), a);
        QLinearGradient g(tail, tip);
        g.setColorAt(0, alpha(color, 0));
        g.setColorAt(1, alpha(lighter(color, 0.3), int(230 * fade)));
        p.setPen(roundPen(QColor(), radius * 0.035));
        // roundPen takes a plain colour, so its colour is replaced here by the gradient, while its
        // width and round ends are kept.
        QPen pen = p.pen();
        pen.setBrush(g);
        p.setPen(pen);
        p.drawLine(tail, tip);
        p.setPen(Qt::NoPen);
        p.setBrush(alpha(QColor(255, 250, 230), int(255 * fade)));
        p.drawEllipse(tip, radius * 0.03, radius * 0.03);
        // Glitter falling behind the sparks.
        p.setBrush(alpha(color, int(160 * fade)));
        // The glitter dot sits at 0.7 of the ray, a little off its line, and sinks straight down
        // as progress grows, which suggests gravity.
        p.drawEllipse(polar(c, r * len * 0.7, a + 0.12) + QPointF(0, radius * 0.12 * progress), radius * 0.016, radius * 0.016);
    }
    QRadialGradient core(c, radius * 0.3);
    // The core dims with progress as well as with the final fade: alpha 150 at the start and 75
    // halfway.
    core.setColorAt(0, alpha(lighter(color, 0.6), int(150 * fade * (1.0 - progress))));
    core.setColorAt(1, alpha(color, 0));
    p.setBrush(core);
    p.drawEllipse(c, radius * 0.3, radius * 0.3);
    p.restore();
}

void fuDiamond(QPainter &p, QPointF c, double size, double angleDegrees)
{
    p.save();
    p.translate(c);
    p.rotate(angleDegrees);
    // The 45 degree turn belongs to the square and its border alone. It is undone before the
    // character is drawn, so the character follows just `angleDegrees`.
    p.save();
    p.rotate(45);
    const QRectF sq(-size / 2, -size / 2, size, size);
    fillShaded(p, roundedRectPath(sq, size * 0.04), QColor(206, 28, 36), 0.2, 0.35);
    QPainterPath border = roundedRectPath(sq.adjusted(size * 0.06, size * 0.06, -size * 0.06, -size * 0.06), size * 0.03);
    p.setPen(QPen(QColor(245, 200, 80), size * 0.025));
    p.setBrush(Qt::NoBrush);
    p.drawPath(border);
    p.restore();
    const QPainterPath fu = textPath(QStringLiteral("福"), uiFont(size * 0.78, true), QPointF(0, 0));
    fillGold(p, fu);
    p.restore();
}

// Merges three round lobes and a flat rounded base into one outline, then draws a curl inside each
// lobe. The lobe centres appear twice, in the ellipses and in `centres`, and must be changed
// together or the curls leave their lobes.
void auspiciousCloud(QPainter &p, QPointF c, double w, const QColor &fill, const QColor &line)
{
    const double r = w * 0.16;
    QPainterPath body;
    body.addEllipse(QPointF(c.x() - w * 0.22, c.y()), r, r);
    body.addEllipse(QPointF(c.x(), c.y() - r * 0.55), r * 1.25, r * 1.25);
    body.addEllipse(QPointF(c.x() + w * 0.24, c.y() + r * 0.1), r * 0.95, r * 0.95);
    body.addRoundedRect(QRectF(c.x() - w * 0.45, c.y() + r * 0.2, w * 0.9, r * 1.1), r * 0.55, r * 0.55);
    // Winding fill has to be set before simplified(): under the default odd-even rule the overlaps
    // of the lobes would count as holes. Simplifying then drops the inner edges, so the line
    // follows just the outside of the cloud.
    body.setFillRule(Qt::WindingFill);
    body = body.simplified();
    p.save();
    fillShaded(p, body, fill, 0.25, 0.15);
    p.setPen(roundPen(line, std::max(1.5, w * 0.025)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);
    // Curls inside each lobe.
    const QPointF centres[3] = {QPointF(c.x() - w * 0.22, c.y()), QPointF(c.x(), c.y() - r * 0.55),
                                QPointF(c.x() + w * 0.24, c.y() + r * 0.1)};
    // Each curl starts well inside its lobe: 0.6 r in a lobe of r, 0.75 r in one of 1.25 r, and
    // 0.55 r in one of 0.95 r.
    const double radii[3] = {r * 0.6, r * 0.75, r * 0.55};
    for (int k = 0; k < 3; ++k) {
        QPainterPath curl;
        const int steps = 40;
        for (int i = 0; i <= steps; ++i) {
            const double t = double(i) / steps;
            // The radius shrinks to a quarter while the angle makes 1.1 turns, giving a short
            // spiral of straight pieces. The middle curl starts on the opposite side so the three
            // do not look copied.
            const QPointF pt = polar(centres[k], radii[k] * (1.0 - 0.75 * t), kTau * 1.1 * t + (k == 1 ? 3.0 : 0.6));
            if (i == 0)
                curl.moveTo(pt);
            else
                curl.lineTo(pt);
        }
        p.drawPath(curl);
    }
    p.restore();
}

// `top` is where the string hangs from and its length follows from `count`. For size 100 and count
// 3 the string is 165 long and crackers hang at 38.5, 93.5 and 148.5. With a count of 0 just the
// sparks remain, close to `top`.
void firecrackers(QPainter &p, QPointF top, int count, double size, double phase)
{
    p.save();
    const double step = size * 0.55;
    p.setPen(roundPen(QColor(120, 70, 20), std::max(1.5, size * 0.06)));
    p.drawLine(top, QPointF(top.x(), top.y() + step * count));
    for (int i = 0; i < count; ++i) {
        const QPointF at(top.x(), top.y() + step * (i + 0.7));
        p.save();
        p.translate(at);
        // Even crackers swing to the left and odd ones to the right, about 55 degrees off the
        // string. The i * 0.13 term gives each one a different point in the wave, so they do not
        // sway in unison.
        p.rotate((i % 2 == 0 ? 1 : -1) * (55 + 6 * wave(phase, i * 0.13)));
        // The tube begins slightly above the origin, so the rotation pivots near its upper end,
        // where it joins the string.
        const QRectF tube(-size * 0.16, -size * 0.05, size * 0.32, size);
        QLinearGradient g(tube.left(), 0, tube.right(), 0);
        g.setColorAt(0, QColor(150, 10, 20));
        g.setColorAt(0.4, QColor(236, 50, 50));
        g.setColorAt(1, QColor(140, 10, 20));
        p.fillRect(tube, g);
        fillGold(p, roundedRectPath(QRectF(tube.left(), tube.top() + size * 0.15, tube.width(), size * 0.1), 1));
        fillGold(p, roundedRectPath(QRectF(tube.left(), tube.bottom() - size * 0.25, tube.width(), size * 0.1), 1));
        p.restore();
    }
    // The lit fuse at the bottom flickers.
    const QPointF spark(top.x(), top.y() + step * count + size * 0.2);
    // Taking the absolute value keeps each spark at least 0.175 of `size` from the centre and its
    // strength at 0.4 or more, so the ring flickers without going out.
    for (int k = 0; k < 5; ++k) {
        const double a = kTau * (k / 5.0 + phase * 0.5);
        twinkle(p, polar(spark, size * 0.35 * (0.5 + 0.5 * std::abs(wave(phase, k * 0.21))), a), size * 0.22,
                0.4 + 0.6 * std::abs(wave(phase * 2, k * 0.3)), QColor(255, 220, 120));
    }
    twinkle(p, spark, size * 0.5, 0.7 + 0.3 * wave(phase * 3), QColor(255, 240, 180));
    p.restore();
}

// The square hole is painted dark red and not cut out, so whatever lies behind the coin does not
// show through it. Its half-side is 0.24 of the radius.
void coin(QPainter &p, QPointF c, double r)
{
    p.save();
    fillGold(p, ellipsePath(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r)));
    p.setPen(QPen(QColor(170, 110, 20), r * 0.08));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r * 0.82, r * 0.82);
    const double h = r * 0.24;
    p.fillRect(QRectF(c.x() - h, c.y() - h, 2 * h, 2 * h), QColor(150, 20, 20));
    p.setPen(QPen(QColor(170, 110, 20), r * 0.06));
    p.drawRect(QRectF(c.x() - h, c.y() - h, 2 * h, 2 * h));
    p.restore();
}

// The dome is filled before the boat, so the boat's upper edge hides the dome's lower half and the
// dome seems to rise from inside. `c` lies near the rim, with the body reaching 0.3 w below it.
void ingot(QPainter &p, QPointF c, double w, double glint)
{
    p.save();
    QPainterPath boat;
    boat.moveTo(c.x() - w * 0.5, c.y() - w * 0.12);
    boat.quadTo(c.x() - w * 0.35, c.y() + w * 0.05, c.x() - w * 0.2, c.y() + w * 0.02);
    boat.lineTo(c.x() + w * 0.2, c.y() + w * 0.02);
    boat.quadTo(c.x() + w * 0.35, c.y() + w * 0.05, c.x() + w * 0.5, c.y() - w * 0.12);
    boat.quadTo(c.x() + w * 0.42, c.y() + w * 0.3, c.x(), c.y() + w * 0.3);
    boat.quadTo(c.x() - w * 0.42, c.y() + w * 0.3, c.x() - w * 0.5, c.y() - w * 0.12);
    boat.closeSubpath();
    QPainterPath dome = ellipsePath(QRectF(c.x() - w * 0.2, c.y() - w * 0.2, w * 0.4, w * 0.34));
    fillGold(p, dome);
    fillGold(p, boat);
    p.setPen(QPen(QColor(160, 100, 20, 160), w * 0.015));
    p.setBrush(Qt::NoBrush);
    p.drawPath(boat);
    p.drawPath(dome);
    // The glint crosses from 0.4 w left of the centre to 0.4 w right on a shallow arc. At a cycle
    // value of 0.5 it is at the middle, 0.05 w above `c`, at full strength. The half sine is 0 at
    // both ends, and twinkle draws nothing there, so the jump back to the start is not seen.
    const double gx = c.x() - w * 0.4 + w * 0.8 * cycle(glint);
    twinkle(p, QPointF(gx, c.y() + w * 0.05 - w * 0.1 * std::sin(cycle(glint) * kTau / 2)), w * 0.12,
            std::sin(cycle(glint) * kTau / 2));
    p.restore();
}

// `c` is the centre of a body w wide and 1.4 w high, and the rotation turns about it.
void redEnvelope(QPainter &p, QPointF c, double w, double angleDegrees)
{
    p.save();
    p.translate(c);
    p.rotate(angleDegrees);
    const QRectF body(-w / 2, -w * 0.7, w, w * 1.4);
    fillShaded(p, roundedRectPath(body, w * 0.08), QColor(214, 30, 38), 0.15, 0.3);
    QPainterPath flap;
    flap.moveTo(body.left(), body.top() + w * 0.1);
    // The curve's lowest point is 0.36 w below the top edge: a quarter of 0.1, half of 0.62 and a
    // quarter of 0.1. The seal below uses the same 0.36 to sit on the flap's tip, so the two
    // numbers go together.
    flap.quadTo(0, body.top() + w * 0.62, body.right(), body.top() + w * 0.1);
    flap.lineTo(body.right(), body.top() + w * 0.08);
    // The arc boxes are 0.16 w wide, giving a corner radius of 0.08 w. That matches the value used
    // for the body, so the darker flap does not stick out past its rounded corners.
    flap.arcTo(QRectF(body.right() - w * 0.16, body.top(), w * 0.16, w * 0.16), 0, 90);
    flap.lineTo(body.left() + w * 0.08, body.top());
    flap.arcTo(QRectF(body.left(), body.top(), w * 0.16, w * 0.16), 90, 90);
    flap.closeSubpath();
    p.fillPath(flap, QColor(176, 18, 28));
    const QPointF seal(0, body.top() + w * 0.36);
    fillGold(p, ellipsePath(QRectF(seal.x() - w * 0.16, seal.y() - w * 0.16, w * 0.32, w * 0.32)));
    p.fillPath(textPath(QStringLiteral("福"), uiFont(w * 0.2, true), seal), QColor(176, 18, 28));
    p.restore();
}

// Hangs from `top` and swings about it. Measured down from there, the knot is centred at 0.55 of
// `size`, the gold clasp starts at 0.93 and the tassel ends at 1.4.
void chineseKnot(QPainter &p, QPointF top, double size, double angleDegrees)
{
    p.save();
    p.translate(top);
    p.rotate(angleDegrees);
    const QColor red(206, 24, 40);
    p.setPen(roundPen(red, size * 0.04));
    p.drawLine(QPointF(0, 0), QPointF(0, size * 0.2));
    // This shift stays in force to the end, so the clasp and tassel below are measured from the
    // knot's centre and not from the hanging point. The turned square's upper tip lands at about
    // 0.2 of `size`, where the cord stops.
    p.translate(0, size * 0.55);
    p.save();
    p.rotate(45);
    const double s = size * 0.5;
    QPainterPath knot = roundedRectPath(QRectF(-s / 2, -s / 2, s, s), s * 0.1);
    fillShaded(p, knot, red, 0.25, 0.3);
    p.setPen(QPen(darker(red, 0.35), size * 0.02));
    // Lines at one, two and three quarters in both directions divide the square into four by four
    // cells, like woven cord.
    for (int i = 1; i < 4; ++i) {
        const double x = -s / 2 + s * i / 4;
        p.drawLine(QPointF(x, -s / 2), QPointF(x, s / 2));
        p.drawLine(QPointF(-s / 2, x), QPointF(s / 2, x));
    }
    p.setPen(roundPen(red, size * 0.05));
    p.setBrush(Qt::NoBrush);
    // One corner loop is described and turned by quarter turns. Its centre is at 0.62 s on both
    // axes while the corner is at 0.5 s, so the loops sit just outside the square.
    for (int k = 0; k < 4; ++k) {
        p.save();
        p.rotate(90 * k);
        p.drawEllipse(QPointF(s * 0.62, s * 0.62), s * 0.14, s * 0.14);
        p.restore();
    }
    p.restore();
    fillGold(p, roundedRectPath(QRectF(-size * 0.06, size * 0.38, size * 0.12, size * 0.08), 2));
    p.setPen(roundPen(red, size * 0.02));
    for (int i = -3; i <= 3; ++i)
        p.drawLine(QPointF(i * size * 0.012, size * 0.45), QPointF(i * size * 0.025, size * 0.85));
    p.restore();
}

// ---------------------------------------------------------------- Romance

void glossyHeart(QPainter &p, QPointF c, double w, const QColor &color)
{
    // The heart is shaded by its bounding box, then gets a separate soft spot on its upper left
    // lobe, the side fillShaded already lights.
    const QPainterPath heart = heartPath(c, w);
    fillShaded(p, heart, color, 0.35, 0.3);
    p.save();
    p.setPen(Qt::NoPen);
    QRadialGradient g(QPointF(c.x() - w * 0.22, c.y() - w * 0.22), w * 0.16);
    g.setColorAt(0, QColor(255, 255, 255, 200));
    g.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(g);
    p.drawEllipse(QPointF(c.x() - w * 0.22, c.y() - w * 0.22), w * 0.16, w * 0.12);
    p.restore();
}

// Builds the flower from the outside in: six dark petals in a ring, a lighter disc that hides
// their inner ends, and a spiral that stands for the folded centre.
void rose(QPainter &p, QPointF c, double r, const QColor &color)
{
    p.save();
    for (int k = 0; k < 6; ++k) {
        const double a = kTau * k / 6 + 0.3;
        p.save();
        p.translate(polar(c, r * 0.42, a));
        // The angle is in radians but rotate() wants degrees. The extra 90 lays each petal's long
        // side along the ring instead of pointing outwards.
        p.rotate(a * 360 / kTau + 90);
        fillShaded(p, ellipsePath(QRectF(-r * 0.48, -r * 0.36, r * 0.96, r * 0.72)), darker(color, 0.08), 0.25, 0.35);
        p.restore();
    }
    fillShaded(p, ellipsePath(QRectF(c.x() - r * 0.62, c.y() - r * 0.6, r * 1.24, r * 1.2)), color, 0.3, 0.25);
    QPainterPath spiral;
    const int steps = 60;
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        // The spiral winds in from 0.52 r to 0.06 r over 2.1 turns, so it stays inside the disc
        // below it.
        const QPointF pt = polar(c, r * (0.52 - 0.46 * t), kTau * 2.1 * t);
        if (i == 0)
            spiral.moveTo(pt);
        else
            spiral.lineTo(pt);
    }
    p.setPen(roundPen(darker(color, 0.4), r * 0.07));
    p.setBrush(Qt::NoBrush);
    p.drawPath(spiral);
    p.setPen(roundPen(alpha(lighter(color, 0.5), 150), r * 0.03));
    // The same spiral is drawn again, thin and pale and moved up and to the left, which makes the
    // dark line read as the edge of a raised petal.
    p.translate(-r * 0.04, -r * 0.05);
    p.drawPath(spiral);
    p.restore();
}

void petal(QPainter &p, QPointF c, double size, double angleDegrees, const QColor &color)
{
    p.save();
    p.translate(c);
    p.rotate(angleDegrees);
    QPainterPath path;
    path.moveTo(0, -size * 0.5);
    path.cubicTo(size * 0.5, -size * 0.35, size * 0.35, size * 0.4, 0, size * 0.5);
    path.cubicTo(-size * 0.35, size * 0.4, -size * 0.5, -size * 0.35, 0, -size * 0.5);
    QLinearGradient g(0, -size / 2, 0, size / 2);
    g.setColorAt(0, lighter(color, 0.35));
    g.setColorAt(1, darker(color, 0.15));
    p.fillPath(path, g);
    p.restore();
}

// `stringEnd` is in the same coordinates as `c`, not an offset from it, so the lower end can be
// held still while the balloon floats. String and tie are drawn before the heart, which covers the
// place where they meet it.
void heartBalloon(QPainter &p, QPointF c, double w, const QColor &color, QPointF stringEnd)
{
    p.save();
    const QPointF knot(c.x(), c.y() + w * 0.45);
    QPainterPath string;
    string.moveTo(knot);
    // The control points lie a third and two thirds of the way down and are pushed to opposite
    // sides, which bends the string into an S. For a knot at y 0 and an end at y 300 they are at
    // 100 and 200.
    string.cubicTo(QPointF(knot.x() + w * 0.25, (knot.y() * 2 + stringEnd.y()) / 3),
                   QPointF(stringEnd.x() - w * 0.25, (knot.y() + stringEnd.y() * 2) / 3), stringEnd);
    p.setPen(roundPen(QColor(255, 255, 255, 200), std::max(1.2, w * 0.02)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(string);
    QPolygonF tie;
    tie << knot << QPointF(knot.x() - w * 0.06, knot.y() + w * 0.07) << QPointF(knot.x() + w * 0.06, knot.y() + w * 0.07);
    p.setPen(Qt::NoPen);
    p.setBrush(darker(color, 0.2));
    p.drawPolygon(tie);
    glossyHeart(p, c, w, color);
    p.restore();
}

void ribbonBow(QPainter &p, QPointF c, double w, const QColor &color)
{
    p.save();
    // Multiplying the x offsets by `side` mirrors the loop and tail, so both halves come from one
    // set of numbers. The shading is not mirrored: fillShaded lights both from the upper left.
    for (int side : {-1, 1}) {
        QPainterPath loop;
        loop.moveTo(c);
        loop.cubicTo(c.x() + side * w * 0.25, c.y() - w * 0.35, c.x() + side * w * 0.55, c.y() - w * 0.25,
                     c.x() + side * w * 0.5, c.y());
        loop.cubicTo(c.x() + side * w * 0.48, c.y() + w * 0.2, c.x() + side * w * 0.22, c.y() + w * 0.18, c.x(), c.y());
        fillShaded(p, loop, color, 0.3, 0.25);
        QPainterPath tail;
        tail.moveTo(c.x(), c.y());
        tail.lineTo(c.x() + side * w * 0.12, c.y() + w * 0.08);
        tail.lineTo(c.x() + side * w * 0.3, c.y() + w * 0.5);
        // This point lies higher than its two neighbours, which cuts the notch in the ribbon's
        // end.
        tail.lineTo(c.x() + side * w * 0.2, c.y() + w * 0.46);
        tail.lineTo(c.x() + side * w * 0.14, c.y() + w * 0.54);
        tail.closeSubpath();
        fillShaded(p, tail, darker(color, 0.1), 0.2, 0.25);
    }
    // Drawn last so that it hides the point where both loops and both tails meet.
    fillShaded(p, ellipsePath(QRectF(c.x() - w * 0.09, c.y() - w * 0.09, w * 0.18, w * 0.18)), darker(color, 0.05), 0.4, 0.2);
    p.restore();
}

// Unlike petal, `c` is the stem end and not the middle: at angle 0 the tip lies `length` to the
// right. A leaf can therefore be attached to a stem by its base and turned there.
void leaf(QPainter &p, QPointF c, double length, double angleDegrees, const QColor &color)
{
    p.save();
    p.translate(c);
    p.rotate(angleDegrees);
    QPainterPath path;
    path.moveTo(0, 0);
    // A quadratic curve reaches half the height of its control point, so 0.28 here gives a leaf
    // 0.14 of its length wide on each side of the vein.
    path.quadTo(length * 0.5, -length * 0.28, length, 0);
    path.quadTo(length * 0.5, length * 0.28, 0, 0);
    QLinearGradient g(0, -length * 0.2, 0, length * 0.2);
    g.setColorAt(0, lighter(color, 0.2));
    g.setColorAt(1, darker(color, 0.25));
    p.fillPath(path, g);
    p.setPen(QPen(darker(color, 0.35), std::max(1.0, length * 0.03)));
    p.drawLine(QPointF(0, 0), QPointF(length * 0.9, 0));
    p.restore();
}

// ---------------------------------------------------------------- Film

void filmStrip(QPainter &p, const QRectF &strip, double offset, bool vertical)
{
    p.save();
    p.translate(strip.topLeft());
    double w = strip.width();
    double len = strip.height();
    // A horizontal strip is drawn by the vertical code. Moving to the lower left corner and
    // turning by -90 makes local y run to the right, and the swap makes `w` the short side again.
    // A growing offset therefore moves the film down, or to the right when horizontal.
    if (!vertical) {
        p.translate(0, strip.height());
        p.rotate(-90);
        std::swap(w, len);
    }
    p.setClipRect(QRectF(0, 0, w, len));
    p.fillRect(QRectF(0, 0, w, len), QColor(22, 22, 26));
    const double spacing = w * 0.24;
    // Starts at least one whole frame above the strip, so its upper end is covered at any offset.
    // With w = 100 the spacing is 24 and a frame repeats after 96; an offset of 100 gives a start
    // of -92. Four holes fit one frame exactly, so holes and frames stay aligned when the offset
    // wraps.
    const double shift = std::fmod(offset, spacing * 4) - spacing * 4;
    p.setPen(Qt::NoPen);
    for (double y = shift; y < len + spacing; y += spacing) {
        p.setBrush(QColor(235, 230, 220));
        p.drawRoundedRect(QRectF(w * 0.06, y, w * 0.12, spacing * 0.55), w * 0.02, w * 0.02);
        p.drawRoundedRect(QRectF(w * 0.82, y, w * 0.12, spacing * 0.55), w * 0.02, w * 0.02);
    }
    int index = 0;
    for (double y = shift; y < len + spacing * 4; y += spacing * 4, ++index) {
        // The picture takes 3.6 of the four spacings, leaving a dark bar between frames, and the
        // middle half of the width, clear of the holes on both sides.
        const QRectF frame(w * 0.25, y + spacing * 0.2, w * 0.5, spacing * 3.6);
        QLinearGradient g(frame.topLeft(), frame.bottomRight());
        const int tone = (index % 3);
        g.setColorAt(0, tone == 0 ? QColor(120, 90, 70) : tone == 1 ? QColor(70, 90, 120) : QColor(110, 70, 90));
        g.setColorAt(1, QColor(40, 36, 40));
        p.setBrush(g);
        p.drawRoundedRect(frame, w * 0.03, w * 0.03);
    }
    p.restore();
}

// Splits `b` into two sticks and a slate. With a height of 100 each stick is 20 high, the slate
// starts at 21, and the lower stick lies across the slate's top. The upper stick is hinged at its
// lower left corner, so when open it rises above `b` and needs extra room there.
void clapper(QPainter &p, const QRectF &b, double openDegrees)
{
    p.save();
    const double stick = b.height() * 0.2;
    const QRectF body(b.left(), b.top() + stick * 1.05, b.width(), b.height() - stick * 1.05);
    fillShaded(p, roundedRectPath(body, b.width() * 0.03), QColor(44, 44, 52), 0.15, 0.25);
    p.setPen(QPen(QColor(235, 235, 235, 200), std::max(1.0, b.width() * 0.008)));
    for (int i = 1; i < 4; ++i) {
        const double y = body.top() + body.height() * i / 4.0;
        p.drawLine(QPointF(body.left() + b.width() * 0.05, y), QPointF(body.right() - b.width() * 0.05, y));
    }
    p.drawLine(QPointF(body.center().x(), body.top() + body.height() / 4), QPointF(body.center().x(), body.top() + body.height() * 0.75));
    const QFont f = uiFont(body.height() * 0.13, true);
    drawText(p, QRectF(body.left() + b.width() * 0.06, body.top() + body.height() * 0.02, body.width() * 0.5, body.height() * 0.23),
             QStringLiteral("SCENE"), f, QColor(240, 240, 240), Qt::AlignLeft | Qt::AlignVCenter);
    drawText(p, QRectF(body.left() + b.width() * 0.06, body.top() + body.height() * 0.27, body.width() * 0.4, body.height() * 0.23),
             QStringLiteral("01"), f, QColor(240, 200, 90), Qt::AlignLeft | Qt::AlignVCenter);
    drawText(p, QRectF(body.center().x() + b.width() * 0.04, body.top() + body.height() * 0.27, body.width() * 0.4, body.height() * 0.23),
             QStringLiteral("TAKE 3"), f, QColor(240, 240, 240), Qt::AlignLeft | Qt::AlignVCenter);
    // Paints one striped stick in the painter's current transform, so the same code serves the
    // fixed stick and the turned one. The slanted bands are clipped to the rounded stick. Its
    // inner restore removes that clip before the next stick is drawn.
    auto stripes = [&](const QRectF &r) {
        fillShaded(p, roundedRectPath(r, r.height() * 0.12), QColor(30, 30, 34), 0.1, 0.2);
        p.save();
        p.setClipPath(roundedRectPath(r, r.height() * 0.12));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(245, 245, 240));
        const double step = r.height() * 1.6;
        // Light and dark bands are equally wide: at a height of 20 the step is 32, with 16 of it
        // light. Each band leans right by the stick's height, so starting one height early fills
        // the left end.
        for (double x = r.left() - r.height(); x < r.right() + r.height(); x += step) {
            QPolygonF band;
            band << QPointF(x, r.bottom()) << QPointF(x + step * 0.5, r.bottom()) << QPointF(x + step * 0.5 + r.height(), r.top())
                 << QPointF(x + r.height(), r.top());
            p.drawPolygon(band);
        }
        p.restore();
    };
    stripes(QRectF(b.left(), b.top() + stick * 1.05 - stick * 0.02, b.width(), stick));
    // Puts the origin on the hinge. rotate() turns clockwise for positive angles, so the minus
    // sign makes a positive `openDegrees` lift the free right end.
    p.translate(b.left(), b.top() + stick * 1.02);
    p.rotate(-openDegrees);
    stripes(QRectF(0, -stick, b.width(), stick));
    p.restore();
}

void bulb(QPainter &p, QPointF c, double r, bool on)
{
    p.save();
    // Both branches end with a brush for the glass and no pen, which the shared drawing below
    // relies on. A lit bulb also paints a halo three times its radius, so neighbours drawn before
    // it are tinted by it.
    if (on) {
        QRadialGradient halo(c, r * 3);
        halo.setColorAt(0, QColor(255, 220, 140, 170));
        halo.setColorAt(1, QColor(255, 200, 100, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(c, r * 3, r * 3);
        QRadialGradient g(c, r);
        g.setColorAt(0, QColor(255, 255, 240));
        g.setColorAt(0.6, QColor(255, 226, 140));
        g.setColorAt(1, QColor(250, 180, 60));
        p.setBrush(g);
    } else {
        QRadialGradient g(QPointF(c.x() - r * 0.3, c.y() - r * 0.3), r * 1.2);
        g.setColorAt(0, QColor(170, 140, 90));
        g.setColorAt(1, QColor(80, 62, 40));
        p.setBrush(g);
        p.setPen(Qt::NoPen);
    }
    p.drawEllipse(c, r, r);
    p.setBrush(QColor(255, 255, 255, on ? 230 : 110));
    p.drawEllipse(QPointF(c.x() - r * 0.35, c.y() - r * 0.35), r * 0.22, r * 0.22);
    p.restore();
}

// The glow keeps the radius `r` and just changes in brightness, while the streaks also shorten as
// strength falls. At full strength they reach 1.3 r from the centre.
void cameraFlash(QPainter &p, QPointF c, double r, double strength)
{
    // Keeps the alpha values computed below within 0..255; strengths under 0.03 return before the
    // painter is saved.
    strength = std::clamp(strength, 0.0, 1.0);
    if (strength < 0.03)
        return;
    p.save();
    // Added light whitens what is below instead of covering it, which suits a flash.
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    QRadialGradient g(c, r);
    g.setColorAt(0, QColor(255, 255, 255, int(255 * strength)));
    g.setColorAt(0.25, QColor(220, 230, 255, int(150 * strength)));
    g.setColorAt(1, QColor(200, 210, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    for (int k = 0; k < 4; ++k) {
        const double a = kTau * k / 8 * 2 + 0.4;
        // The negative radius places the start opposite the end, so the streak runs through `c`.
        // The gradient uses the same two points, which puts its bright middle exactly on the
        // centre.
        QLinearGradient lg(polar(c, -r * 1.3 * strength, a), polar(c, r * 1.3 * strength, a));
        lg.setColorAt(0, QColor(255, 255, 255, 0));
        lg.setColorAt(0.5, QColor(255, 255, 255, int(220 * strength)));
        lg.setColorAt(1, QColor(255, 255, 255, 0));
        QPen pen(QBrush(lg), r * 0.05);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.drawLine(polar(c, -r * 1.3 * strength, a), polar(c, r * 1.3 * strength, a));
    }
    p.restore();
}

// One description serves both sides of a stage. `inner` is the edge towards the middle, `outer`
// the edge at the wing, and `dir` points from inner to outer, so positive multiples of it pull the
// cloth aside.
void curtain(QPainter &p, const QRectF &area, bool left, double sway)
{
    p.save();
    QPainterPath path;
    const double inner = left ? area.right() : area.left();
    const double outer = left ? area.left() : area.right();
    const double dir = left ? -1 : 1;
    path.moveTo(outer, area.top());
    path.lineTo(inner, area.top());
    // For a left curtain over x 0 to 100 with no sway, the edge starts at 100, is pinched in to 10
    // at 68 percent of the height, and widens again to 65 at the floor. `sway` moves the first
    // control point alone, so the upper cloth billows while the pinch and the hem stay put.
    path.cubicTo(inner + dir * area.width() * (0.1 + sway), area.top() + area.height() * 0.45,
                 inner + dir * area.width() * 0.75, area.top() + area.height() * 0.6, outer + dir * -area.width() * 0.1,
                 area.top() + area.height() * 0.68);
    path.cubicTo(inner + dir * area.width() * 0.5, area.top() + area.height() * 0.8, inner + dir * area.width() * 0.3,
                 area.bottom() - area.height() * 0.08, inner + dir * area.width() * 0.35, area.bottom());
    path.lineTo(outer, area.bottom());
    path.closeSubpath();
    QLinearGradient folds(area.left(), 0, area.right(), 0);
    const int count = 7;
    // Fifteen stops from 0 to 1 give seven bright folds. Even stops are dark, so both side edges
    // end in shadow.
    for (int i = 0; i <= count * 2; ++i) {
        const double t = double(i) / (count * 2);
        folds.setColorAt(t, i % 2 ? QColor(150, 14, 30) : QColor(92, 6, 18));
    }
    p.fillPath(path, folds);
    QLinearGradient shade(0, area.top(), 0, area.bottom());
    shade.setColorAt(0, QColor(0, 0, 0, 90));
    shade.setColorAt(0.3, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 70));
    p.fillPath(path, shade);
    // Gold tie-back where the curtain is gathered.
    const QPointF tie(outer + dir * -area.width() * 0.12, area.top() + area.height() * 0.68);
    p.setPen(roundPen(QColor(220, 170, 60), area.width() * 0.06));
    p.drawLine(QPointF(outer, tie.y() - area.height() * 0.02), tie);
    fillGold(p, ellipsePath(QRectF(tie.x() - area.width() * 0.06, tie.y() - area.width() * 0.06, area.width() * 0.12, area.width() * 0.12)));
    p.restore();
}

void goldStar(QPainter &p, QPointF c, double r, double rotationDegrees)
{
    // The inner radius is 0.45 of the outer one, a little fuller than a strict pentagram, and the
    // outline below keeps the points clear against bright backgrounds.
    const QPainterPath star = starPath(c, r, r * 0.45, 5, rotationDegrees);
    fillGold(p, star);
    p.save();
    p.setPen(QPen(QColor(170, 110, 20), std::max(1.0, r * 0.05)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(star);
    p.restore();
}

void popcorn(QPainter &p, QPointF c, double w)
{
    p.save();
    // The seed is fixed and the generator is made anew for each call, so the heap does not change
    // from frame to frame.
    Rng rng(7);
    // The popcorn is drawn before the box, whose front then hides the lower pieces. Centres range
    // from 0.72 w to 0.4 w above `c`, on both sides of the rim at 0.5 w.
    for (int i = 0; i < 14; ++i) {
        const QPointF at(c.x() + rng.range(-w * 0.38, w * 0.38), c.y() - w * 0.5 + rng.range(-w * 0.22, w * 0.1));
        const double r = w * rng.range(0.1, 0.16);
        fillShaded(p, cloudPath(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r * 0.9)), QColor(255, 246, 214), 0.4, 0.2);
    }
    QPainterPath box;
    box.moveTo(c.x() - w * 0.45, c.y() - w * 0.5);
    box.lineTo(c.x() + w * 0.45, c.y() - w * 0.5);
    box.lineTo(c.x() + w * 0.34, c.y() + w * 0.5);
    box.lineTo(c.x() - w * 0.34, c.y() + w * 0.5);
    box.closeSubpath();
    p.fillPath(box, QColor(250, 250, 245));
    p.setClipPath(box);
    // Five stripes of 0.18 w fill the 0.9 w mouth; the even ones are red and the white box shows
    // between them. They are straight, and the clip cuts the outer ones to the tapered sides.
    for (int i = 0; i < 5; i += 2)
        p.fillRect(QRectF(c.x() - w * 0.45 + w * 0.18 * i, c.y() - w * 0.5, w * 0.18, w), QColor(214, 32, 40));
    p.fillRect(QRectF(c.x() - w * 0.5, c.y() - w * 0.5, w, w * 0.12), QColor(0, 0, 0, 40));
    p.restore();
}

// ---------------------------------------------------------------- Cartoon

void comicBurst(QPainter &p, QPointF c, double radius, const QColor &color, const QString &text, double scale)
{
    p.save();
    // Scaling about the origin after moving to `c` makes the burst pop from its own centre, with
    // outline width, shadow and text growing along.
    p.translate(c);
    p.scale(scale, scale);
    QPolygonF poly;
    // A constant seed keeps the jagged outline the same while `scale` is animated; a changing one
    // would make it boil.
    Rng rng(31);
    const int points = 14;
    for (int i = 0; i < points * 2; ++i) {
        const double a = kTau * i / (points * 2);
        // Even points are tips at 0.9 to 1.05 of the radius and odd ones are notches at 0.6 to
        // 0.7. These ranges do not meet, so the star shape holds whatever numbers are drawn. The
        // height is then reduced to 0.8 to leave a wide shape for text.
        const double r = (i % 2 == 0) ? radius * rng.range(0.9, 1.05) : radius * rng.range(0.6, 0.7);
        poly << QPointF(r * std::cos(a), r * std::sin(a) * 0.8);
    }
    QPainterPath burst;
    burst.addPolygon(poly);
    burst.closeSubpath();
    p.fillPath(burst.translated(radius * 0.06, radius * 0.06), QColor(0, 0, 0, 200));
    fillShaded(p, burst, color, 0.3, 0.15);
    p.setPen(QPen(QColor(30, 20, 40), radius * 0.05, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(burst);
    if (!text.isEmpty()) {
        const QPainterPath t = textPath(text, uiFont(radius * 0.62, true), QPointF(0, 0));
        p.setPen(QPen(QColor(30, 20, 40), radius * 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The outline is stroked before the white fill. A stroke straddles its path, so the fill
        // covers the inner half and the letters keep their full weight, with 0.035 of the radius
        // showing outside.
        p.drawPath(t);
        p.fillPath(t, QColor(255, 255, 255));
    }
    p.restore();
}

// `look` is the gaze direction in radians, 0 to the right and a quarter turn downwards. `open` is
// the height of the eye, used for blinking.
void googlyEye(QPainter &p, QPointF c, double r, double look, double open)
{
    p.save();
    p.translate(c);
    // Keeps some height even for a closed eye, since a zero scale would flatten the drawing to
    // nothing. Outline and pupil are squashed along with the eye.
    p.scale(1.0, std::clamp(open, 0.08, 1.0));
    p.setPen(QPen(QColor(30, 24, 40), r * 0.12));
    QRadialGradient g(QPointF(-r * 0.3, -r * 0.3), r * 1.4);
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, QColor(220, 225, 235));
    p.setBrush(g);
    p.drawEllipse(QPointF(0, 0), r, r);
    // Below this opening a squashed pupil would look like a smear, so a line stands for the closed
    // lid. When drawn, the pupil reaches 0.42 r + 0.45 r = 0.87 r and so stays inside the eye.
    if (open > 0.3) {
        const QPointF pupil = polar(QPointF(0, 0), r * 0.42, look);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 24, 40));
        p.drawEllipse(pupil, r * 0.45, r * 0.45);
        p.setBrush(Qt::white);
        p.drawEllipse(pupil + QPointF(-r * 0.15, -r * 0.15), r * 0.13, r * 0.13);
    } else {
        p.setPen(QPen(QColor(30, 24, 40), r * 0.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(-r * 0.8, 0), QPointF(r * 0.8, 0));
    }
    p.restore();
}

// `radius` is the outer edge and the six bands go inwards. With radius 100 and band 10 their
// middles lie at 95, 85 and so on down to 45, leaving 40 free inside. The radius must be larger
// than six bands or the inner arcs have no room.
void rainbow(QPainter &p, QPointF c, double radius, double band)
{
    static const QColor colors[] = {QColor(255, 92, 92), QColor(255, 164, 60), QColor(255, 224, 70),
                                    QColor(110, 210, 110), QColor(80, 170, 255), QColor(160, 110, 240)};
    p.save();
    for (int i = 0; i < 6; ++i) {
        const double r = radius - band * (i + 0.5);
        // Slightly wider than the band, so neighbours overlap and no hairline shows between
        // colours. Flat caps end the bow level with `c`.
        QPen pen(colors[i], band * 1.02, Qt::SolidLine, Qt::FlatCap);
        p.setPen(pen);
        // Qt measures arcs in sixteenths of a degree, anticlockwise from three o'clock, so this is
        // the upper half circle.
        p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 0, 180 * 16);
    }
    p.restore();
}

void bubble(QPainter &p, QPointF c, double r)
{
    p.save();
    // The centre is nearly clear and the strongest colour lies at 0.92 of the radius, so the
    // bubble shows mainly as a thin rim and the background stays visible.
    QRadialGradient g(c, r);
    g.setColorAt(0.0, QColor(255, 255, 255, 18));
    g.setColorAt(0.78, QColor(255, 255, 255, 40));
    g.setColorAt(0.92, QColor(200, 240, 255, 150));
    g.setColorAt(1.0, QColor(255, 190, 240, 60));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    p.setPen(QPen(QColor(255, 255, 255, 210), r * 0.08, Qt::SolidLine, Qt::RoundCap));
    // Anticlockwise from 100 to 160 degrees is the upper left. The dot below is at -140 degrees in
    // screen terms, the same side, so both highlights agree on the light.
    p.drawArc(QRectF(c.x() - r * 0.7, c.y() - r * 0.7, r * 1.4, r * 1.4), 100 * 16, 60 * 16);
    p.setBrush(QColor(255, 255, 255, 220));
    p.setPen(Qt::NoPen);
    p.drawEllipse(polar(c, r * 0.55, rad(-140)), r * 0.08, r * 0.08);
    p.restore();
}

void cartoonBlob(QPainter &p, QPointF c, double r, const QColor &color, double look, double squash)
{
    p.save();
    // The origin goes to the lowest point of the body, so squashing keeps the blob standing on the
    // ground instead of shrinking towards its middle. A squash of 0.2 makes it 1.1 times as wide
    // and 0.8 times as high; a negative value stretches it.
    p.translate(c.x(), c.y() + r);
    p.scale(1.0 + squash * 0.5, 1.0 - squash);
    const QPainterPath body = ellipsePath(QRectF(-r, -2 * r, 2 * r, 2 * r * 1.02));
    fillShaded(p, body, color, 0.35, 0.25);
    p.setPen(QPen(darker(color, 0.5), r * 0.05));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);
    googlyEye(p, QPointF(-r * 0.36, -r * 1.25), r * 0.28, look, 1.0);
    googlyEye(p, QPointF(r * 0.36, -r * 1.25), r * 0.3, look, 1.0);
    p.setPen(QPen(QColor(60, 30, 40), r * 0.08, Qt::SolidLine, Qt::RoundCap));
    // From 200 degrees through 140 degrees anticlockwise is the lower part of the ellipse, which
    // makes a smile.
    p.drawArc(QRectF(-r * 0.3, -r * 1.05, r * 0.6, r * 0.45), 200 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 120, 150, 140));
    p.drawEllipse(QPointF(-r * 0.62, -r * 0.85), r * 0.14, r * 0.09);
    p.drawEllipse(QPointF(r * 0.62, -r * 0.85), r * 0.14, r * 0.09);
    p.restore();
}

// Dots are largest at `focus` and shrink to nothing at distance `reach`. Both `spacing` and
// `reach` must be above zero: the loops advance by the first and the second is a divisor. No clip
// is set, so dots can spill slightly past the edges of `area`.
void halftone(QPainter &p, const QRectF &area, double spacing, const QColor &color, QPointF focus, double reach)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    int row = 0;
    // 0.866 is the height of an equilateral triangle with side 1. With odd rows moved by half a
    // spacing, a dot is equally far from its six neighbours.
    for (double y = area.top(); y < area.bottom() + spacing; y += spacing * 0.866, ++row) {
        const double x0 = area.left() + (row % 2 ? spacing / 2 : 0);
        for (double x = x0; x < area.right() + spacing; x += spacing) {
            const double d = std::hypot(x - focus.x(), y - focus.y()) / reach;
            // With a spacing of 10 the radius is 4.2 at the focus and 2.1 halfway out. Staying
            // under half the spacing keeps dots from merging, and those of 0.4 or less are skipped
            // as too small to see.
            const double r = spacing * 0.42 * std::clamp(1.0 - d, 0.0, 1.0);
            if (r > 0.4)
                p.drawEllipse(QPointF(x, y), r, r);
        }
    }
    p.restore();
}

// ---------------------------------------------------------------- Ink and literary

void inkMountains(QPainter &p, const QRectF &area, unsigned seed, const QColor &ink, int layers)
{
    // One generator runs through the layers and gives three numbers to each, so a seed always
    // means the same mountains. An extra draw inside the loop would change the layers after it.
    Rng rng(seed);
    p.save();
    for (int l = 0; l < layers; ++l) {
        // For three layers this gives 0, 0.5 and 1, hence ink alphas of 70, 130 and 190. The lower
        // bound on the divisor covers a single layer, which then counts as far.
        const double depth = double(l) / std::max(1, layers - 1); // 0 far .. 1 near
        // Nearer ridges start lower, by 0.22 of the height each time: 0.25, 0.47, 0.69. A fifth
        // layer would start below the bottom of `area`.
        const double base = area.top() + area.height() * (0.25 + 0.22 * l);
        double phases[3];
        for (double &ph : phases)
            ph = rng.range(0, kTau);
        QPainterPath ridge;
        ridge.moveTo(area.left(), area.bottom());
        const int steps = 120;
        for (int i = 0; i <= steps; ++i) {
            const double t = double(i) / steps;
            const double x = area.left() + area.width() * t;
            // Three sines of rising frequency and falling height add up to broad hills with small
            // roughness. The absolute value used below turns dips into further peaks, so a ridge
            // rises from its base line and does not sink under it.
            const double h = area.height() * (0.16 * std::sin(t * 4.2 + phases[0]) + 0.09 * std::sin(t * 9.1 + phases[1]) +
                                              0.035 * std::sin(t * 23.0 + phases[2]));
            ridge.lineTo(x, base - std::abs(h) * (1.3 - 0.3 * depth));
        }
        ridge.lineTo(area.right(), area.bottom());
        ridge.closeSubpath();
        const QRectF b = ridge.boundingRect();
        // The fade is measured from the highest peak and ends 0.45 of the area's height below it.
        // The ridge's straight sides and floor are thus largely transparent, and the hills seem to
        // stand in mist.
        QLinearGradient g(0, b.top(), 0, b.top() + area.height() * 0.45);
        const int a = int(70 + 120 * depth);
        g.setColorAt(0, alpha(ink, a));
        g.setColorAt(0.5, alpha(ink, a / 3));
        g.setColorAt(1, alpha(ink, 0));
        p.fillPath(ridge, g);
    }
    p.restore();
}

// Draws the stalk as six thick strokes with a ring at the upper end of each. `base` is the foot,
// and `sway` is the sideways shift of the top as a share of the height.
void bambooStalk(QPainter &p, QPointF base, double height, double thickness, double sway, const QColor &color)
{
    p.save();
    const int segments = 6;
    // The shift grows with the square of the height, so the foot stays still and the top moves
    // furthest. For height 200 and sway 0.1 it is 5 halfway up and 20 at the top.
    auto at = [&](double t) { return QPointF(base.x() + sway * height * t * t, base.y() - height * t); };
    for (int s = 0; s < segments; ++s) {
        // The small margin at each end leaves a gap between segments, which the node ring then
        // bridges.
        const double t0 = double(s) / segments + 0.006;
        const double t1 = double(s + 1) / segments - 0.006;
        const double w = thickness * (1.0 - 0.25 * t0);
        QPen pen(color, w, Qt::SolidLine, Qt::FlatCap);
        // The gradient runs across the stroke to make it look round. It is horizontal, so it fits
        // a stalk that leans but stays close to upright.
        QLinearGradient g(at(t0) - QPointF(w / 2, 0), at(t0) + QPointF(w / 2, 0));
        g.setColorAt(0, darker(color, 0.3));
        g.setColorAt(0.35, lighter(color, 0.2));
        g.setColorAt(1, darker(color, 0.35));
        pen.setBrush(g);
        p.setPen(pen);
        QPainterPath seg;
        seg.moveTo(at(t0));
        // Eight short pieces follow the bend, since a single line per segment would show corners
        // at the nodes.
        for (int k = 1; k <= 8; ++k)
            seg.lineTo(at(t0 + (t1 - t0) * k / 8));
        p.drawPath(seg);
        // Node ring.
        p.setPen(QPen(darker(color, 0.45), thickness * 0.16, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(at(t1) - QPointF(w * 0.55, 0), at(t1) + QPointF(w * 0.55, 0));
    }
    p.restore();
}

// `at` is the shared stem end, from which four leaves spread. Lengths alternate and alpha falls
// from 210 to 165, so overlapping leaves can be told apart like separate brush strokes.
void bambooLeaves(QPainter &p, QPointF at, double size, double angleDegrees, const QColor &color)
{
    p.save();
    p.translate(at);
    p.rotate(angleDegrees);
    const double angles[] = {-35, -8, 20, 48};
    for (int i = 0; i < 4; ++i) {
        p.save();
        p.rotate(angles[i]);
        QPainterPath path;
        const double len = size * (i % 2 ? 0.85 : 1.0);
        path.moveTo(0, 0);
        path.quadTo(len * 0.45, -len * 0.13, len, 0);
        path.quadTo(len * 0.45, len * 0.1, 0, 0);
        p.fillPath(path, alpha(color, 210 - i * 15));
        p.restore();
    }
    p.restore();
}

void plumBlossom(QPainter &p, QPointF c, double r, const QColor &color)
{
    p.save();
    for (int k = 0; k < 5; ++k) {
        // Taking off a quarter turn puts the first petal straight up. Each petal has radius 0.5 r
        // and lies 0.52 r out, so neighbours overlap and the flower measures just over `r`.
        const QPointF pc = polar(c, r * 0.52, kTau * k / 5 - kTau / 4);
        QRadialGradient g(pc, r * 0.6);
        g.setColorAt(0, lighter(color, 0.25));
        g.setColorAt(1, color);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(pc, r * 0.5, r * 0.5);
    }
    p.setBrush(QColor(250, 220, 120));
    p.drawEllipse(c, r * 0.22, r * 0.22);
    p.setPen(QPen(QColor(140, 40, 40), std::max(0.8, r * 0.05)));
    // The stamens start inside the yellow centre at 0.18 r and end on the petals at 0.42 r, so
    // they are drawn after both.
    for (int k = 0; k < 8; ++k) {
        const double a = kTau * k / 8;
        p.drawLine(polar(c, r * 0.18, a), polar(c, r * 0.42, a));
    }
    p.restore();
}

// A wide pale stroke with a narrower dark one on top looks like wet ink with a soft edge. For a
// width of 10 the core is 6 wide and moved by (1.2, 1.0), which still keeps it within the pale
// stroke.
void inkBranch(QPainter &p, const QPainterPath &spine, double width, const QColor &ink)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(alpha(ink, 150), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(spine);
    p.setPen(QPen(alpha(ink, 230), width * 0.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(spine.translated(width * 0.12, width * 0.1));
    p.restore();
}

void lotus(QPainter &p, QPointF c, double size)
{
    p.save();
    // The order is outermost pair first and the upright petal last, so inner petals overlap outer
    // ones. The petals share their base at `c` and grow upwards from it; the two beyond 60 degrees
    // are shorter, as if seen from the front.
    const double angles[] = {-70, 70, -45, 45, -22, 22, 0};
    for (double a : angles) {
        p.save();
        p.translate(c);
        p.rotate(a);
        const double len = size * (std::abs(a) > 60 ? 0.42 : 0.55);
        QPainterPath path;
        path.moveTo(0, 0);
        path.cubicTo(size * 0.2, -len * 0.3, size * 0.12, -len * 0.8, 0, -len);
        path.cubicTo(-size * 0.12, -len * 0.8, -size * 0.2, -len * 0.3, 0, 0);
        QLinearGradient g(0, 0, 0, -len);
        g.setColorAt(0, QColor(255, 246, 246));
        g.setColorAt(0.6, QColor(250, 170, 190));
        g.setColorAt(1, QColor(230, 90, 130));
        p.fillPath(path, g);
        p.setPen(QPen(QColor(210, 100, 130, 120), std::max(0.8, size * 0.008)));
        p.drawPath(path);
        p.restore();
    }
    p.restore();
}

// `tilt` is in degrees: 0 shows the leaf from above as a full circle, and 60 halves its height.
void lotusLeaf(QPainter &p, QPointF c, double r, double tilt)
{
    p.save();
    p.translate(c);
    p.scale(1.0, std::cos(tilt * kTau / 360.0));
    QPainterPath leafPath;
    leafPath.moveTo(0, 0);
    // The sweep leaves out 20 degrees around the top, which together with the lines to the centre
    // forms the leaf's notch.
    leafPath.arcTo(QRectF(-r, -r, 2 * r, 2 * r), 100, 340);
    leafPath.closeSubpath();
    QRadialGradient g(QPointF(0, 0), r);
    g.setColorAt(0, QColor(150, 200, 120));
    g.setColorAt(0.8, QColor(84, 150, 90));
    g.setColorAt(1, QColor(60, 120, 70));
    p.fillPath(leafPath, g);
    p.setPen(QPen(QColor(200, 235, 180, 150), r * 0.025));
    for (int k = 0; k < 12; ++k) {
        // The offset of 0.2 keeps the veins out of the notch. On screen the gap covers 260 to 280
        // degrees, and the nearest veins lie at about 251 and 281.
        const double a = kTau * k / 12 + 0.2;
        p.drawLine(QPointF(0, 0), polar(QPointF(0, 0), r * 0.92, a));
    }
    p.restore();
}

void seal(QPainter &p, QPointF c, double size, const QString &text)
{
    p.save();
    const QRectF box(c.x() - size / 2, c.y() - size / 2, size, size);
    p.fillPath(roundedRectPath(box, size * 0.1), QColor(178, 40, 38));
    p.setPen(QPen(QColor(245, 230, 220), size * 0.05));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box.adjusted(size * 0.09, size * 0.09, -size * 0.09, -size * 0.09), size * 0.05, size * 0.05);
    // Two characters are stacked one above the other, and further ones are ignored. The split
    // counts UTF-16 units, so each character must fit in one unit. Shorter text is centred in a
    // larger font.
    if (text.size() >= 2) {
        const QFont f = uiFont(size * 0.36, true);
        p.fillPath(textPath(text.left(1), f, QPointF(c.x(), c.y() - size * 0.18)), QColor(245, 230, 220));
        p.fillPath(textPath(text.mid(1, 1), f, QPointF(c.x(), c.y() + size * 0.2)), QColor(245, 230, 220));
    } else {
        p.fillPath(textPath(text, uiFont(size * 0.6, true), c), QColor(245, 230, 220));
    }
    p.restore();
}

// The bird is one stroke in two arches, and `size` is the length of one wing, so the span is twice
// that. A positive `lift` raises the wing tips and, less strongly, the arches, while the body
// stays at `c`.
void inkBird(QPainter &p, QPointF c, double size, double wingPhase, const QColor &ink)
{
    p.save();
    const double lift = size * 0.35 * wave(wingPhase);
    QPainterPath path;
    path.moveTo(c.x() - size, c.y() - lift);
    path.quadTo(c.x() - size * 0.45, c.y() - size * 0.35 - lift * 0.3, c.x(), c.y());
    path.quadTo(c.x() + size * 0.45, c.y() - size * 0.35 - lift * 0.3, c.x() + size, c.y() - lift);
    p.setPen(QPen(ink, size * 0.14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.restore();
}

void brushRing(QPainter &p, const QPainterPath &path, double width, const QColor &ink, unsigned seed)
{
    // The offsets and dashes come from the seed, so a ring keeps its texture when redrawn with the
    // same seed.
    Rng rng(seed);
    p.save();
    p.setBrush(Qt::NoBrush);
    // Several passes of a worn brush: full body, a darker core, and dry streaks.
    p.setPen(QPen(alpha(ink, 120), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(alpha(ink, 220), width * 0.55, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path.translated(rng.range(-1.5, 1.5), rng.range(-1.5, 1.5)));
    for (int k = 0; k < 3; ++k) {
        QPen dry(alpha(ink, 90), width * 0.12, Qt::CustomDashLine, Qt::FlatCap);
        // Qt counts dash lengths in pen widths. For a width of 20 the dry pen is 2.4 wide, so a
        // value of 6 means a dash of 14.4 units; the streaks keep their proportions on larger
        // rings.
        dry.setDashPattern({rng.range(6, 14), rng.range(2, 6), rng.range(10, 30), rng.range(2, 4)});
        p.setPen(dry);
        // The three streaks go near one edge, the middle and near the other edge. At 0.42 of the
        // width plus half their own they stay just inside the main stroke vertically.
        const double off = (k - 1) * width * 0.42;
        p.drawPath(path.translated(off * 0.3, off));
    }
    p.restore();
}

void ginkgoLeaf(QPainter &p, QPointF c, double size, double angleDegrees)
{
    p.save();
    p.translate(c);
    p.rotate(angleDegrees);
    QPainterPath fan;
    fan.moveTo(0, size * 0.2);
    fan.lineTo(-size * 0.5, -size * 0.25);
    // The two upper curves meet lower than their crests, which gives the fan its central notch.
    // The stalk starts from the fan's lower point at 0.2 of `size`.
    fan.quadTo(-size * 0.2, -size * 0.55, 0, -size * 0.38);
    fan.quadTo(size * 0.2, -size * 0.55, size * 0.5, -size * 0.25);
    fan.closeSubpath();
    QLinearGradient g(0, size * 0.2, 0, -size * 0.5);
    g.setColorAt(0, QColor(220, 170, 40));
    g.setColorAt(1, QColor(250, 214, 90));
    p.fillPath(fan, g);
    p.setPen(QPen(QColor(170, 120, 30), std::max(1.0, size * 0.04), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, size * 0.2), QPointF(size * 0.05, size * 0.55));
    p.restore();
}

// ---------------------------------------------------------------- Campus and Beijing

void sun(QPainter &p, QPointF c, double r, double rayRotationDegrees, bool face)
{
    // Rays come first so that the disc hides their inner ends. The face is placed from `c` alone
    // and stays upright while the rays turn. The rays reach 2.1 times `r`.
    p.save();
    p.setPen(Qt::NoPen);
    QRadialGradient rayShade(c, r * 2.1);
    // A stop at 0.4 of 2.1 r is 0.84 r, just under the disc's edge, so the rays are brightest
    // where they emerge and fade out at their tips.
    rayShade.setColorAt(0.4, QColor(255, 214, 80, 200));
    rayShade.setColorAt(1, QColor(255, 180, 60, 0));
    p.setBrush(rayShade);
    p.drawPath(raysPath(c, r * 2.1, 14, rayRotationDegrees, 0.45));
    QRadialGradient disc(QPointF(c.x() - r * 0.3, c.y() - r * 0.3), r * 1.3);
    disc.setColorAt(0, QColor(255, 248, 180));
    disc.setColorAt(0.6, QColor(255, 206, 60));
    disc.setColorAt(1, QColor(255, 160, 40));
    p.setBrush(disc);
    p.drawEllipse(c, r, r);
    if (face) {
        p.setBrush(QColor(120, 60, 20));
        p.drawEllipse(QPointF(c.x() - r * 0.32, c.y() - r * 0.12), r * 0.09, r * 0.12);
        p.drawEllipse(QPointF(c.x() + r * 0.32, c.y() - r * 0.12), r * 0.09, r * 0.12);
        p.setPen(QPen(QColor(120, 60, 20), r * 0.08, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(c.x() - r * 0.4, c.y() - r * 0.25, r * 0.8, r * 0.7), 200 * 16, 140 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 120, 90, 120));
        p.drawEllipse(QPointF(c.x() - r * 0.58, c.y() + r * 0.2), r * 0.14, r * 0.09);
        p.drawEllipse(QPointF(c.x() + r * 0.58, c.y() + r * 0.2), r * 0.14, r * 0.09);
    }
    p.restore();
}

void kite(QPainter &p, QPointF c, double size, double angleDegrees, const QColor &a, const QColor &b, double tailPhase)
{
    p.save();
    p.translate(c);
    p.rotate(angleDegrees);
    const QPointF top(0, -size * 0.6), right(size * 0.42, -size * 0.1), bottom(0, size * 0.6), left(-size * 0.42, -size * 0.1),
        mid(0, -size * 0.1);
    // Tail first, so it hangs behind the sail.
    QPainterPath tail;
    tail.moveTo(bottom);
    const int steps = 30;
    for (int i = 1; i <= steps; ++i) {
        const double t = double(i) / steps;
        // The factor t makes the swing 0 at the sail and widest at the end, so the tail stays
        // attached. Raising `tailPhase` sends the wave downwards, and whole numbers give the same
        // picture, which allows looping.
        tail.lineTo(size * 0.18 * std::sin(kTau * (t * 1.4 - tailPhase)) * t, bottom.y() + size * 1.2 * t);
    }
    p.setPen(QPen(QColor(90, 70, 60), std::max(1.0, size * 0.02)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tail);
    for (int k = 1; k <= 4; ++k) {
        const double t = k / 4.5;
        // Repeats the tail's formula so the bows sit on the curve; a change to one must be made to
        // the other. The first lies at t = 0.22 and the last at 0.89.
        const QPointF at(size * 0.18 * std::sin(kTau * (t * 1.4 - tailPhase)) * t, bottom.y() + size * 1.2 * t);
        QPolygonF bow;
        // The outline passes through `at` twice, so one polygon makes both halves of the bow.
        bow << at << at + QPointF(-size * 0.08, -size * 0.05) << at + QPointF(-size * 0.08, size * 0.05) << at
            << at + QPointF(size * 0.08, -size * 0.05) << at + QPointF(size * 0.08, size * 0.05);
        p.setPen(Qt::NoPen);
        p.setBrush(k % 2 ? a : b);
        p.drawPolygon(bow);
    }
    // Fills one quarter of the sail, from an outer edge to the crossing of the spars. The calls go
    // round with alternating colours, so quarters facing each other match.
    auto tri = [&](QPointF p1, QPointF p2, const QColor &col) {
        QPainterPath t;
        t.moveTo(p1);
        t.lineTo(p2);
        t.lineTo(mid);
        t.closeSubpath();
        fillShaded(p, t, col, 0.25, 0.15);
    };
    tri(top, right, a);
    tri(right, bottom, b);
    tri(bottom, left, a);
    tri(left, top, b);
    p.setPen(QPen(QColor(110, 80, 50), std::max(1.0, size * 0.025)));
    p.drawLine(top, bottom);
    p.drawLine(left, right);
    p.restore();
}

// The skull part is drawn first and the board covers its upper edge. `c` is near the middle of the
// board, which is 1.1 times `size` wide.
void graduationCap(QPainter &p, QPointF c, double size, double angleDegrees, double tasselSwing)
{
    p.save();
    p.translate(c);
    p.rotate(angleDegrees);
    const QColor navy(32, 36, 60);
    QPainterPath base;
    base.moveTo(-size * 0.3, 0);
    base.lineTo(-size * 0.3, size * 0.22);
    base.quadTo(0, size * 0.34, size * 0.3, size * 0.22);
    base.lineTo(size * 0.3, 0);
    base.closeSubpath();
    fillShaded(p, base, navy, 0.2, 0.3);
    QPolygonF board;
    board << QPointF(0, -size * 0.25) << QPointF(size * 0.55, -size * 0.02) << QPointF(0, size * 0.18) << QPointF(-size * 0.55, -size * 0.02);
    QPainterPath boardPath;
    boardPath.addPolygon(board);
    boardPath.closeSubpath();
    fillShaded(p, boardPath, lighter(navy, 0.1), 0.25, 0.2);
    p.setPen(QPen(lighter(navy, 0.35), std::max(1.0, size * 0.015)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(boardPath);
    // The tassel hangs from the button and swings.
    const QPointF button(0, -size * 0.03);
    const QPointF edge(size * 0.4, -size * 0.02);
    p.setPen(QPen(QColor(245, 196, 60), size * 0.03, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(button, edge);
    p.save();
    p.translate(edge);
    // Subtracting the cap's own angle cancels its tilt, so at swing 0 the tassel hangs straight
    // down however the cap is turned.
    p.rotate(-angleDegrees + tasselSwing);
    p.drawLine(QPointF(0, 0), QPointF(0, size * 0.28));
    fillGold(p, roundedRectPath(QRectF(-size * 0.05, size * 0.26, size * 0.1, size * 0.16), size * 0.03));
    p.restore();
    // The button comes last to cover the start of the cord.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 196, 60));
    p.drawEllipse(button, size * 0.04, size * 0.025);
    p.restore();
}

void templeOfHeaven(QPainter &p, QPointF base, double w)
{
    p.save();
    const QColor marble(246, 242, 232);
    const QColor marbleShade(210, 204, 192);
    const QColor red(186, 42, 36);
    const QColor blue(40, 78, 150);
    // `y` is the running top of what has been built. Each stage draws upwards from it and then
    // lowers its value, so stages can be resized without touching the ones above. For w = 100 the
    // terraces take 20.25, the three tiers 52.5 and the ball on top about 7, so the building
    // stands about 0.8 w high.
    double y = base.y();
    // Three marble terraces.
    for (int i = 0; i < 3; ++i) {
        // Widths step down to 1, 0.88 and 0.76 of `w`. The next step starts 1.5 heights up, and
        // the short posts fill the half height between them.
        const double tw = w * (1.0 - 0.12 * i);
        const double th = w * 0.045;
        p.fillRect(QRectF(base.x() - tw / 2, y - th, tw, th), i % 2 ? marbleShade : marble);
        p.setPen(QPen(marbleShade, 1));
        for (double x = base.x() - tw / 2 + 6; x < base.x() + tw / 2; x += w * 0.03)
            p.drawLine(QPointF(x, y - th), QPointF(x, y - th * 1.5));
        y -= th * 1.5;
    }
    // Hall body and three round roofs.
    double bodyW = w * 0.5;
    for (int tier = 0; tier < 3; ++tier) {
        const double bh = w * (tier == 0 ? 0.13 : 0.07);
        QLinearGradient g(base.x() - bodyW / 2, 0, base.x() + bodyW / 2, 0);
        g.setColorAt(0, darker(red, 0.3));
        g.setColorAt(0.45, lighter(red, 0.1));
        g.setColorAt(1, darker(red, 0.35));
        p.fillRect(QRectF(base.x() - bodyW / 2, y - bh, bodyW, bh), g);
        p.setPen(QPen(QColor(240, 200, 90, 180), std::max(1.0, w * 0.004)));
        for (int k = 1; k < 8; ++k) {
            const double x = base.x() - bodyW / 2 + bodyW * k / 8;
            p.drawLine(QPointF(x, y - bh), QPointF(x, y));
        }
        y -= bh;
        // The roof overhangs its own storey by 35 percent. Since each storey is 0.72 times as wide
        // as the one below, widths for w = 100 are 50, 36 and about 26.
        const double rw = bodyW * 1.35;
        const double rh = w * 0.085;
        QPainterPath roof;
        roof.moveTo(base.x() - rw / 2, y);
        roof.quadTo(base.x() - rw * 0.3, y - rh * 0.5, base.x() - rw * 0.2, y - rh);
        roof.lineTo(base.x() + rw * 0.2, y - rh);
        roof.quadTo(base.x() + rw * 0.3, y - rh * 0.5, base.x() + rw / 2, y);
        roof.closeSubpath();
        QLinearGradient rg(base.x() - rw / 2, 0, base.x() + rw / 2, 0);
        rg.setColorAt(0, darker(blue, 0.3));
        rg.setColorAt(0.45, lighter(blue, 0.25));
        rg.setColorAt(1, darker(blue, 0.35));
        p.fillPath(roof, rg);
        p.fillRect(QRectF(base.x() - rw / 2, y - w * 0.008, rw, w * 0.012), QColor(230, 180, 60));
        y -= rh;
        bodyW *= 0.72;
    }
    fillGold(p, ellipsePath(QRectF(base.x() - w * 0.025, y - w * 0.07, w * 0.05, w * 0.05)));
    p.fillRect(QRectF(base.x() - w * 0.008, y - w * 0.03, w * 0.016, w * 0.03), QColor(210, 160, 50));
    p.restore();
}

void pigeon(QPainter &p, QPointF c, double size, double wingPhase, bool facingRight)
{
    p.save();
    p.translate(c);
    // The bird is described facing right, and flipping x about `c` turns it round. Its gradients
    // run vertically, so the light does not change sides.
    if (!facingRight)
        p.scale(-1, 1);
    const QColor white(250, 250, 252);
    const QColor shade(190, 198, 212);
    QPainterPath body;
    body.moveTo(-size * 0.5, size * 0.05);
    body.quadTo(-size * 0.1, -size * 0.12, size * 0.3, -size * 0.06);
    body.quadTo(size * 0.5, size * 0.02, size * 0.28, size * 0.12);
    body.quadTo(-size * 0.1, size * 0.2, -size * 0.5, size * 0.05);
    QLinearGradient g(0, -size * 0.12, 0, size * 0.2);
    g.setColorAt(0, white);
    g.setColorAt(1, shade);
    p.fillPath(body, g);
    p.setPen(Qt::NoPen);
    p.setBrush(white);
    p.drawEllipse(QPointF(size * 0.34, -size * 0.08), size * 0.1, size * 0.09);
    p.setBrush(QColor(240, 160, 60));
    QPolygonF beak;
    beak << QPointF(size * 0.43, -size * 0.09) << QPointF(size * 0.52, -size * 0.06) << QPointF(size * 0.43, -size * 0.04);
    p.drawPolygon(beak);
    p.setBrush(QColor(40, 40, 50));
    p.drawEllipse(QPointF(size * 0.37, -size * 0.1), size * 0.018, size * 0.018);
    // Wing: its tip swings from well above the back to below the body.
    const double lift = wave(wingPhase);
    QPainterPath wing;
    wing.moveTo(-size * 0.12, -size * 0.02);
    wing.quadTo(-size * 0.05, -size * (0.1 + 0.45 * lift), -size * 0.35, -size * (0.05 + 0.55 * lift));
    wing.quadTo(-size * 0.2, -size * 0.05 * lift, size * 0.12, -size * 0.02);
    wing.closeSubpath();
    QLinearGradient wg(0, -size * 0.6, 0, size * 0.1);
    wg.setColorAt(0, white);
    wg.setColorAt(1, shade);
    p.fillPath(wing, wg);
    p.setPen(QPen(QColor(150, 160, 180, 160), std::max(0.8, size * 0.012)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(wing);
    p.restore();
}

// `base` is the middle of the ground line. The wing is 0.28 w high, the tower adds 0.26 w and the
// spire 0.13 w, so the hall needs about 0.67 w above the ground.
void campusHall(QPainter &p, QPointF base, double w)
{
    p.save();
    const QColor wall(250, 236, 214);
    const QColor wallShade(226, 204, 176);
    const QColor roof(178, 74, 52);
    const QColor window(120, 170, 210);
    const double h = w * 0.28;
    const QRectF body(base.x() - w / 2, base.y() - h, w, h);
    QLinearGradient g(0, body.top(), 0, body.bottom());
    g.setColorAt(0, wall);
    g.setColorAt(1, wallShade);
    p.fillRect(body, g);
    QPolygonF roofPoly;
    roofPoly << QPointF(body.left() - w * 0.02, body.top()) << QPointF(body.left() + w * 0.05, body.top() - w * 0.05)
             << QPointF(body.right() - w * 0.05, body.top() - w * 0.05) << QPointF(body.right() + w * 0.02, body.top());
    p.setPen(Qt::NoPen);
    p.setBrush(roof);
    p.drawPolygon(roofPoly);
    for (int row = 0; row < 2; ++row) {
        for (int k = 0; k < 10; ++k) {
            // These two columns would lie behind the tower, which covers 0.41 to 0.59 of the
            // width; columns 3 and 6 end just outside it.
            if (k == 4 || k == 5)
                continue;
            const QRectF win(body.left() + w * (0.04 + 0.095 * k), body.top() + h * (0.15 + 0.42 * row), w * 0.05, h * 0.26);
            p.fillRect(win, window);
            p.fillRect(QRectF(win.left(), win.top(), win.width(), win.height() * 0.35), lighter(window, 0.4));
        }
    }
    // Central clock tower.
    const QRectF tower(base.x() - w * 0.09, body.top() - w * 0.26, w * 0.18, w * 0.26 + h);
    QLinearGradient tg(tower.left(), 0, tower.right(), 0);
    tg.setColorAt(0, wallShade);
    tg.setColorAt(0.4, wall);
    tg.setColorAt(1, wallShade);
    p.fillRect(tower, tg);
    QPolygonF spire;
    spire << QPointF(tower.left() - w * 0.015, tower.top()) << QPointF(base.x(), tower.top() - w * 0.13)
          << QPointF(tower.right() + w * 0.015, tower.top());
    p.setBrush(roof);
    p.drawPolygon(spire);
    const QPointF clock(base.x(), tower.top() + w * 0.08);
    p.setBrush(QColor(255, 255, 250));
    p.setPen(QPen(QColor(120, 90, 60), w * 0.006));
    p.drawEllipse(clock, w * 0.05, w * 0.05);
    p.setPen(QPen(QColor(60, 50, 40), w * 0.006, Qt::SolidLine, Qt::RoundCap));
    // The longer hand points up and the shorter one right, so the clock reads three.
    p.drawLine(clock, clock + QPointF(0, -w * 0.035));
    p.drawLine(clock, clock + QPointF(w * 0.025, 0));
    p.fillRect(QRectF(base.x() - w * 0.045, body.bottom() - h * 0.5, w * 0.09, h * 0.5), QColor(130, 80, 50));
    p.restore();
}

// `alphaLevel` goes to both stops and must lie in 0..255; just the tint changes from white to pale
// blue. The path is filled directly, so no painter state needs saving.
void softCloud(QPainter &p, const QRectF &box, int alphaLevel)
{
    const QPainterPath path = cloudPath(box);
    QLinearGradient g(0, box.top(), 0, box.bottom());
    g.setColorAt(0, QColor(255, 255, 255, alphaLevel));
    g.setColorAt(1, QColor(222, 236, 250, alphaLevel));
    p.fillPath(path, g);
}

// `c` is the centre of the flower head, and the stem runs 4 r down from it. The angle turns
// everything about the head, so the foot of the stem moves when the flower leans.
void sunflower(QPainter &p, QPointF c, double r, double angleDegrees)
{
    p.save();
    p.translate(c);
    p.rotate(angleDegrees);
    p.setPen(QPen(QColor(80, 150, 60), r * 0.18, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, r * 0.5), QPointF(0, r * 4));
    leaf(p, QPointF(0, r * 2.4), r * 1.1, -30, QColor(96, 170, 70));
    // 210 degrees is the mirror image of -30, so this leaf points up and to the left while the one
    // before points up and to the right.
    leaf(p, QPointF(0, r * 3.0), r * 1.0, 210, QColor(96, 170, 70));
    // The petals start at 0.4 r, inside the 0.48 r disc drawn after them, so no gap shows around
    // the centre.
    for (int k = 0; k < 16; ++k) {
        p.save();
        p.rotate(360.0 * k / 16);
        QPainterPath pet;
        pet.moveTo(0, -r * 0.4);
        pet.quadTo(r * 0.22, -r * 0.75, 0, -r * 1.05);
        pet.quadTo(-r * 0.22, -r * 0.75, 0, -r * 0.4);
        p.fillPath(pet, k % 2 ? QColor(255, 200, 40) : QColor(255, 178, 30));
        p.restore();
    }
    QRadialGradient g(QPointF(0, 0), r * 0.5);
    g.setColorAt(0, QColor(140, 80, 30));
    g.setColorAt(1, QColor(90, 50, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(0, 0), r * 0.48, r * 0.48);
    p.restore();
}

// `base` is where the trunk meets the ground, and the crown's top is 0.98 h above it. The trunk is
// 0.4 h high and the crown starts lower than that, so the two overlap.
void tree(QPainter &p, QPointF base, double h, const QColor &color)
{
    p.save();
    p.fillRect(QRectF(base.x() - h * 0.04, base.y() - h * 0.4, h * 0.08, h * 0.4), QColor(130, 90, 60));
    QPainterPath crown;
    crown.addEllipse(QPointF(base.x(), base.y() - h * 0.68), h * 0.28, h * 0.3);
    crown.addEllipse(QPointF(base.x() - h * 0.18, base.y() - h * 0.5), h * 0.2, h * 0.18);
    crown.addEllipse(QPointF(base.x() + h * 0.18, base.y() - h * 0.52), h * 0.2, h * 0.18);
    // As in auspiciousCloud, the fill rule must come before simplified(), or the overlapping parts
    // of the crown could become holes.
    crown.setFillRule(Qt::WindingFill);
    fillShaded(p, crown.simplified(), color, 0.25, 0.3);
    p.restore();
}

// ---------------------------------------------------------------- Small things

void musicNote(QPainter &p, QPointF c, double size, const QColor &color, bool twin)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // Paints one tilted note head with the current brush and pen. The pen has to be off, or the
    // stem's thick pen would swell the head.
    auto head = [&](QPointF at) {
        p.save();
        p.translate(at);
        p.rotate(-25);
        p.drawEllipse(QPointF(0, 0), size * 0.2, size * 0.14);
        p.restore();
    };
    const QPointF h1(c.x() - size * 0.2, c.y() + size * 0.3);
    head(h1);
    p.setPen(QPen(color, size * 0.07, Qt::SolidLine, Qt::FlatCap));
    // The stem starts near the right end of the head and a little above its middle, so it joins
    // the tilted ellipse without a gap.
    const QPointF s1(h1.x() + size * 0.17, h1.y() - size * 0.05);
    p.drawLine(s1, QPointF(s1.x(), c.y() - size * 0.45));
    if (twin) {
        const QPointF h2(c.x() + size * 0.3, c.y() + size * 0.2);
        // Drawing the first stem left a pen set, so it is switched off again before the second
        // head.
        p.setPen(Qt::NoPen);
        head(h2);
        p.setPen(QPen(color, size * 0.07, Qt::SolidLine, Qt::FlatCap));
        const QPointF s2(h2.x() + size * 0.17, h2.y() - size * 0.05);
        p.drawLine(s2, QPointF(s2.x(), c.y() - size * 0.55));
        p.setPen(QPen(color, size * 0.14, Qt::SolidLine, Qt::FlatCap));
        // The beam is twice as thick as a stem and centred just below the stem tops, so it covers
        // their ends. It rises to the right because the second note is higher.
        p.drawLine(QPointF(s1.x(), c.y() - size * 0.4), QPointF(s2.x(), c.y() - size * 0.5));
    } else {
        QPainterPath flag;
        flag.moveTo(s1.x(), c.y() - size * 0.45);
        flag.quadTo(s1.x() + size * 0.3, c.y() - size * 0.3, s1.x() + size * 0.22, c.y());
        // Without this the open curve of the flag would be filled with the note colour.
        p.setBrush(Qt::NoBrush);
        p.drawPath(flag);
    }
    p.restore();
}

void confetti(QPainter &p, QPointF c, double size, double angleDegrees, const QColor &color, int kind)
{
    p.save();
    p.translate(c);
    p.rotate(angleDegrees);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // Larger numbers wrap round, so a running index can be passed as `kind`: 7 gives 3, the
    // squiggle. In C++ a negative number leaves a remainder of zero or below, and the ones below
    // zero also end in the default case.
    switch (kind % 4) {
    case 0:
        p.drawRect(QRectF(-size / 2, -size / 4, size, size / 2));
        break;
    case 1:
        p.drawEllipse(QPointF(0, 0), size * 0.35, size * 0.35);
        break;
    case 2: {
        QPolygonF tri;
        tri << QPointF(0, -size * 0.45) << QPointF(size * 0.4, size * 0.3) << QPointF(-size * 0.4, size * 0.3);
        p.drawPolygon(tri);
        break;
    }
    default: {
        QPainterPath s;
        s.moveTo(-size / 2, 0);
        s.cubicTo(-size / 4, -size / 2, size / 4, size / 2, size / 2, 0);
        // The squiggle is a line and not an area, so the colour moves from the brush to a
        // round-ended pen.
        p.setPen(QPen(color, size * 0.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(s);
        break;
    }
    }
    p.restore();
}

} // namespace art
