// 文艺主题: ink wash, rice paper, bamboo, plum blossom, scrolls and lotus ponds; muted colours.

#include "tools/art/Canvas.h"
#include "tools/art/Motifs.h"
#include "tools/art/Shapes.h"
#include "tools/themegen/FrameKit.h"

#include <cmath>

namespace themegen {

using namespace art;

namespace {

// The landscape and the scroll share kInk and kPaper, so changing either alters both designs. The
// other frames pass their own literal colours.
const QColor kInk(40, 40, 44);
const QColor kPaper(246, 240, 226);
const QColor kCeladon(164, 190, 170);
const QColor kSealRed(178, 48, 40);

// Lays a full-frame fill of the base colour, then sixteen large translucent blotches placed by the
// seeded generator. The callers pass seeds 1, 2 and 3, so each sheet has its own pattern. The fill
// covers the whole frame, so this has to run before anything else in a background.
void ricePaper(QPainter &p, const QColor &base, unsigned seed)
{
    p.fillRect(QRectF(0, 0, kFrameWidth, kFrameHeight), base);
    // Soft blotches, as on hand-made paper.
    Rng rng(seed);
    // The blotches change pen and brush, so both are restored before the caller goes on drawing
    // over the paper.
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 16; ++i) {
        const QPointF c(rng.range(0, kFrameWidth), rng.range(0, kFrameHeight));
        const double r = rng.range(80, 220);
        QRadialGradient g(c, r);
        // A blotch takes its random numbers in a fixed pattern: position, radius, then tone. An
        // extra draw anywhere in the loop would shift every later blotch and change the paper for
        // the same seed.
        const bool dark = rng.next() < 0.5;
        g.setColorAt(0, dark ? QColor(200, 180, 150, 26) : QColor(255, 255, 250, 60));
        // Qt's default gradient interpolation works on premultiplied colours, so ending in
        // transparent black fades the blotch out without a dark edge.
        g.setColorAt(1, QColor(0, 0, 0, 0));
        p.setBrush(g);
        p.drawEllipse(c, r, r);
    }
    p.restore();
}

// Draws the string as a column, one QChar per step, so each character must fit in a single UTF-16
// unit. With size 34 and top 660 the first character is placed at y 680.4 and the next at 718.48,
// 1.12 sizes lower. An empty string draws nothing.
void verticalText(QPainter &p, const QString &text, QPointF top, double size, const QColor &color)
{
    const QFont f = uiFont(size, false);
    for (int i = 0; i < text.size(); ++i)
        p.fillPath(textPath(text.mid(i, 1), f, QPointF(top.x(), top.y() + size * 0.6 + i * size * 1.12)), color);
}

// Mist bands drifting sideways over the hills.
void mist(QPainter &p, double phase, double y, double width, double drift, double offset)
{
    // The band swings around the face axis instead of travelling across, so it has no wrap-around
    // jump to hide. Different offsets keep several bands from moving in step.
    const double x = kFaceX + drift * wave(phase, offset);
    QRadialGradient g(QPointF(x, y), width / 2);
    g.setColorAt(0, QColor(255, 255, 255, 170));
    g.setColorAt(1, QColor(255, 255, 255, 0));
    p.save();
    // Moving to the centre, scaling and moving back squashes the circle about its own middle
    // instead of the frame origin. A band 700 wide becomes 126 high and stays centred on y. The
    // gradient is flattened along with the ellipse.
    p.translate(x, y);
    p.scale(1.0, 0.18);
    p.translate(-x, -y);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(x, y), width / 2, width / 2);
    p.restore();
}

// Fills in a design whose layers are stored callbacks, so nothing is painted here. The background
// and rim callbacks receive no phase and are still pictures; movement belongs in the behind and
// front callbacks, which do.
FrameDesign inkLandscape()
{
    FrameDesign d;
    d.name = QStringLiteral("水墨");
    d.opening = circleOpening(210);
    d.background = [](QPainter &p) {
        ricePaper(p, kPaper, 1);
        inkMountains(p, QRectF(0, 560, kFrameWidth, 400), 7, kInk, 3);
        inkMountains(p, QRectF(300, 40, 340, 260), 9, QColor(90, 100, 100), 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(214, 110, 90, 150));
        p.drawEllipse(QPointF(110, 120), 44, 44);
    };
    d.behind = [](QPainter &p, double phase) {
        mist(p, phase, 700, 700, 60, 0.0);
        mist(p, phase, 820, 600, 80, 0.4);
        mist(p, phase, 190, 520, 50, 0.7);
    };
    // The opening is copied into the callback because d is a local of this function and the
    // callback is kept after it returns. The copy is taken on this line, so d.opening must already
    // be set.
    d.rim = [path = d.opening](QPainter &p) { brushRing(p, path, 16, kInk, 3); };
    d.front = [](QPainter &p, double phase) {
        // A pair of birds crosses the sky once per loop.
        for (int i = 0; i < 3; ++i) {
            const double t = cycle(phase, i * 0.13);
            // The flight runs from x -40 to x 680 while climbing 60. For i = 1 halfway through,
            // the bird is at x 320 and y 150.
            const QPointF c(-40 + 720 * t, 150 + 30 * i - 60 * t);
            // Birds shrink from 16 to 13 to 10, which sets them at different distances.
            // Multiplying phase by the whole number 3 keeps the bird's own motion continuous where
            // the loop restarts.
            inkBird(p, c, 16 - 3 * i, phase * 3 + i * 0.3, QColor(50, 50, 54));
        }
        // Five characters at size 34 put the last one at y 832.7, which leaves room for the seal
        // at 896. A longer text or larger size would run into the seal.
        verticalText(p, QStringLiteral("山水有相逢"), QPointF(580, 660), 34, QColor(40, 40, 44, 220));
        seal(p, QPointF(578, 896), 48, QStringLiteral("清欢"));
    };
    return d;
}

FrameDesign bambooShade()
{
    FrameDesign d;
    d.name = QStringLiteral("竹影");
    d.opening = ovalOpening(370, 470);
    d.background = [](QPainter &p) {
        ricePaper(p, QColor(232, 238, 226), 2);
        // Faint bamboo shadows far behind.
        p.save();
        // The low opacity makes the stalks read as shadows on the paper. It applies to everything
        // painted afterwards, so it is confined between save and restore.
        p.setOpacity(0.25);
        // Stalks stand 130 apart from x 60 to x 580, and their lean runs from -0.04 to 0.04, with
        // the middle one upright.
        for (int i = 0; i < 5; ++i)
            bambooStalk(p, QPointF(60 + i * 130, 980), 1000, 16, 0.02 * (i - 2), QColor(140, 170, 150));
        p.restore();
    };
    d.rim = [path = d.opening](QPainter &p) {
        // The colour band goes down first, since the thinner brush ring is meant to lie on top of
        // it.
        colorRim(p, path, 12, QColor(250, 248, 240), QColor(150, 170, 150));
        brushRing(p, path, 6, QColor(70, 96, 80), 5);
    };
    d.front = [](QPainter &p, double phase) {
        const QColor stalk(96, 150, 100);
        const QColor leaves(60, 110, 70);
        // The base stands at x, h and w are height and width, sway is the resting lean and off
        // shifts the timing. Left stalks have a positive sway and right ones a negative sway, so
        // all four bend towards the face.
        struct Stalk { double x, h, w, sway, off; };
        const Stalk stalks[] = {{40, 1000, 34, 0.05, 0.0}, {110, 820, 26, 0.07, 0.2}, {600, 980, 32, -0.05, 0.5}, {530, 760, 24, -0.07, 0.7}};
        for (const Stalk &s : stalks) {
            // The lean is scaled by 0.4 to 1.6 as long as wave stays within -1 to 1. The factor
            // stays positive, so a stalk bends more or less but does not flip to the other side.
            const double sway = s.sway * (1.0 + 0.6 * wave(phase, s.off));
            bambooStalk(p, QPointF(s.x, 980), s.h, s.w, sway, stalk);
            for (int k = 2; k < 6; ++k) {
                const double t = k / 6.0;
                // The sideways shift grows with the square of the height, so the foot stays put
                // and the top moves most. With s.x 40, h 1000, sway 0.05 and k = 3, t is 0.5 and
                // the leaves sit at (52.5, 480). This has to agree with the curve bambooStalk
                // draws, or the leaves leave the stalk.
                const QPointF at(s.x + sway * s.h * t * t, 980 - s.h * t);
                // Leaves reach outwards, away from the face.
                const double outward = s.x < kFaceX ? 200 : -20;
                // Odd and even nodes turn 25 or -15 degrees from the outward direction so the
                // clusters do not line up. Sizes grow from 90 at k = 2 to 120 at k = 5.
                bambooLeaves(p, at, 70 + 10 * k, outward + (k % 2 ? 25 : -15) + 8 * wave(phase, s.off + k * 0.1), leaves);
            }
        }
        verticalText(p, QStringLiteral("竹报平安"), QPointF(kFaceX, 700), 40, QColor(50, 80, 60, 230));
        seal(p, QPointF(kFaceX, 900), 40, QStringLiteral("竹"));
    };
    return d;
}

FrameDesign plum()
{
    FrameDesign d;
    d.name = QStringLiteral("梅花");
    d.opening = scallopOpening(228, 5, 34);
    d.background = [](QPainter &p) {
        ricePaper(p, QColor(244, 236, 226), 3);
        // One path holds several separate strokes: every moveTo starts a new limb without joining
        // it to the last. The twigs start at points close to the main limbs so they look attached.
        QPainterPath branch;
        branch.moveTo(-20, 80);
        branch.cubicTo(120, 60, 200, 150, 330, 110);
        branch.cubicTo(420, 80, 500, 120, 660, 40);
        branch.moveTo(180, 110);
        branch.cubicTo(200, 40, 250, 20, 290, 0);
        branch.moveTo(470, 96);
        branch.cubicTo(500, 150, 560, 170, 620, 230);
        branch.moveTo(-10, 760);
        branch.cubicTo(100, 800, 150, 900, 260, 970);
        branch.moveTo(80, 800);
        branch.cubicTo(110, 740, 90, 700, 120, 640);
        inkBranch(p, branch, 12, QColor(50, 40, 36));
    };
    d.rim = [path = d.opening](QPainter &p) {
        colorRim(p, path, 14, QColor(250, 244, 236), QColor(200, 170, 160));
        brushRing(p, path, 6, QColor(150, 60, 60), 6);
    };
    d.front = [](QPainter &p, double phase) {
        // These positions are matched by hand to the branch in the background, for example (610,
        // 226) beside the twig end at (620, 230). If the branch moves, they must move with it.
        const QPointF blossoms[] = {{90, 74}, {240, 118}, {300, 22}, {400, 96}, {560, 70}, {530, 152}, {610, 226},
                                    {60, 780}, {160, 860}, {110, 680}, {230, 940}, {206, 60}};
        // The limit 12 must equal the number of entries in blossoms. Base sizes cycle through 18,
        // 22 and 26, and the offsets i / 12.0 spread the swelling evenly over the loop.
        for (int i = 0; i < 12; ++i)
            plumBlossom(p, blossoms[i], 18 + (i % 3) * 4 + 1.5 * wave(phase, i / 12.0), i % 2 ? QColor(214, 70, 80) : QColor(236, 120, 126));
        // Petals drift down on the breeze.
        Rng rng(14);
        for (int i = 0; i < 10; ++i) {
            // The generator is seeded afresh on every call, so petal i gets the same offset and
            // column in each frame. A generator kept between frames would make the petals jump
            // about.
            const double offset = rng.next();
            const double t = cycle(phase, offset);
            double x = rng.range(20, 620) + 60 * t;
            // Petals that would cross the middle are pushed 120 outwards to keep the face clear.
            // Left of kFaceX, 200 becomes 80; right of it, 400 becomes 520.
            if (x > 170 && x < 470)
                x = x < kFaceX ? x - 120 : x + 120;
            // One full turn is spread over the fall from y 80 to y 960, so the petal restarts at
            // the angle it ended with.
            petal(p, QPointF(x, 80 + t * 880), 16, 360 * t + i * 30, QColor(226, 100, 110));
        }
        verticalText(p, QStringLiteral("暗香浮动"), QPointF(590, 620), 36, QColor(60, 40, 36, 220));
        seal(p, QPointF(590, 910), 40, QStringLiteral("梅"));
    };
    return d;
}

FrameDesign scroll()
{
    FrameDesign d;
    d.name = QStringLiteral("书卷");
    d.opening = roundedOpening(340, 460, 12);
    d.background = [](QPainter &p) {
        verticalBackdrop(p, {QColor(88, 108, 104), QColor(60, 76, 74)});
        const QRectF sheet(70, 60, 500, 840);
        // The sheet is painted through q, the painter handed to the callback, so that it takes
        // part in the shadow. Drawing on p here would bypass it.
        withShadow(p, sheet, [&](QPainter &q) {
            q.fillRect(sheet, QColor(226, 214, 190));
            // The inset of 26 at the sides and 30 at top and bottom leaves a darker mount around a
            // 448 by 780 sheet.
            q.fillRect(sheet.adjusted(26, 30, -26, -30), kPaper);
        }, QPointF(0, 8), 12, QColor(0, 0, 0, 150));
        // Rods top and bottom.
        for (double y : {48.0, 890.0}) {
            // The rods span y 48 to 72 and 890 to 914, so they cover the sheet's edges at 60 and
            // 900. The gradient is built from y as well, which shades both rods alike.
            p.fillPath(roundedRectPath(QRectF(40, y, 560, 24), 12), vertical(y, y + 24, {QColor(130, 80, 50), QColor(70, 40, 24)}));
            // The knob is 32 high on a rod of 24, so starting 4 higher centres it. Its middle
            // falls near the rod's end.
            fillGold(p, ellipsePath(QRectF(26, y - 4, 32, 32)));
            fillGold(p, ellipsePath(QRectF(582, y - 4, 32, 32)));
        }
        verticalText(p, QStringLiteral("岁月静好"), QPointF(120, 180), 44, QColor(40, 40, 44, 230));
        verticalText(p, QStringLiteral("现世安稳"), QPointF(520, 180), 44, QColor(40, 40, 44, 230));
        seal(p, QPointF(520, 800), 44, QStringLiteral("书香"));
    };
    d.rim = [path = d.opening](QPainter &p) {
        colorRim(p, path, 10, QColor(200, 184, 150), QColor(150, 130, 100));
        brushRing(p, path.translated(0, 0), 3, kInk, 8);
    };
    d.front = [](QPainter &p, double phase) {
        // Seeding on every frame gives each leaf the same offset, sideways shift and size
        // throughout the loop. Three numbers are drawn per leaf, so changing that count alters the
        // leaves after it.
        Rng rng(22);
        for (int i = 0; i < 8; ++i) {
            const double offset = rng.next();
            const double t = cycle(phase, offset);
            // Leaves alternate between the left and right sides. The factor 1.5 means x does not
            // return to its start when t wraps, but that jump coincides with the leaf going from y
            // 980 back to -20.
            const double x = (i % 2 ? 40 : 560) + 50 * wave(t * 1.5, offset) + rng.range(-20, 20);
            ginkgoLeaf(p, QPointF(x, -20 + t * 1000), rng.range(28, 40), 40 * wave(t * 2, offset) + i * 20);
        }
        // The sentence is painted after the leaves, so they pass behind it and it stays readable.
        drawText(p, QRectF(70, 690, 500, 60), QStringLiteral("一纸素笺，写尽思念"), uiFont(30), QColor(80, 70, 60), Qt::AlignCenter);
    };
    return d;
}

FrameDesign lotusPond()
{
    FrameDesign d;
    d.name = QStringLiteral("荷塘");
    d.opening = scallopOpening(228, 4, 40);
    d.background = [](QPainter &p) {
        verticalBackdrop(p, {QColor(232, 240, 232), QColor(196, 220, 210), QColor(150, 190, 180)});
        inkMountains(p, QRectF(0, 60, kFrameWidth, 240), 11, QColor(110, 130, 124), 2);
    };
    d.behind = [](QPainter &p, double phase) {
        // Ripples spread from two drops and fade.
        for (int source = 0; source < 2; ++source) {
            const QPointF c = source ? QPointF(470, 760) : QPointF(150, 700);
            for (int ring = 0; ring < 3; ++ring) {
                // Dividing by 3.0 keeps the fraction; integer division would give every ring the
                // same offset. The three rings are a third of a loop apart, and 0.17 sets the
                // second source off from the first.
                const double t = cycle(phase, ring / 3.0 + source * 0.17);
                // At t = 0.5 a ring has radius 95, is flattened to 28.5 vertically and has alpha
                // 100. Alpha reaches zero at the full radius of 170, which hides the restart at
                // 20.
                const double r = 20 + 150 * t;
                p.setPen(QPen(QColor(255, 255, 255, int(200 * (1.0 - t))), 3));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(c, r, r * 0.3);
            }
        }
    };
    d.rim = [path = d.opening](QPainter &p) {
        colorRim(p, path, 16, QColor(250, 250, 244), QColor(140, 170, 150));
        brushRing(p, path, 5, QColor(60, 90, 80), 9);
    };
    d.front = [](QPainter &p, double phase) {
        // The leaves are painted first, then the stems and finally the flowers, so the flowers
        // cover the stem tips.
        lotusLeaf(p, QPointF(90, 880), 120, 62);
        lotusLeaf(p, QPointF(560, 900), 130, 64);
        lotusLeaf(p, QPointF(330, 950), 110, 68);
        p.setPen(QPen(QColor(90, 130, 80), 6, Qt::SolidLine, Qt::RoundCap));
        // The stem tip and its flower below use the same 6 * wave(phase) term, and the second pair
        // shares its own term. Change both uses together, or the flower drifts off its stem.
        p.drawLine(QPointF(140, 870), QPointF(150 + 6 * wave(phase), 760));
        p.drawLine(QPointF(500, 890), QPointF(500 - 6 * wave(phase, 0.3), 800));
        lotus(p, QPointF(150 + 6 * wave(phase), 764), 120);
        lotus(p, QPointF(500 - 6 * wave(phase, 0.3), 804), 100);
        // A dragonfly hovers and darts.
        const QPointF fly(520 + 40 * wave(phase), 230 + 20 * wave(phase * 2));
        // Moving the origin to the dragonfly lets the body and wings use small local coordinates
        // along one axis. The height in fly runs on twice the phase of the sideways motion, so the
        // path bends back on itself instead of following a line.
        p.save();
        p.translate(fly);
        p.rotate(-20);
        // The absolute value keeps the factor between 0.7 and 1.0 when wave stays within -1 to 1,
        // so the wings narrow but do not fold through the body.
        const double flutter = 0.7 + 0.3 * std::abs(wave(phase * 6));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 230, 240, 150));
        // The sign mirrors each wing pair across the body axis. Wings go before the body so that
        // its line covers their inner ends.
        for (int side : {-1, 1}) {
            p.drawEllipse(QPointF(-8, side * 22 * flutter), 30, 8 * flutter);
            p.drawEllipse(QPointF(12, side * 20 * flutter), 26, 7 * flutter);
        }
        p.setPen(QPen(QColor(40, 90, 110), 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(-40, 0), QPointF(36, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 90, 110));
        p.drawEllipse(QPointF(38, 0), 7, 7);
        p.restore();
        verticalText(p, QStringLiteral("清风徐来"), QPointF(590, 360), 34, QColor(50, 70, 64, 220));
    };
    return d;
}

AccessoryDesign roundGlasses()
{
    return {QStringLiteral("圆眼镜"), [](QPainter &p, double phase) {
                // Both lenses share one path that serves as tint, outline and clip. They do not
                // touch, as the left ends at x 78 and the right begins at x 82.
                QPainterPath lenses;
                lenses.addEllipse(QPointF(46, 84), 32, 32);
                lenses.addEllipse(QPointF(114, 84), 32, 32);
                p.fillPath(lenses, QColor(220, 236, 240, 90));
                p.setPen(QPen(QColor(90, 60, 36), 6));
                p.setBrush(Qt::NoBrush);
                p.drawPath(lenses);
                // Qt measures arc angles in sixteenths of a degree. This one starts at 20 degrees
                // and spans 140, giving the arched bridge over the gap between the lenses.
                p.drawArc(QRectF(68, 74, 24, 18), 20 * 16, 140 * 16);
                p.drawLine(QPointF(14, 80), QPointF(2, 74));
                p.drawLine(QPointF(146, 80), QPointF(158, 74));
                p.save();
                // The clip makes the glint show on the glass and vanish in the gap. The restore
                // below has to follow, or later drawing would be cut to the lenses as well.
                p.setClipPath(lenses);
                // The slanted band starts left of the first lens and ends right of the second at x
                // 170, so its restart is not seen.
                const double x = -10 + 180 * cycle(phase);
                QPolygonF band;
                band << QPointF(x, 40) << QPointF(x + 16, 40) << QPointF(x - 6, 130) << QPointF(x - 22, 130);
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(255, 255, 255, 170));
                p.drawPolygon(band);
                p.restore();
            }};
}

AccessoryDesign beret()
{
    return {QStringLiteral("贝雷帽"), [](QPainter &p, double phase) {
                p.save();
                // The origin is placed near the brim, so the cap rocks about its lower edge. It
                // tilts around a resting angle of -10 degrees.
                p.translate(80, 100);
                p.rotate(-10 + 5 * wave(phase));
                // The bounds are in the translated coordinates. The stem ends at y -66 with half
                // its pen width above, reaching -69, so a taller stem needs a larger rectangle.
                withShadow(p, QRectF(-76, -70, 152, 110), [&](QPainter &q) {
                    QPainterPath cap;
                    cap.moveTo(-70, 10);
                    cap.cubicTo(-80, -50, 40, -80, 72, -20);
                    cap.cubicTo(80, 0, 60, 20, 30, 22);
                    cap.lineTo(-50, 24);
                    cap.closeSubpath();
                    fillShaded(q, cap, QColor(120, 44, 52), 0.25, 0.3);
                    q.fillPath(roundedRectPath(QRectF(-56, 14, 100, 16), 8), QColor(70, 24, 30));
                    q.setPen(QPen(QColor(70, 24, 30), 6, Qt::SolidLine, Qt::RoundCap));
                    q.drawLine(QPointF(0, -52), QPointF(6, -66));
                }, QPointF(0, 3), 3);
                p.restore();
            }};
}

AccessoryDesign hairpin()
{
    return {QStringLiteral("梅花簪"), [](QPainter &p, double phase) {
                p.save();
                p.translate(80, 80);
                p.rotate(8 * wave(phase));
                p.setPen(QPen(QColor(170, 130, 60), 6, Qt::SolidLine, Qt::RoundCap));
                // The pin is drawn before the blossoms so that the largest one hides its upper
                // end.
                p.drawLine(QPointF(-60, 50), QPointF(30, -30));
                plumBlossom(p, QPointF(26, -26), 26, QColor(220, 80, 90));
                plumBlossom(p, QPointF(-4, -40), 16, QColor(240, 140, 150));
                plumBlossom(p, QPointF(46, 4), 14, QColor(240, 140, 150));
                // Tassel beads swing below.
                p.setPen(QPen(QColor(180, 60, 60), 3));
                const QPointF hang(10, -10);
                // The bead hangs in the already rotated frame, so it moves with the pin and adds
                // its own swing a quarter loop apart.
                const QPointF bead = hang + QPointF(14 * wave(phase, 0.25), 56);
                p.drawLine(hang, bead);
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(110, 170, 150));
                p.drawEllipse(bead, 7, 7);
                p.restore();
            }};
}

} // namespace

// Calls the factories once and collects their designs. The argument 4 selects this theme's two
// loops in themeMusic, so it must stay in step with that switch.
ThemeDesign literaryTheme()
{
    ThemeDesign t;
    t.name = QStringLiteral("文艺主题");
    t.light = QColor(246, 240, 226);
    t.dark = QColor(176, 190, 178);
    t.frames = {inkLandscape(), bambooShade(), plum(), scroll(), lotusPond()};
    t.accessories = {roundGlasses(), beret(), hairpin()};
    t.music = themeMusic(4);
    return t;
}

} // namespace themegen
