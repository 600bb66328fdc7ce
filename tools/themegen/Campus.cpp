// 快乐北传: sunny campus and Beijing, clouds, kites, caps in the air, the Temple of Heaven.

#include "tools/art/Canvas.h"
#include "tools/art/Motifs.h"
#include "tools/art/Shapes.h"
#include "tools/themegen/FrameKit.h"

#include <cmath>

namespace themegen {

using namespace art;

namespace {

// Builds the campus theme as data: five picture frames, three small accessories, two theme colours
// and music. The frame functions fill a FrameDesign with an opening and drawing callbacks, and
// campusTheme gathers the results without painting anything itself. Background and rim callbacks
// get no phase, so they hold only still parts; the behind and front ones work out positions from
// the loop phase alone and keep no state between pictures. Loops close because movements return to
// their start or wrap once out of view. The opening has to be set before the rim, whose callback
// takes its own copy of it.
const QColor kSky(90, 190, 250);
const QColor kSun(255, 196, 40);
const QColor kGrass(120, 196, 100);
const QColor kOrange(255, 138, 61);
const QColor kPalaceRed(196, 60, 48);
const QColor kNavy(36, 60, 110);

void sunnySky(QPainter &p) { verticalBackdrop(p, {QColor(80, 180, 250), QColor(150, 214, 255), QColor(214, 240, 255)}); }

// Strokes the letters in white first and fills them afterwards, so the fill hides the inner half
// of the stroke. At size 50 the pen is 8 wide and about 4 shows around the letters. The other
// order would eat into the strokes of the characters.
void happyText(QPainter &p, const QString &text, QPointF centre, double size, const QColor &fill)
{
    const QPainterPath path = textPath(text, uiFont(size, true), centre);
    withShadow(p, path.boundingRect(), [&](QPainter &q) {
        q.setPen(QPen(Qt::white, size * 0.16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        q.drawPath(path);
        q.fillPath(path, fill);
    }, QPointF(0, 4), 4, QColor(20, 60, 120, 110));
}

// Two overlapping ridges, the nearer one painted last. The gradients start at the highest control
// point of their curve (top - 30 and top + 50), and a Bezier curve never rises above its control
// points, so the grass stays inside the colour range. Moving a control point up means moving the
// gradient start too.
void hills(QPainter &p, double top)
{
    QPainterPath back;
    back.moveTo(0, top + 40);
    back.cubicTo(160, top - 30, 300, top + 40, 420, top + 10);
    back.cubicTo(520, top - 20, 600, top, 640, top + 20);
    back.lineTo(640, kFrameHeight);
    back.lineTo(0, kFrameHeight);
    back.closeSubpath();
    p.fillPath(back, vertical(top - 30, kFrameHeight, {QColor(150, 214, 120), QColor(96, 170, 84)}));
    QPainterPath front;
    front.moveTo(0, top + 100);
    front.cubicTo(200, top + 50, 400, top + 130, 640, top + 80);
    front.lineTo(640, kFrameHeight);
    front.lineTo(0, kFrameHeight);
    front.closeSubpath();
    p.fillPath(front, vertical(top + 50, kFrameHeight, {kGrass, QColor(80, 150, 70)}));
}

void driftingClouds(QPainter &p, double phase, unsigned seed, int count, double maxY)
{
    // Starting from the same seed on each call gives a cloud the same offset, height and width in
    // all pictures of the loop. The three draws must keep their number and order, or the later
    // clouds change as well.
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        const double offset = rng.next();
        const double y = rng.range(40, maxY);
        const double w = rng.range(120, 200);
        // One crossing per loop, from just off the left edge to just off the right.
        const double x = cycle(phase, offset) * (kFrameWidth + w + 40) - w / 2 - 20;
        // The box is centred on x and y. With w = 160 the centre starts at -100, which puts the
        // right edge at -20, and it ends with the left edge 20 past the frame, so the wrap happens
        // out of sight.
        softCloud(p, QRectF(x - w / 2, y - w * 0.22, w, w * 0.44), 240);
    }
}

// The still sky, sun and hills go into the background, and the clouds move in the separate behind
// callback. The front callback paints in order, so the hall covers the trees and the pigeons pass
// over the hall and the words.
FrameDesign campus()
{
    FrameDesign d;
    d.name = QStringLiteral("校园");
    d.opening = roundedOpening(380, 460, 40);
    d.background = [](QPainter &p) {
        sunnySky(p);
        sun(p, QPointF(90, 100), 50, 0, true);
        hills(p, 800);
    };
    d.behind = [](QPainter &p, double phase) { driftingClouds(p, phase, 3, 6, 320); };
    // The capture copies the path because d is gone from this scope by the time the callback runs.
    // A later change to d.opening would not reach the rim.
    d.rim = [path = d.opening](QPainter &p) { colorRim(p, path, 24, Qt::white, QColor(150, 200, 240)); };
    d.front = [](QPainter &p, double phase) {
        tree(p, QPointF(70, 950), 200, QColor(96, 176, 90));
        tree(p, QPointF(580, 950), 220, QColor(110, 186, 96));
        withShadow(p, QRectF(90, 680, 460, 300), [&](QPainter &q) { campusHall(q, QPointF(kFaceX, 990), 440); }, QPointF(0, 4), 5);
        happyText(p, QStringLiteral("青春校园"), QPointF(400, 110), 54, kOrange);
        // The two birds are half a loop apart and fly from x = -60 to 700. The wing phase advances
        // by 4 per loop; keep that a whole number so the wings end the loop as they began.
        for (int i = 0; i < 2; ++i)
            pigeon(p, QPointF(cycle(phase, i * 0.5) * 760 - 60, 150 + 40 * i), 40, phase * 4 + i * 0.5, true);
    };
    return d;
}

// The rays are the only moving part behind the picture. With 16 rays one spacing is 22.5 degrees,
// so changing the ray count means changing the divisor in the angle as well.
FrameDesign sunshine()
{
    FrameDesign d;
    d.name = QStringLiteral("阳光");
    d.opening = circleOpening(210);
    d.background = [](QPainter &p) { radialBackdrop(p, QColor(255, 236, 150), QColor(255, 160, 60)); };
    d.behind = [](QPainter &p, double phase) {
        // The rays turn by exactly one ray spacing per loop.
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 230, 110));
        p.drawPath(raysPath(QPointF(kFaceX, kFaceY), 900, 16, phase * 360.0 / 16, 0.5));
        p.restore();
    };
    d.rim = [path = d.opening](QPainter &p) {
        colorRim(p, path, 34, kSun, QColor(230, 130, 20));
        alongPath(path, 16, 0, [&](QPointF pt, double, int) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 250, 220));
            p.drawEllipse(pt, 7, 7);
        });
    };
    d.front = [](QPainter &p, double phase) {
        for (int i = 0; i < 5; ++i) {
            const double x = 40 + i * 140;
            // The five places are x = 40, 180, 320, 460 and 600; only 320 falls in the gap and is
            // skipped. The two flowers after the loop fill the middle lower down.
            if (x > 200 && x < 440)
                continue;
            sunflower(p, QPointF(x, 790 + (i % 2) * 40), 46, 6 * wave(phase, i * 0.2));
        }
        sunflower(p, QPointF(kFaceX - 90, 860), 40, 5 * wave(phase, 0.5));
        sunflower(p, QPointF(kFaceX + 90, 850), 42, 5 * wave(phase, 0.7));
        happyText(p, QStringLiteral("阳光灿烂"), QPointF(kFaceX, 120), 64, kOrange);
    };
    return d;
}

// Sky, clouds and hills stand still here; only the kites and their strings move, and they are all
// in the front callback.
FrameDesign kites()
{
    FrameDesign d;
    d.name = QStringLiteral("风筝");
    d.opening = ovalOpening(370, 470);
    d.background = [](QPainter &p) {
        sunnySky(p);
        softCloud(p, QRectF(380, 40, 220, 90));
        softCloud(p, QRectF(20, 180, 160, 70));
        hills(p, 780);
    };
    d.rim = [path = d.opening](QPainter &p) { colorRim(p, path, 22, Qt::white, QColor(140, 190, 240)); };
    d.front = [](QPainter &p, double phase) {
        struct Kite { QPointF c; double size, off; QColor a, b; QPointF holder; };
        const Kite kites[] = {{{100, 160}, 90, 0.0, QColor(255, 90, 90), QColor(255, 214, 80), {150, 900}},
                              {{550, 250}, 80, 0.4, QColor(90, 160, 255), QColor(255, 255, 255), {480, 910}},
                              {{520, 80}, 50, 0.7, QColor(120, 210, 120), QColor(255, 170, 60), {480, 910}}};
        for (const Kite &k : kites) {
            // The sideways swing runs a quarter loop ahead of the vertical one, so the kite drifts
            // round a small oval instead of along a slanted line.
            const QPointF c = k.c + QPointF(10 * wave(phase, k.off + 0.25), 14 * wave(phase, k.off));
            p.setPen(QPen(QColor(255, 255, 255, 200), 2));
            // Without this the curve would be filled as a shape, since drawPath closes it for
            // filling.
            p.setBrush(Qt::NoBrush);
            QPainterPath line;
            line.moveTo(c + QPointF(0, k.size * 0.4));
            // The control point lies 40 to the right of the midpoint, which bows the string by 20
            // at its middle. The holder end is fixed while the kite end follows c, and the kite is
            // painted afterwards over its end of the string.
            line.quadTo(QPointF((c.x() + k.holder.x()) / 2 + 40, (c.y() + k.holder.y()) / 2), k.holder);
            p.drawPath(line);
            kite(p, c, k.size, 12 * wave(phase, k.off), k.a, k.b, phase);
        }
        happyText(p, QStringLiteral("放飞梦想"), QPointF(kFaceX, 760), 58, QColor(60, 140, 230));
    };
    return d;
}

// Caps and confetti both take their place from the phase, and the words are painted last so that
// neither covers them.
FrameDesign graduation()
{
    FrameDesign d;
    d.name = QStringLiteral("毕业季");
    d.opening = archOpening(390, 500);
    d.background = [](QPainter &p) {
        verticalBackdrop(p, {QColor(120, 196, 255), QColor(255, 214, 230), QColor(255, 236, 200)});
        p.fillRect(QRectF(0, 860, kFrameWidth, 100), vertical(860, 960, {QColor(140, 200, 110), QColor(96, 170, 84)}));
    };
    d.rim = [path = d.opening](QPainter &p) {
        colorRim(p, path, 26, kNavy, QColor(20, 30, 60));
        goldRim(p, path, 6);
    };
    d.front = [](QPainter &p, double phase) {
        // Caps thrown up and caught again: each flight lasts one loop.
        struct Cap { double x, height, off, spin; };
        const Cap caps[] = {{80, 520, 0.0, 1}, {560, 560, 0.35, -1}, {140, 380, 0.7, -1}, {500, 420, 0.15, 1}, {kFaceX, 170, 0.5, 1}};
        for (const Cap &c : caps) {
            const double t = cycle(phase, c.off);
            // A parabola that is 0 at both ends and 1 at t = 0.5, so height is the full rise. The
            // first cap starts at 820, is at 430 when t = 0.25 and peaks at 300; the middle cap,
            // with height 170, only reaches 650.
            const double y = 820 - c.height * 4 * t * (1.0 - t);
            graduationCap(p, QPointF(c.x + 20 * wave(t), y), 110, c.spin * 360 * t, 25 * wave(t * 2));
        }
        // Reseeded for each picture so that a piece keeps its offset and column through the loop.
        Rng rng(30);
        static const QColor tones[] = {QColor(255, 90, 120), QColor(255, 200, 60), QColor(90, 180, 255), QColor(120, 220, 140)};
        for (int i = 0; i < 20; ++i) {
            const double offset = rng.next();
            const double t = cycle(phase, offset);
            double x = rng.range(10, 630);
            // Pushes pieces in the middle band 130 towards the nearer side, to thin them out over
            // the face. A draw of 160 becomes 30 and one of 480 becomes 610.
            if (x > 150 && x < 490)
                x = x < kFaceX ? x - 130 : x + 130;
            confetti(p, QPointF(x + 20 * wave(t * 2, offset), -20 + 1000 * t), 16, 360 * t * (i % 2 ? 1 : -1), tones[i % 4], i);
        }
        happyText(p, QStringLiteral("毕业快乐"), QPointF(kFaceX, 800), 60, kNavy);
    };
    return d;
}

// The temple and the palace wall belong to the still background; the pigeons and the greeting are
// drawn in front.
FrameDesign temple()
{
    FrameDesign d;
    d.name = QStringLiteral("天坛");
    d.opening = ovalOpening(360, 450);
    d.background = [](QPainter &p) {
        verticalBackdrop(p, {QColor(255, 190, 120), QColor(255, 150, 130), QColor(250, 200, 160)});
        sun(p, QPointF(520, 150), 60, 0, false);
        // Red palace walls with yellow tiles along the bottom.
        p.fillRect(QRectF(0, 860, kFrameWidth, 100), kPalaceRed);
        // The tiles reach down to 864, 4 below the top of the wall, so no sky shows between them.
        p.fillRect(QRectF(0, 846, kFrameWidth, 18), QColor(240, 190, 60));
        withShadow(p, QRectF(120, 600, 400, 340), [&](QPainter &q) { templeOfHeaven(q, QPointF(kFaceX, 940), 360); },
                   QPointF(0, 4), 5, QColor(120, 40, 20, 110));
    };
    d.rim = [path = d.opening](QPainter &p) {
        colorRim(p, path, 24, kPalaceRed, QColor(120, 30, 20));
        goldRim(p, path, 8);
    };
    d.front = [](QPainter &p, double phase) {
        // Pigeons circle past: each crosses once per loop, wings beating.
        for (int i = 0; i < 5; ++i) {
            const double t = cycle(phase, i / 5.0);
            const bool right = i % 2 == 0;
            // Even birds go from -60 to 700 and odd ones the other way, so both kinds enter and
            // leave outside the frame.
            const double x = right ? -60 + 760 * t : 700 - 760 * t;
            const double y = 120 + 110 * i + 30 * wave(t, i * 0.3);
            // The rows lie at about 120, 230, 340, 450 and 560. The top one is always drawn, since
            // it stays above 200; the others drop out while x is between 130 and 510.
            if (y > 200 && y < 640 && x > 130 && x < 510)
                continue; // stay clear of the face
            pigeon(p, QPointF(x, y), 50 - 4 * (i % 3), phase * 4 + i * 0.3, right);
        }
        happyText(p, QStringLiteral("你好北京"), QPointF(kFaceX, 110), 60, kPalaceRed);
    };
    return d;
}

// The cap keeps its place and its tilt of -6; only the last argument swings with the phase.
// Accessory coordinates run to about 160 both ways.
AccessoryDesign mortarboard()
{
    return {QStringLiteral("学士帽"), [](QPainter &p, double phase) {
                withShadow(p, QRectF(0, 20, 160, 140), [&](QPainter &q) {
                    graduationCap(q, QPointF(74, 80), 124, -6, 30 * wave(phase));
                }, QPointF(0, 3), 3);
            }};
}

// The gold body, its outline, the band and the gems are painted in that order, so the band covers
// the lower outline and the gems sit just above it.
AccessoryDesign crown()
{
    return {QStringLiteral("王冠"), [](QPainter &p, double phase) {
                QPainterPath c;
                c.moveTo(22, 120);
                c.lineTo(14, 50);
                c.lineTo(50, 86);
                c.lineTo(80, 34);
                c.lineTo(110, 86);
                c.lineTo(146, 50);
                c.lineTo(138, 120);
                c.closeSubpath();
                withShadow(p, QRectF(10, 20, 140, 110), [&](QPainter &q) {
                    fillGold(q, c);
                    q.setPen(QPen(QColor(170, 110, 20), 3));
                    q.setBrush(Qt::NoBrush);
                    q.drawPath(c);
                    fillGold(q, roundedRectPath(QRectF(18, 112, 124, 18), 6));
                    const QColor gems[] = {QColor(230, 40, 70), QColor(60, 140, 240), QColor(230, 40, 70)};
                    for (int i = 0; i < 3; ++i) {
                        q.setPen(Qt::NoPen);
                        q.setBrush(gems[i]);
                        q.drawEllipse(QPointF(46 + 34 * i, 104), 8, 8);
                    }
                }, QPointF(0, 3), 3);
                // These repeat the three upper points of the path above and must move with them.
                // The sparkles are drawn outside the shadow call and a third of a loop apart.
                const QPointF tips[] = {{14, 50}, {80, 34}, {146, 50}};
                for (int i = 0; i < 3; ++i)
                    twinkle(p, tips[i], 14, 0.5 + 0.5 * wave(phase, i / 3.0));
            }};
}

// The headset stands still while two notes rise from its middle.
AccessoryDesign headphones()
{
    return {QStringLiteral("耳机"), [](QPainter &p, double phase) {
                withShadow(p, QRectF(0, 10, 160, 150), [&](QPainter &q) {
                    q.setPen(QPen(QColor(60, 60, 70), 12, Qt::SolidLine, Qt::RoundCap));
                    q.setBrush(Qt::NoBrush);
                    // Qt counts arc angles in sixteenths of a degree, anticlockwise from the
                    // right. This runs from 20 to 160 degrees, over the top of the head.
                    q.drawArc(QRectF(24, 30, 112, 120), 20 * 16, 140 * 16);
                    for (double x : {24.0, 136.0}) {
                        fillShaded(q, roundedRectPath(QRectF(x - 16, 80, 32, 50), 14), QColor(255, 120, 90), 0.3, 0.25);
                    }
                }, QPointF(0, 3), 3);
                for (int i = 0; i < 2; ++i) {
                    // The notes are half a loop apart. Each climbs from y = 80 to 20 while its
                    // alpha falls to 0, so it has faded out when it jumps back down.
                    const double t = cycle(phase, i * 0.5);
                    musicNote(p, QPointF(80 + 30 * wave(t, i * 0.5), 80 - 60 * t), 26, QColor(90, 140, 240, int(255 * (1.0 - t))), i == 1);
                }
            }};
}

} // namespace

// The one function here that other files can call. It runs the builders once and stores their
// callbacks, which paint later when given a painter.
ThemeDesign campusTheme()
{
    ThemeDesign t;
    t.name = QStringLiteral("快乐北传");
    t.light = QColor(170, 224, 255);
    t.dark = QColor(70, 160, 240);
    t.frames = {campus(), sunshine(), kites(), graduation(), temple()};
    t.accessories = {mortarboard(), crown(), headphones()};
    t.music = themeMusic(5);
    return t;
}

} // namespace themegen
