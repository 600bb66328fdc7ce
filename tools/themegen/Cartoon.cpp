// 小2B主题: bright and silly, comic bursts, googly-eyed blobs, rainbows, bubbles, doodles.

#include "tools/art/Canvas.h"
#include "tools/art/Motifs.h"
#include "tools/art/Shapes.h"
#include "tools/themegen/FrameKit.h"

#include <cmath>

namespace themegen {

using namespace art;

namespace {

// Builds the comic-style theme: five frames, three accessories, two colours and music, handed out
// together by cartoonTheme. The builders only store drawing callbacks; still scenery goes into the
// background and rim, and whatever moves is worked out from the phase passed to the behind, front
// and accessory callbacks. No state is kept between pictures, so random layouts are drawn again
// from fixed seeds. The shared helpers give the dark outlines, tilted lettering and dots that hold
// the look together. An opening must be set before a rim callback that copies it.
const QColor kInk(34, 26, 48);
const QColor kYellow(255, 217, 61);
const QColor kCyan(76, 201, 240);
const QColor kMagenta(247, 37, 133);
const QColor kLime(128, 237, 153);
const QColor kPurple(130, 60, 220);

// The white pass is wider and goes first, so it survives as a border on both sides of the ink. For
// width 10 the white is 22 wide and 6 shows on each side. The empty brush keeps the opening from
// being painted over, and save and restore leave the caller's pen and brush as they were.
void comicOutline(QPainter &p, const QPainterPath &path, double width)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, width * 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.restore();
}

// Moves the origin to the centre before rotating, so the words turn about their own middle. A
// negative angle lifts the right-hand end, because Qt turns clockwise for positive angles.
void bubbleText(QPainter &p, const QString &text, QPointF centre, double size, const QColor &fill, double angle = -4)
{
    p.save();
    p.translate(centre);
    p.rotate(angle);
    const QPainterPath path = textPath(text, uiFont(size, true), QPointF(0, 0));
    p.setPen(QPen(kInk, size * 0.16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A second ink copy, shifted right and down, makes a hard drop shadow: at size 60 it moves by
    // 3 and 4.2. It has to come before the fill, which covers the inner half of the outline.
    p.drawPath(path.translated(size * 0.05, size * 0.07));
    p.drawPath(path);
    p.fillPath(path, fill);
    p.restore();
}

// Odd rows start half a spacing in, so with spacing 60 they begin at x = 30. Both loops run one
// spacing past the frame so that dots cut by the right and bottom edges are still drawn.
void polkaDots(QPainter &p, const QColor &color, double spacing, double radius)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    int row = 0;
    for (double y = 0; y < kFrameHeight + spacing; y += spacing, ++row)
        for (double x = (row % 2) * spacing / 2; x < kFrameWidth + spacing; x += spacing)
            p.drawEllipse(QPointF(x, y), radius, radius);
    p.restore();
}

// The wobbly opening uses a fixed seed, and the rim outlines a copy of that same path, so hole and
// outline match. Rays and halftones are still; only the bursts and small stars move.
FrameDesign comic()
{
    FrameDesign d;
    d.name = QStringLiteral("漫画");
    d.opening = wobblyEllipse(QRectF(kFaceX - 190, kFaceY - 250, 380, 490), 4, 8);
    d.background = [](QPainter &p) {
        verticalBackdrop(p, {kYellow, QColor(255, 180, 50)});
        // Speed lines burst from behind the picture.
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 120));
        p.drawPath(raysPath(QPointF(kFaceX, kFaceY), 900, 28, 3, 0.45));
        p.restore();
        // The two dot patterns grow from opposite corners, bottom right and top left, with
        // different reaches, leaving the middle lighter.
        halftone(p, QRectF(0, 0, kFrameWidth, kFrameHeight), 18, QColor(247, 100, 60, 110), QPointF(kFrameWidth, kFrameHeight), 520);
        halftone(p, QRectF(0, 0, kFrameWidth, kFrameHeight), 18, QColor(247, 100, 60, 110), QPointF(0, 0), 420);
    };
    d.rim = [path = d.opening](QPainter &p) { comicOutline(p, path, 10); };
    d.front = [](QPainter &p, double phase) {
        const double pulse = 1.0 + 0.1 * wave(phase * 2);
        comicBurst(p, QPointF(500, 150), 92, kMagenta, QStringLiteral("哇!"), pulse);
        // Subtracting from 2.1 makes this burst shrink while the other grows: when pulse is 1.1
        // this one is at 1.0, and at 0.9 it is at 1.2.
        comicBurst(p, QPointF(130, 790), 84, kCyan, QStringLiteral("嘭!"), 2.1 - pulse);
        bubbleText(p, QStringLiteral("超级2B"), QPointF(440, 820), 66, kYellow);
        // Little stars popping around the bursts.
        for (int i = 0; i < 5; ++i) {
            const double t = cycle(phase, i / 5.0);
            // Odd stars stand on the left at x = 110 and 170, even ones on the right at 560, 520
            // and 480, stepping down 150 each time.
            const QPointF c(i % 2 ? 80 + 30 * i : 560 - 20 * i, 120 + 150 * i);
            p.save();
            p.translate(c);
            p.rotate(360 * t);
            // Half a sine wave over the star's cycle: the scale is 0.6 at both ends and 1.2 in the
            // middle, so there is no jump at the wrap. The outline pen scales with it.
            p.scale(0.6 + 0.6 * std::sin(t * kTau / 2), 0.6 + 0.6 * std::sin(t * kTau / 2));
            const QPainterPath star = starPath(QPointF(0, 0), 22, 10);
            p.fillPath(star, i % 2 ? Qt::white : kLime);
            p.setPen(QPen(kInk, 3));
            p.drawPath(star);
            p.restore();
        }
    };
    return d;
}

// All movement is in the front callback and follows one angle, look, which makes a full turn per
// loop. Multiples of it must stay whole and added offsets constant, or the eyes jump when the loop
// restarts.
FrameDesign googly()
{
    FrameDesign d;
    d.name = QStringLiteral("呆萌");
    d.opening = circleOpening(205);
    d.background = [](QPainter &p) {
        verticalBackdrop(p, {QColor(120, 220, 255), QColor(76, 180, 240)});
        polkaDots(p, QColor(255, 255, 255, 70), 60, 12);
    };
    d.rim = [path = d.opening](QPainter &p) {
        colorRim(p, path, 30, kYellow, kInk);
        comicOutline(p, path.translated(0, 0), 5);
    };
    d.front = [](QPainter &p, double phase) {
        const double look = kTau * phase;
        // Taking the absolute value turns one swing into two hops per loop, with a sharp landing
        // at 0 and a soft top at 1.
        const double bounce = std::abs(wave(phase));
        // The last argument is 0.08 on landing and 0 at the top of the hop. The second blob is a
        // quarter loop away, so it is up when this one is down.
        cartoonBlob(p, QPointF(120, 880 - 30 * bounce), 92, kMagenta, look, 0.08 * (1.0 - bounce));
        cartoonBlob(p, QPointF(520, 884 - 30 * std::abs(wave(phase, 0.25))), 84, kLime, look + 2.0, 0.06);
        // A small one peeks over the top of the picture.
        cartoonBlob(p, QPointF(kFaceX + 60 * wave(phase), 110), 54, QColor(255, 160, 60), -look, 0.0);
        googlyEye(p, QPointF(90, 140), 34, look * 2, 1.0);
        // The last argument drops from 1.0 to 0.1 for a tenth of the loop, a short blink that lies
        // well away from the loop's ends.
        googlyEye(p, QPointF(560, 240), 28, -look, phase > 0.45 && phase < 0.55 ? 0.1 : 1.0);
    };
    return d;
}

// The rainbow stays in the background, clouds pass in the behind callback, and the clouds with
// faces bob in front.
FrameDesign rainbowFrame()
{
    FrameDesign d;
    d.name = QStringLiteral("彩虹");
    d.opening = cloudOpening();
    d.background = [](QPainter &p) {
        verticalBackdrop(p, {QColor(140, 210, 255), QColor(200, 236, 255), QColor(255, 236, 250)});
        rainbow(p, QPointF(kFaceX, 520), 420, 34);
    };
    d.behind = [](QPainter &p, double phase) {
        for (int i = 0; i < 6; ++i) {
            // The clouds are 160 wide, so a centre running from -130 to 130 past the frame keeps
            // them wholly outside at both ends.
            const double x = cycle(phase, i / 6.0) * (kFrameWidth + 260) - 130;
            // Three rows, near 80, 410 and 740. Clouds i and i + 3 share a row half a loop apart,
            // so they do not overlap.
            const double y = 80 + (i % 3) * 330 + 10 * wave(phase * 2, i * 0.2);
            softCloud(p, QRectF(x - 80, y - 30, 160, 64), 235);
        }
    };
    d.rim = [path = d.opening](QPainter &p) {
        colorRim(p, path, 26, Qt::white, QColor(170, 200, 240));
        comicOutline(p, path, 4);
    };
    d.front = [](QPainter &p, double phase) {
        // Cloud friends with faces bob at the bottom.
        for (int i = 0; i < 3; ++i) {
            const QPointF c(120 + 200 * i, 850 + 16 * wave(phase, i / 3.0));
            softCloud(p, QRectF(c.x() - 100, c.y() - 50, 200, 100), 255);
            p.setPen(Qt::NoPen);
            p.setBrush(kInk);
            p.drawEllipse(QPointF(c.x() - 22, c.y() + 6), 6, 8);
            p.drawEllipse(QPointF(c.x() + 22, c.y() + 6), 6, 8);
            p.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            // Angles are in sixteenths of a degree, from 200 through 270 to 340, which is the
            // lower part of the ellipse and gives a smile.
            p.drawArc(QRectF(c.x() - 14, c.y() + 6, 28, 20), 200 * 16, 140 * 16);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 140, 170, 150));
            p.drawEllipse(QPointF(c.x() - 36, c.y() + 22), 10, 6);
            p.drawEllipse(QPointF(c.x() + 36, c.y() + 22), 10, 6);
        }
        bubbleText(p, QStringLiteral("开心到飞起"), QPointF(kFaceX, 740), 54, QColor(255, 120, 170), 3);
    };
    return d;
}

// Only the bubbles in front move; dots, backdrop and rim are still.
FrameDesign bubbles()
{
    FrameDesign d;
    d.name = QStringLiteral("泡泡");
    d.opening = roundedOpening(400, 480, 120);
    d.background = [](QPainter &p) {
        verticalBackdrop(p, {QColor(150, 90, 240), QColor(236, 110, 200), QColor(255, 170, 120)});
        polkaDots(p, QColor(255, 255, 255, 40), 80, 22);
    };
    d.rim = [path = d.opening](QPainter &p) {
        colorRim(p, path, 22, kLime, kInk);
        comicOutline(p, path, 4);
    };
    d.front = [](QPainter &p, double phase) {
        // The same seed each time gives a bubble the same offset, size and column in all pictures.
        // An added or reordered draw would reshuffle the ones after it.
        Rng rng(77);
        for (int i = 0; i < 26; ++i) {
            const double offset = rng.next();
            const double r = rng.range(14, 46);
            double x = rng.range(20, 620);
            // Moves bubbles away from the face by 110 towards the nearer side: 140 becomes 30 and
            // 500 becomes 610.
            if (x > 130 && x < 510)
                x = x < kFaceX ? x - 110 : x + 110;
            const double t = cycle(phase, offset);
            // The radius is part of the path so that large and small bubbles both start fully
            // below the frame and end fully above it. With r = 40 the centre goes from 40 under
            // the bottom edge to 40 over the top.
            bubble(p, QPointF(x + 16 * wave(t * 2, offset), kFrameHeight + r - t * (kFrameHeight + 2 * r)), r);
        }
        bubbleText(p, QStringLiteral("泡泡星人"), QPointF(kFaceX, 800), 60, QColor(120, 230, 255), -3);
    };
    return d;
}

// Sets no rim. The crayon rings in the front callback take its place, because they have to be
// drawn anew for each picture and a rim callback gets no phase.
FrameDesign doodle()
{
    FrameDesign d;
    d.name = QStringLiteral("涂鸦");
    d.opening = ellipsePath(QRectF(kFaceX - 195, kFaceY - 245, 390, 490));
    d.background = [](QPainter &p) {
        p.fillRect(QRectF(0, 0, kFrameWidth, kFrameHeight), QColor(252, 250, 242));
        p.setPen(QPen(QColor(140, 190, 230, 150), 2));
        for (int y = 70; y < kFrameHeight; y += 38)
            p.drawLine(QPointF(0, y), QPointF(kFrameWidth, y));
        p.setPen(QPen(QColor(240, 120, 120, 170), 3));
        p.drawLine(QPointF(70, 0), QPointF(70, kFrameHeight));
        // Holes of the notebook.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(210, 206, 196));
        for (int k = 0; k < 8; ++k)
            p.drawEllipse(QPointF(32, 80 + k * 118), 11, 11);
    };
    d.front = [](QPainter &p, double phase) {
        // Hand-drawn lines "boil": each picture draws them again with a little wobble.
        const int step = int(std::lround(phase * kFramePictures)) % 4;
        // Lies 5 outside the opening on each side, so the crayon line follows the edge of the
        // hole.
        const QRectF ring(kFaceX - 200, kFaceY - 250, 400, 500);
        auto crayon = [&](const QPainterPath &path, const QColor &color, double width) {
            p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
        };
        // The step goes into the seed, giving four different wobbles. The two rings use separate
        // ranges, 10 to 13 and 20 to 23, so they do not wobble alike.
        crayon(wobblyEllipse(ring, 10 + unsigned(step), 5), kMagenta, 9);
        crayon(wobblyEllipse(ring.adjusted(-16, -16, 16, 16), 20 + unsigned(step), 6), kCyan, 6);
        // Tilts by 3 degrees one way on odd steps and the other way on even ones.
        const double jiggle = (step % 2 ? 1 : -1) * 3.0;
        // Runs draw with the origin at c and the jiggle added to its angle, so the shapes below
        // use coordinates around (0, 0). The restore also undoes any scaling done inside draw.
        auto doodleAt = [&](QPointF c, double angle, const std::function<void()> &draw) {
            p.save();
            p.translate(c);
            p.rotate(angle + jiggle);
            draw();
            p.restore();
        };
        // The star turns a fifth of a turn per loop, which looks the same at both ends.
        doodleAt(QPointF(150, 120), -10 + 72 * phase, [&] {
            crayon(starPath(QPointF(0, 0), 50, 22), QColor(250, 170, 30), 7);
        });
        doodleAt(QPointF(520, 130), 8, [&] {
            QPainterPath crown;
            crown.moveTo(-60, 30);
            crown.lineTo(-60, -20);
            crown.lineTo(-30, 10);
            crown.lineTo(0, -40);
            crown.lineTo(30, 10);
            crown.lineTo(60, -20);
            crown.lineTo(60, 30);
            crown.closeSubpath();
            crayon(crown, QColor(240, 180, 20), 7);
        });
        doodleAt(QPointF(560, 560), 0, [&] {
            QPainterPath bolt;
            bolt.moveTo(10, -60);
            bolt.lineTo(-20, 0);
            bolt.lineTo(6, 0);
            bolt.lineTo(-10, 60);
            bolt.lineTo(26, -10);
            bolt.lineTo(0, -10);
            bolt.closeSubpath();
            crayon(bolt, kPurple, 6);
        });
        doodleAt(QPointF(110, 560), 0, [&] {
            QPainterPath spiral;
            for (int i = 0; i <= 60; ++i) {
                const double t = i / 60.0;
                // Two and a half turns in 60 short lines of 15 degrees, with the radius growing
                // from 0 to 46.
                const QPointF pt(std::cos(t * kTau * 2.5) * 46 * t, std::sin(t * kTau * 2.5) * 46 * t);
                if (i == 0)
                    spiral.moveTo(pt);
                else
                    spiral.lineTo(pt);
            }
            crayon(spiral, QColor(60, 180, 110), 6);
        });
        doodleAt(QPointF(520, 820), -8, [&] {
            // Cutting off the negative half makes the heart swell to 1.12 and then rest, twice per
            // loop, instead of shrinking below its normal size.
            const double beat = 1.0 + 0.12 * std::max(0.0, wave(phase * 2));
            p.scale(beat, beat);
            crayon(heartPath(QPointF(0, 0), 90), QColor(240, 70, 110), 7);
        });
        doodleAt(QPointF(240, 830), 4, [&] {
            const QPainterPath t = textPath(QStringLiteral("嘻嘻"), uiFont(80, true), QPointF(0, 0));
            crayon(t, QColor(50, 120, 230), 4);
        });
    };
    return d;
}

// Both ears come from one local function; the band is painted last to hide their lower edges.
AccessoryDesign catEars()
{
    return {QStringLiteral("猫耳"), [](QPainter &p, double phase) {
                // Now and then an ear twitches.
                const double twitch = phase > 0.5 && phase < 0.8 ? 12.0 * std::sin((phase - 0.5) / 0.3 * kTau / 2) : 0.0;
                auto ear = [&](double x, double side, double extra) {
                    p.save();
                    p.translate(x, 110);
                    // The origin is at the middle of the ear's base, so the ear pivots there. The
                    // left ear leans out by 14 degrees and up to 26 in a twitch; the right one
                    // stays at 14.
                    p.rotate(side * (14 + extra));
                    QPainterPath outer;
                    outer.moveTo(-34, 0);
                    outer.quadTo(-20, -70, 0, -86);
                    outer.quadTo(20, -70, 34, 0);
                    outer.closeSubpath();
                    fillShaded(p, outer, QColor(70, 60, 70), 0.25, 0.3);
                    QPainterPath inner;
                    inner.moveTo(-20, -6);
                    inner.quadTo(-12, -52, 0, -64);
                    inner.quadTo(12, -52, 20, -6);
                    inner.closeSubpath();
                    p.fillPath(inner, QColor(255, 170, 190));
                    p.restore();
                };
                ear(48, -1, twitch);
                ear(112, 1, 0);
                p.fillPath(roundedRectPath(QRectF(14, 106, 132, 16), 8), QColor(247, 37, 133));
            }};
}

// The cheeks breathe through their alpha alone, between 100 and 200, while the short slanted lines
// over them stay constant.
AccessoryDesign blush()
{
    return {QStringLiteral("腮红"), [](QPainter &p, double phase) {
                const double glowing = 0.75 + 0.25 * wave(phase);
                for (double x : {36.0, 124.0}) {
                    QRadialGradient g(QPointF(x, 90), 34);
                    g.setColorAt(0, QColor(255, 90, 130, int(200 * glowing)));
                    // Same colour with alpha 0, so the blush thins out without shifting to another
                    // tint.
                    g.setColorAt(1, QColor(255, 90, 130, 0));
                    p.setPen(Qt::NoPen);
                    p.setBrush(g);
                    p.drawEllipse(QPointF(x, 90), 34, 24);
                    p.setPen(QPen(QColor(230, 60, 100, 200), 3, Qt::SolidLine, Qt::RoundCap));
                    for (int k = -1; k <= 1; ++k)
                        p.drawLine(QPointF(x - 10 + k * 12, 82), QPointF(x - 16 + k * 12, 98));
                }
                twinkle(p, QPointF(80, 50), 14, 0.5 + 0.5 * wave(phase, 0.5));
            }};
}

// The drop falls on the right while three fixed lines stand on the left.
AccessoryDesign sweatDrop()
{
    return {QStringLiteral("汗滴"), [](QPainter &p, double phase) {
                const double t = cycle(phase);
                // Squaring t makes the fall speed up: y goes from 30 to 52.5 in the first half and
                // on to 120 in the second.
                const QPointF c(100, 30 + 90 * t * t);
                const QPainterPath drop = dropPath(c, 44 - 8 * t, 64 - 6 * t);
                withShadow(p, QRectF(60, 0, 90, 160), [&](QPainter &q) {
                    // The gradient is tied to c, so the light top and dark bottom travel with the
                    // drop.
                    q.fillPath(drop, vertical(c.y() - 32, c.y() + 32, {QColor(200, 240, 255), QColor(80, 180, 240)}));
                    q.setPen(QPen(QColor(40, 120, 200), 3));
                    q.drawPath(drop);
                    q.setPen(Qt::NoPen);
                    q.setBrush(QColor(255, 255, 255, 220));
                    q.drawEllipse(c + QPointF(-8, 4), 6, 9);
                }, QPointF(0, 2), 2);
                // Three nervous lines.
                p.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap));
                for (int k = 0; k < 3; ++k)
                    p.drawLine(QPointF(26 + k * 14, 40 + k * 4), QPointF(20 + k * 14, 70 + k * 4));
            }};
}

} // namespace

// The theme's only entry point. The builders run here once; their callbacks carry what they need
// by value and paint later.
ThemeDesign cartoonTheme()
{
    ThemeDesign t;
    t.name = QStringLiteral("小2B主题");
    t.light = QColor(255, 236, 110);
    t.dark = QColor(255, 160, 40);
    t.frames = {comic(), googly(), rainbowFrame(), bubbles(), doodle()};
    t.accessories = {catEars(), blush(), sweatDrop()};
    t.music = themeMusic(3);
    return t;
}

} // namespace themegen
