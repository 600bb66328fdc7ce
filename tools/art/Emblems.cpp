/*
 * Draws a small emblem for each theme, the brand logo and a simple cartoon face. The emblems and
 * the logo are laid out on a grid 200 units wide and scaled by the width of the target box, so
 * they expect a roughly square one. Painting goes from back to front, and the order of calls
 * decides what covers what. themeEmblem() picks the emblem and clips it to the box, which the
 * emblems rely on because several shapes run past the edges. Painter state is saved and restored
 * around the drawing, so callers get their transform and clip back.
 */
#include "tools/art/Emblems.h"

#include "tools/art/Canvas.h"
#include "tools/art/Motifs.h"
#include "tools/art/Shapes.h"

#include <cmath>

namespace art {

// Sizes are fractions of the box's width or height, so the face stretches with it and needs no
// scaling of the painter.
void faceStandIn(QPainter &p, const QRectF &b)
{
    p.save();
    const double w = b.width();
    const double h = b.height();
    const QColor skin(250, 214, 186);
    const QColor hair(84, 52, 40);
    // Shoulders.
    QPainterPath shoulders;
    shoulders.moveTo(b.left(), b.bottom());
    // The two curves mirror each other and meet at the centre, 74% of the way down.
    shoulders.cubicTo(b.left(), b.top() + h * 0.8, b.left() + w * 0.2, b.top() + h * 0.74, b.center().x(), b.top() + h * 0.74);
    shoulders.cubicTo(b.right() - w * 0.2, b.top() + h * 0.74, b.right(), b.top() + h * 0.8, b.right(), b.bottom());
    shoulders.closeSubpath();
    fillShaded(p, shoulders, QColor(110, 160, 210), 0.2, 0.2);
    // The neck runs from 60% to 76% of the height. It overlaps the shoulders below and is partly
    // covered by the face painted later, so no gap shows.
    p.fillRect(QRectF(b.center().x() - w * 0.09, b.top() + h * 0.6, w * 0.18, h * 0.16), darker(skin, 0.08));
    // Hair behind, face, fringe.
    const QRectF head(b.left() + w * 0.2, b.top() + h * 0.06, w * 0.6, h * 0.62);
    p.setPen(Qt::NoPen);
    p.setBrush(hair);
    // The hair reaches beyond the head on every side while the face is drawn inset, which leaves a
    // visible rim of hair.
    p.drawEllipse(head.adjusted(-w * 0.05, -h * 0.03, w * 0.05, h * 0.02));
    fillShaded(p, ellipsePath(head.adjusted(w * 0.03, h * 0.08, -w * 0.03, 0)), skin, 0.2, 0.12);
    QPainterPath fringe;
    fringe.moveTo(head.left() - w * 0.02, head.top() + h * 0.3);
    // The first curve arches over the head; the next two return along the hairline to the starting
    // point.
    fringe.cubicTo(head.left(), head.top() - h * 0.04, head.right(), head.top() - h * 0.04, head.right() + w * 0.02,
                   head.top() + h * 0.3);
    fringe.cubicTo(head.right() - w * 0.1, head.top() + h * 0.12, head.center().x() + w * 0.05, head.top() + h * 0.14,
                   head.center().x() - w * 0.05, head.top() + h * 0.1);
    fringe.cubicTo(head.left() + w * 0.15, head.top() + h * 0.2, head.left() + w * 0.05, head.top() + h * 0.2,
                   head.left() - w * 0.02, head.top() + h * 0.3);
    p.fillPath(fringe, hair);
    // Eyes, cheeks and a smile.
    const double ey = head.top() + h * 0.34;
    p.setBrush(QColor(60, 40, 36));
    p.drawEllipse(QPointF(head.center().x() - w * 0.11, ey), w * 0.028, h * 0.026);
    p.drawEllipse(QPointF(head.center().x() + w * 0.11, ey), w * 0.028, h * 0.026);
    p.setBrush(QColor(255, 140, 140, 110));
    p.drawEllipse(QPointF(head.center().x() - w * 0.17, ey + h * 0.08), w * 0.06, h * 0.03);
    p.drawEllipse(QPointF(head.center().x() + w * 0.17, ey + h * 0.08), w * 0.06, h * 0.03);
    p.setPen(QPen(QColor(180, 80, 70), w * 0.018, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
    // Starting at 200 and spanning 140 degrees passes 270, the lowest point, which makes the mouth
    // curve upwards at its ends.
    p.drawArc(QRectF(head.center().x() - w * 0.09, ey + h * 0.05, w * 0.18, h * 0.1), 200 * 16, 140 * 16);
    p.restore();
}

namespace {

void emblemCard(QPainter &p, const QRectF &box, std::initializer_list<QColor> colors)
{
    // The gradient is tied to the box, so its end colours fall exactly on the top and bottom
    // edges.
    p.fillRect(box, vertical(box.top(), box.bottom(), colors));
}

void newYearEmblem(QPainter &p, const QRectF &b)
{
    // A box 100 wide gives s = 0.5. The background is painted before the painter is scaled, so its
    // own distances are multiplied by s by hand.
    const double s = b.width() / 200.0;
    QRadialGradient g(b.center() - QPointF(0, 20 * s), 150 * s);
    g.setColorAt(0, QColor(240, 70, 56));
    g.setColorAt(1, QColor(130, 10, 20));
    p.fillRect(b, g);
    p.save();
    p.translate(b.topLeft());
    p.scale(s, s);
    firework(p, QPointF(150, 52), 48, 0.55, QColor(255, 214, 90), 18);
    firework(p, QPointF(54, 40), 34, 0.4, QColor(255, 140, 170), 16);
    auspiciousCloud(p, QPointF(150, 170), 110, QColor(250, 206, 90), QColor(150, 70, 10));
    // Both lanterns go into one layer and share one shadow. They must be drawn on q, as drawing on
    // p would bypass the layer.
    withShadow(p, QRectF(40, 10, 120, 190), [&](QPainter &q) {
        lantern(q, QPointF(78, 0), 86, -4);
        lantern(q, QPointF(140, 0), 54, 5);
    }, QPointF(0, 4), 4);
    p.restore();
}

void romanceEmblem(QPainter &p, const QRectF &b)
{
    const double s = b.width() / 200.0;
    emblemCard(p, b, {QColor(255, 210, 226), QColor(255, 140, 178)});
    p.save();
    p.translate(b.topLeft());
    p.scale(s, s);
    QRadialGradient halo(QPointF(100, 96), 100);
    // The halo fades to zero alpha at its rim, so it melts into the pink without an edge.
    halo.setColorAt(0, QColor(255, 255, 255, 170));
    halo.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(0, 0, 200, 200), halo);
    // The two small hearts come before the large one, so it covers them where they meet.
    glossyHeart(p, QPointF(44, 50), 34, QColor(255, 120, 160));
    glossyHeart(p, QPointF(162, 150), 28, QColor(255, 160, 190));
    withShadow(p, QRectF(30, 30, 140, 140), [&](QPainter &q) { glossyHeart(q, QPointF(100, 104), 116, QColor(232, 50, 100)); },
               QPointF(0, 5), 6, QColor(140, 0, 50, 110));
    twinkle(p, QPointF(150, 62), 16, 1.0);
    twinkle(p, QPointF(58, 150), 11, 0.8);
    rose(p, QPointF(150, 172), 20, QColor(220, 40, 80));
    p.restore();
}

void filmEmblem(QPainter &p, const QRectF &b)
{
    const double s = b.width() / 200.0;
    QRadialGradient g(b.center() - QPointF(0, 40 * s), 170 * s);
    g.setColorAt(0, QColor(70, 64, 90));
    g.setColorAt(1, QColor(14, 14, 20));
    p.fillRect(b, g);
    p.save();
    p.translate(b.topLeft());
    p.scale(s, s);
    QPainterPath beam;
    // The beam's tip lies above the box, so the clipped top edge shows it already slightly open.
    beam.moveTo(100, -10);
    beam.lineTo(40, 200);
    beam.lineTo(160, 200);
    beam.closeSubpath();
    QLinearGradient bg(0, 0, 0, 200);
    bg.setColorAt(0, QColor(255, 244, 200, 110));
    // The same colour at zero alpha makes the light fade out towards the bottom instead of turning
    // dark.
    bg.setColorAt(1, QColor(255, 244, 200, 0));
    p.fillPath(beam, bg);
    // The inner save limits the tilt to the film strip; the clapper and the star stay upright on
    // the grid.
    p.save();
    p.translate(100, 100);
    p.rotate(-18);
    // At 18 degrees the 260 unit strip still spans about 247 units across, so both ends run out of
    // the 200 unit picture.
    filmStrip(p, QRectF(-130, -22, 260, 44), 0, false);
    p.restore();
    withShadow(p, QRectF(40, 80, 120, 100), [&](QPainter &q) { clapper(q, QRectF(48, 92, 104, 84), 16); }, QPointF(0, 5), 5);
    goldStar(p, QPointF(158, 42), 18, 8);
    p.restore();
}

void cartoonEmblem(QPainter &p, const QRectF &b)
{
    const double s = b.width() / 200.0;
    emblemCard(p, b, {QColor(255, 236, 90), QColor(255, 186, 40)});
    p.save();
    p.translate(b.topLeft());
    p.scale(s, s);
    // The dots go on first as a backdrop; the rainbow, the figure and the burst are layered over
    // them.
    halftone(p, QRectF(0, 0, 200, 200), 12, QColor(255, 140, 40, 120), QPointF(200, 0), 220);
    rainbow(p, QPointF(100, 150), 100, 9);
    withShadow(p, QRectF(30, 50, 140, 150), [&](QPainter &q) { cartoonBlob(q, QPointF(100, 118), 60, QColor(80, 200, 255), 0.6, 0.05); },
               QPointF(0, 5), 5);
    comicBurst(p, QPointF(158, 40), 30, QColor(255, 80, 120), QStringLiteral("2B"));
    twinkle(p, QPointF(34, 36), 14, 1.0);
    p.restore();
}

void literaryEmblem(QPainter &p, const QRectF &b)
{
    const double s = b.width() / 200.0;
    emblemCard(p, b, {QColor(247, 242, 230), QColor(226, 218, 200)});
    p.save();
    p.translate(b.topLeft());
    p.scale(s, s);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(236, 140, 110, 200));
    // The disc reaches down to 88 and the mountain area starts at 70, so painting the disc first
    // lets the peaks overlap it.
    p.drawEllipse(QPointF(136, 62), 26, 26);
    inkMountains(p, QRectF(0, 70, 200, 130), 3, QColor(40, 44, 48), 3);
    QPainterPath branch;
    branch.moveTo(-10, 24);
    branch.cubicTo(40, 30, 60, 58, 96, 52);
    // A second moveTo starts the side twig as a separate stroke of the same path, near the main
    // branch. The blossoms below are placed by hand along these curves, so moving the branch means
    // moving them too.
    branch.moveTo(40, 34);
    branch.quadTo(60, 10, 78, 4);
    inkBranch(p, branch, 5, QColor(40, 34, 30));
    plumBlossom(p, QPointF(60, 40), 9, QColor(214, 70, 80));
    plumBlossom(p, QPointF(92, 50), 7, QColor(230, 100, 110));
    plumBlossom(p, QPointF(74, 10), 6, QColor(214, 70, 80));
    inkBird(p, QPointF(40, 92), 9, 0.2, QColor(50, 50, 50));
    inkBird(p, QPointF(62, 104), 7, 0.6, QColor(50, 50, 50));
    seal(p, QPointF(168, 168), 30, QStringLiteral("文艺"));
    p.restore();
}

void campusEmblem(QPainter &p, const QRectF &b)
{
    const double s = b.width() / 200.0;
    emblemCard(p, b, {QColor(110, 196, 250), QColor(186, 232, 255)});
    p.save();
    p.translate(b.topLeft());
    p.scale(s, s);
    sun(p, QPointF(150, 50), 26, 8, true);
    softCloud(p, QRectF(18, 40, 70, 36));
    // The grass is laid before the temple, so the building and its shadow fall on top of it.
    p.fillRect(QRectF(0, 170, 200, 30), QColor(120, 196, 100));
    withShadow(p, QRectF(10, 70, 180, 110), [&](QPainter &q) { templeOfHeaven(q, QPointF(100, 178), 170); }, QPointF(0, 3), 4);
    kite(p, QPointF(40, 112), 26, -16, QColor(255, 100, 90), QColor(255, 210, 80), 0.1);
    p.restore();
}

} // namespace

void themeEmblem(QPainter &p, int themeIndex, const QRectF &box)
{
    p.save();
    // This replaces whatever clip the caller had set, until the restore at the end.
    p.setClipRect(box);
    switch (themeIndex) {
    case 0: newYearEmblem(p, box); break;
    case 1: romanceEmblem(p, box); break;
    case 2: filmEmblem(p, box); break;
    case 3: cartoonEmblem(p, box); break;
    case 4: literaryEmblem(p, box); break;
    // Index 5 ends up here, and so does any index outside 0 to 5.
    default: campusEmblem(p, box); break;
    }
    p.restore();
}

// Works on the same 200 unit grid: the 128 unit box used by appIcon() gives a scale of 0.64.
void brandLogo(QPainter &p, const QRectF &box)
{
    p.save();
    const double s = box.width() / 200.0;
    p.translate(box.topLeft());
    p.scale(s, s);
    // A tilted photo card with a face, a film-strip edge and a sparkle: "a face made into a greeting".
    p.save();
    // The card is centred on the origin, so moving there first makes it turn about its own middle.
    p.translate(100, 104);
    p.rotate(-8);
    const QRectF card(-70, -80, 140, 160);
    withShadow(p, card, [&](QPainter &q) {
        q.fillPath(roundedRectPath(card, 22), QColor(255, 252, 246));
        const QRectF window(-56, -66, 112, 112);
        // A radius of 56 is half the window's 112, which turns the rounded square into a circle.
        QPainterPath win = roundedRectPath(window, 56);
        q.fillPath(win, vertical(window.top(), window.bottom(), {QColor(255, 214, 120), QColor(255, 150, 110)}));
        q.save();
        q.setClipPath(win);
        faceStandIn(q, QRectF(-50, -56, 100, 108));
        // The clip is lifted before the ring is drawn; otherwise the outer half of its 5 unit
        // stroke would be cut off.
        q.restore();
        q.setPen(QPen(QColor(255, 120, 100), 5));
        q.setBrush(Qt::NoBrush);
        q.drawPath(win);
        q.setPen(Qt::NoPen);
        for (int i = 0; i < 4; ++i) {
            q.setBrush(i == 1 ? QColor(255, 120, 100) : QColor(255, 196, 120));
            // The marks start at x = -42, -18, 6 and 30, in the strip between the window's bottom
            // at 46 and the card's edge at 80.
            q.drawRoundedRect(QRectF(-42 + i * 24, 58, 14, 10), 3, 3);
        }
    }, QPointF(0, 6), 8, QColor(120, 30, 20, 110));
    p.restore();
    // Drawn after the restore, so the sparkles do not tilt with the card.
    twinkle(p, QPointF(168, 36), 22, 1.0, QColor(255, 240, 170));
    twinkle(p, QPointF(30, 168), 12, 0.8, QColor(255, 240, 170));
    p.restore();
}

} // namespace art
