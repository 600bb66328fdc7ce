// 电影主题: dark cinema, film strips, clapperboards, spotlights and marquee lights.

#include "tools/art/Canvas.h"
#include "tools/art/Motifs.h"
#include "tools/art/Shapes.h"
#include "tools/themegen/FrameKit.h"

#include <cmath>

namespace themegen {

using namespace art;

namespace {

const QColor kNight(18, 18, 26);
const QColor kCharcoal(44, 42, 56);
const QColor kGold(232, 184, 76);
const QColor kRed(180, 30, 42);

// Paints the opaque backdrop first and then a translucent glow over its upper part; in the other
// order the backdrop would hide the glow. The glow is centred at y 120 with a radius of 420, so it
// has faded to nothing by y 540.
void cinemaBackdrop(QPainter &p, const QColor &glowColor)
{
    radialBackdrop(p, kCharcoal, kNight, QPointF(kFaceX, 300));
    QRadialGradient g(QPointF(kFaceX, 120), 420);
    g.setColorAt(0, alpha(glowColor, 90));
    g.setColorAt(1, alpha(glowColor, 0));
    p.fillRect(QRectF(0, 0, kFrameWidth, kFrameHeight), g);
}

// Draws the letters twice from one outline: a wide soft stroke as the halo, then a thin pale
// outline with a near-white fill. flicker belongs in 0..1 because it scales alpha: at 0.55 the
// halo stroke drops from 230 to 126 and the fill from 255 to 209, while the thin outline keeps its
// strength.
void neonText(QPainter &p, const QString &text, QPointF centre, double size, const QColor &color, double flicker)
{
    const QPainterPath path = textPath(text, uiFont(size, true), centre);
    glow(p, path.boundingRect(), [&](QPainter &q) {
        q.setPen(QPen(alpha(color, int(230 * flicker)), size * 0.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        q.drawPath(path);
    }, size * 0.22);
    p.save();
    p.setPen(QPen(lighter(color, 0.5), size * 0.05, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(alpha(lighter(color, 0.85), int(255 * (0.6 + 0.4 * flicker))));
    p.drawPath(path);
    p.restore();
}

// Strokes the path with a light-dark-light-dark gradient running corner to corner of its bounding
// box, which reads as metal. The pen is centred on the path, so half of the width falls inside the
// opening.
void silverRim(QPainter &p, const QPainterPath &path, double width)
{
    const QRectF b = path.boundingRect();
    QLinearGradient g(b.topLeft(), b.bottomRight());
    g.setColorAt(0, QColor(250, 250, 255));
    g.setColorAt(0.4, QColor(150, 150, 165));
    g.setColorAt(0.6, QColor(230, 230, 240));
    g.setColorAt(1, QColor(110, 110, 125));
    p.save();
    p.setPen(QPen(QBrush(g), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.restore();
}

FrameDesign filmReel()
{
    FrameDesign d;
    d.name = QStringLiteral("胶片");
    d.opening = roundedOpening(380, 500, 18);
    d.background = [](QPainter &p) { cinemaBackdrop(p, QColor(120, 110, 170)); };
    // The path is copied into the lambda because d is local to this function, while the rim is
    // painted after it has returned.
    d.rim = [path = d.opening](QPainter &p) {
        colorRim(p, path, 26, QColor(28, 28, 32), QColor(0, 0, 0));
        silverRim(p, path, 6);
    };
    d.front = [](QPainter &p, double phase) {
        // One loop moves the strips by one whole frame of film (four holes).
        const double period = 108 * 0.24 * 4;
        // The left offset grows from 0 while the right one shrinks from a full period, so the two
        // strips run opposite ways. The period is 108 * 0.24 * 4 = 103.68, or 8.64 a picture. Both
        // strips reach 20 beyond the top and bottom of the picture, which keeps their ends out of
        // sight.
        filmStrip(p, QRectF(12, -20, 108, kFrameHeight + 40), phase * period, true);
        filmStrip(p, QRectF(kFrameWidth - 120, -20, 108, kFrameHeight + 40), (1.0 - phase) * period, true);
        // The period follows this strip's own thickness, 92 * 0.24 * 4 = 88.32, so the 92 in the
        // rectangle and the one in the offset must change together.
        filmStrip(p, QRectF(-20, 780, kFrameWidth + 40, 92), phase * 92 * 0.24 * 4, false);
        neonText(p, QStringLiteral("MIRAVELT"), QPointF(kFaceX, 98), 50, kGold, 1.0);
        drawText(p, QRectF(0, 880, kFrameWidth, 60), QStringLiteral("—  主演：你  —"), uiFont(34, true), QColor(236, 226, 200),
                 Qt::AlignCenter, QColor(0, 0, 0, 160));
    };
    return d;
}

FrameDesign clapperboard()
{
    FrameDesign d;
    d.name = QStringLiteral("场记板");
    d.opening = ovalOpening(370, 460);
    // renderFrame paints the background once and copies it for each picture, so these stars stand
    // still through the loop.
    d.background = [](QPainter &p) {
        cinemaBackdrop(p, QColor(255, 220, 160));
        Rng rng(12);
        for (int i = 0; i < 14; ++i)
            goldStar(p, QPointF(rng.range(20, 620), rng.range(20, 940)), rng.range(6, 12), rng.range(0, 72));
    };
    d.rim = [path = d.opening](QPainter &p) {
        colorRim(p, path, 24, QColor(30, 30, 36), QColor(0, 0, 0));
        goldRim(p, path, 8);
    };
    d.front = [](QPainter &p, double phase) {
        // The stick opens slowly and snaps shut at the end of the loop.
        const double t = cycle(phase);
        // A quarter sine raises the angle from 0 to 28 degrees by t = 0.8, then a straight line
        // brings it back to 0 at t = 1. Picture 9 (t = 0.75) is at about 27.9, picture 10 at 23.3,
        // picture 11 at 11.7, and picture 0 is shut again.
        const double open = t < 0.8 ? 28 * std::sin(t / 0.8 * kTau / 4) : 28 * (1.0 - (t - 0.8) / 0.2);
        p.save();
        p.translate(kFaceX, 812);
        p.rotate(-6);
        // The shadow area is larger than the board itself, with 40 extra above it as room for the
        // raised stick.
        withShadow(p, QRectF(-170, -150, 340, 260), [&](QPainter &q) { clapper(q, QRectF(-150, -110, 300, 210), open); },
                   QPointF(0, 8), 8, QColor(0, 0, 0, 160));
        p.restore();
        // With twelve pictures t moves in steps of 1/12, so the burst shows on pictures 0 and 1,
        // just after the stick has shut.
        if (t < 0.12 || t > 0.95)
            comicBurst(p, QPointF(520, 690), 70, QColor(255, 210, 60), QStringLiteral("开拍!"), 1.0);
        // i % 2 picks the column and the integer division i / 2 the row, giving two stars at y 140
        // and two at y 340. The quarter-loop offsets keep them from twinkling together.
        for (int i = 0; i < 4; ++i)
            twinkle(p, QPointF(i % 2 ? 560 : 80, 140 + 200 * (i / 2)), 18, 0.5 + 0.5 * wave(phase, i * 0.25));
    };
    return d;
}

FrameDesign spotlights()
{
    FrameDesign d;
    d.name = QStringLiteral("聚光灯");
    d.opening = ovalOpening(380, 480);
    d.background = [](QPainter &p) { cinemaBackdrop(p, QColor(200, 60, 80)); };
    // The beams are painted before the opening is cut, so they pass behind the face. Plus mode
    // adds their light to the backdrop and to each other, making them brighter where they cross.
    d.behind = [](QPainter &p, double phase) {
        p.save();
        p.setCompositionMode(QPainter::CompositionMode_Plus);
        for (int side = 0; side < 2; ++side) {
            const QPointF origin(side ? 600 : 40, 960);
            // The -90 here and the +90 in the rotate call cancel out, so the beam turns by 22 + 14
            // * wave degrees from upright, clockwise on the left and anticlockwise on the right.
            // Both therefore lean inwards, half a loop apart.
            const double angle = (side ? -1 : 1) * (22 + 14 * wave(phase, side * 0.5)) - 90;
            p.save();
            p.translate(origin);
            p.rotate(angle + 90);
            QPainterPath beam;
            beam.moveTo(-10, 0);
            beam.lineTo(-130, -1100);
            beam.lineTo(130, -1100);
            beam.lineTo(10, 0);
            beam.closeSubpath();
            // The light reaches zero alpha exactly at the far end of the beam, so its cut-off edge
            // does not show.
            QLinearGradient g(0, 0, 0, -1100);
            g.setColorAt(0, QColor(255, 244, 210, 150));
            g.setColorAt(1, QColor(255, 244, 210, 0));
            p.fillPath(beam, g);
            p.restore();
        }
        p.restore();
    };
    d.rim = [path = d.opening](QPainter &p) { goldRim(p, path, 14); };
    d.front = [](QPainter &p, double phase) {
        curtain(p, QRectF(-10, 0, 150, kFrameHeight), true, 0.04 * wave(phase));
        curtain(p, QRectF(kFrameWidth - 140, 0, 150, kFrameHeight), false, 0.04 * wave(phase, 0.5));
        // Valance across the top.
        QPainterPath valance;
        valance.moveTo(0, 0);
        valance.lineTo(kFrameWidth, 0);
        valance.lineTo(kFrameWidth, 70);
        // Scallops run from right to left, continuing from the right edge: i = 7 goes from x 640
        // to 560 and i = 0 ends at x 0, ready to close up the left side. The control point at y
        // 120 pulls each curve down to y 95 at its middle.
        for (int i = 8; i >= 0; --i)
            valance.quadTo(i * 80 + 40, 120, i * 80, 70);
        valance.closeSubpath();
        p.fillPath(valance, vertical(0, 120, {QColor(120, 8, 22), QColor(170, 20, 36)}));
        p.setPen(QPen(kGold, 6));
        p.drawLine(QPointF(0, 66), QPointF(kFrameWidth, 66));
        drawText(p, QRectF(0, 760, kFrameWidth, 80), QStringLiteral("闪耀登场"), uiFont(64, true), QColor(255, 228, 150),
                 Qt::AlignCenter, QColor(0, 0, 0, 180));
    };
    return d;
}

FrameDesign marquee()
{
    FrameDesign d;
    d.name = QStringLiteral("霓虹");
    d.opening = roundedOpening(360, 470, 36);
    d.background = [](QPainter &p) {
        cinemaBackdrop(p, QColor(255, 80, 160));
        // Sign board around the picture.
        const QRectF board(60, 100, 520, 760);
        withShadow(p, board, [&](QPainter &q) {
            q.fillPath(roundedRectPath(board, 40), vertical(board.top(), board.bottom(), {QColor(120, 20, 40), QColor(60, 8, 24)}));
        }, QPointF(0, 10), 14, QColor(0, 0, 0, 180));
        p.setPen(QPen(kGold, 6));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(board.adjusted(10, 10, -10, -10), 32, 32);
    };
    d.rim = [path = d.opening](QPainter &p) {
        colorRim(p, path, 40, QColor(40, 10, 20), QColor(0, 0, 0));
        goldRim(p, path, 8);
    };
    d.front = [](QPainter &p, double phase) {
        // Turns the phase back into the picture number, 0..11. Rounding matters because k / 12.0 *
        // 12 can land just under k, and plain truncation would then repeat a picture.
        const int step = int(std::lround(phase * kFramePictures));
        // Chasing lights: every third bulb lit, the pattern moving one bulb a picture.
        const QPainterPath track = roundedRectPath(QRectF(80, 120, 480, 720), 30);
        // At step 0 bulbs 0, 3, 6 are lit, at step 1 bulbs 2, 5, 8, so the light runs towards
        // lower indexes. Both the 48 bulbs and the 12 pictures must stay multiples of 3, or the
        // pattern would break where the track closes or where the loop restarts.
        alongPath(track, 48, 0, [&](QPointF pt, double, int i) { bulb(p, pt, 9, (i + step) % 3 == 0); });
        // Dims the sign on pictures 3 and 9, two evenly spaced blinks in a loop.
        const double flicker = (step % 6 == 3) ? 0.55 : 1.0;
        neonText(p, QStringLiteral("正在上映"), QPointF(kFaceX, 770), 62, QColor(255, 70, 170), flicker);
        neonText(p, QStringLiteral("NOW SHOWING"), QPointF(kFaceX, 920), 36, QColor(80, 220, 255), 1.0);
    };
    return d;
}

FrameDesign redCarpet()
{
    FrameDesign d;
    d.name = QStringLiteral("红毯");
    d.opening = ovalOpening(360, 450);
    d.background = [](QPainter &p) {
        verticalBackdrop(p, {QColor(20, 18, 40), QColor(50, 30, 70), QColor(30, 20, 40)});
        // The carpet runs towards the viewer.
        QPainterPath carpet;
        // The far end starts at y 640, just under the opening, whose lowest point is 420 + 225 -
        // 10 = 635. The width grows from 140 to 480 to give the depth.
        carpet.moveTo(250, 640);
        carpet.lineTo(390, 640);
        carpet.lineTo(560, 960);
        carpet.lineTo(80, 960);
        carpet.closeSubpath();
        p.fillPath(carpet, vertical(640, 960, {QColor(150, 16, 30), QColor(210, 30, 44)}));
        p.setPen(QPen(kGold, 4));
        p.drawLine(QPointF(250, 640), QPointF(80, 960));
        p.drawLine(QPointF(390, 640), QPointF(560, 960));
    };
    d.behind = [](QPainter &p, double phase) {
        // Photographers' flashes, a few per picture, never the same two pictures running.
        const int step = int(std::lround(phase * kFramePictures));
        // The seed changes with the picture number; one fixed seed would put the same flashes in
        // all the pictures.
        Rng rng(100 + unsigned(step));
        for (int i = 0; i < 4; ++i) {
            const bool left = rng.next() < 0.5;
            // The opening spans x 140..500, so these two ranges keep the flash centres in the
            // margins beside it.
            const QPointF c(left ? rng.range(20, 140) : rng.range(500, 620), rng.range(80, 700));
            cameraFlash(p, c, rng.range(50, 90), rng.range(0.6, 1.0));
        }
    };
    d.rim = [path = d.opening](QPainter &p) {
        colorRim(p, path, 20, QColor(30, 24, 40), QColor(0, 0, 0));
        goldRim(p, path, 10);
    };
    d.front = [](QPainter &p, double phase) {
        // Gold posts with velvet ropes.
        for (int side = 0; side < 2; ++side) {
            // x0 is the inner, far post and x1 the outer, near one. The near post stands lower and
            // taller (base 860, height 130, against 700 and 90) to give perspective.
            const double x0 = side ? 470 : 170;
            const double x1 = side ? 600 : 40;
            for (double x : {x0, x1}) {
                // Comparing doubles with == is exact here, since x is a plain copy of x0 or x1.
                const double y = x == x0 ? 700 : 860;
                const double h = x == x0 ? 90 : 130;
                fillGold(p, roundedRectPath(QRectF(x - 6, y - h, 12, h), 4));
                fillGold(p, ellipsePath(QRectF(x - 13, y - h - 22, 26, 26)));
                fillGold(p, ellipsePath(QRectF(x - 24, y - 8, 48, 16)));
            }
            QPainterPath rope;
            // The rope's ends lie 16 below the tops of the rods: 700 - 90 + 16 = 626 and 860 - 130
            // + 16 = 746. They are written out as numbers, so they must follow any change to the
            // posts. The middle control point alone sways.
            rope.moveTo(x0, 626);
            rope.quadTo((x0 + x1) / 2, 740 + 8 * wave(phase, side * 0.5), x1, 746);
            p.setPen(QPen(QColor(150, 10, 30), 12, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawPath(rope);
        }
        goldStar(p, QPointF(kFaceX, 860), 44, 6 * wave(phase));
        drawText(p, QRectF(0, 900, kFrameWidth, 56), QStringLiteral("星光大道"), uiFont(40, true), QColor(255, 230, 160),
                 Qt::AlignCenter, QColor(0, 0, 0, 180));
    };
    return d;
}

AccessoryDesign sunglasses()
{
    return {QStringLiteral("墨镜"), [](QPainter &p, double phase) {
                p.save();
                p.translate(80, 82);
                p.rotate(3 * wave(phase));
                // Both lenses share one path, which serves for the fill, the outline and later the
                // clip of the glint.
                QPainterPath lenses;
                lenses.addRoundedRect(QRectF(-74, -24, 66, 48), 18, 22);
                lenses.addRoundedRect(QRectF(8, -24, 66, 48), 18, 22);
                withShadow(p, QRectF(-78, -30, 156, 60), [&](QPainter &q) {
                    q.fillPath(lenses, vertical(-24, 24, {QColor(60, 60, 80), QColor(10, 10, 16)}));
                    q.setPen(QPen(QColor(20, 20, 24), 5));
                    q.setBrush(Qt::NoBrush);
                    q.drawPath(lenses);
                    // The bridge over the nose. drawArc takes sixteenths of a degree, hence the
                    // factor 16: it starts at 20 degrees and spans 140.
                    q.drawArc(QRectF(-12, -16, 24, 20), 20 * 16, 140 * 16);
                }, QPointF(0, 3), 3);
                // A glint sweeps across the lenses.
                p.setClipPath(lenses);
                // The band covers x - 30 to x + 22. At -110 it ends at -88, left of the lenses,
                // which begin at -74; at 110 it would start at 80, past their right edge at 74.
                // The jump back to the start is therefore hidden.
                const double x = -110 + 220 * cycle(phase);
                QPolygonF band;
                band << QPointF(x, -30) << QPointF(x + 22, -30) << QPointF(x - 8, 30) << QPointF(x - 30, 30);
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(255, 255, 255, 150));
                p.drawPolygon(band);
                p.restore();
            }};
}

AccessoryDesign topHat()
{
    return {QStringLiteral("礼帽"), [](QPainter &p, double phase) {
                p.save();
                // Puts the origin at the brim, so the hat rocks about its base.
                p.translate(80, 120);
                p.rotate(8 * wave(phase));
                withShadow(p, QRectF(-70, -110, 140, 130), [&](QPainter &q) {
                    const QRectF crown(-40, -100, 80, 90);
                    q.fillPath(roundedRectPath(crown, 8), horizontal(-40, 40, {QColor(20, 20, 26), QColor(70, 70, 86), QColor(16, 16, 20)}));
                    q.fillRect(QRectF(-40, -36, 80, 16), kRed);
                    // The brim comes last to cover the lower end of the crown; its top edge at -20
                    // meets the bottom of the red band.
                    q.fillPath(ellipsePath(QRectF(-68, -20, 136, 28)), horizontal(-68, 68, {QColor(16, 16, 20), QColor(60, 60, 74), QColor(16, 16, 20)}));
                }, QPointF(0, 3), 3);
                p.restore();
                // Drawn after the restore, so the sparkle stays in place while the hat tilts.
                twinkle(p, QPointF(124, 36), 12, 0.5 + 0.5 * wave(phase, 0.25));
            }};
}

AccessoryDesign moustache()
{
    return {QStringLiteral("小胡子"), [](QPainter &p, double phase) {
                const double curl = 10 * wave(phase);
                // side is -1 or 1 and mirrors the shape about x = 80: the outer point 80 + side *
                // 62 becomes 18 or 142. The curl is subtracted from y near the tips alone, so they
                // rise and fall while the points on the centre line stay fixed and the halves keep
                // meeting.
                auto half = [&](double side) {
                    QPainterPath m;
                    m.moveTo(80, 78);
                    m.cubicTo(80 + side * 20, 60, 80 + side * 50, 66, 80 + side * 62, 82 - curl);
                    m.cubicTo(80 + side * 72, 70 - curl, 80 + side * 76, 60 - curl, 80 + side * 66, 56 - curl);
                    m.cubicTo(80 + side * 80, 62 - curl, 80 + side * 80, 96, 80 + side * 52, 98);
                    m.cubicTo(80 + side * 30, 100, 80 + side * 10, 92, 80, 86);
                    m.closeSubpath();
                    return m;
                };
                // Merged into one outline so that the shading treats the moustache as a single
                // shape.
                QPainterPath both = half(-1).united(half(1));
                withShadow(p, QRectF(0, 40, 160, 80), [&](QPainter &q) {
                    fillShaded(q, both, QColor(60, 36, 24), 0.25, 0.3);
                }, QPointF(0, 3), 3);
            }};
}

} // namespace

ThemeDesign filmTheme()
{
    ThemeDesign t;
    t.name = QStringLiteral("电影主题");
    t.light = QColor(84, 80, 104);
    t.dark = QColor(20, 20, 28);
    // These calls build the designs and store their paint functions; the painting itself happens
    // when a design is rendered.
    t.frames = {filmReel(), clapperboard(), spotlights(), marquee(), redCarpet()};
    t.accessories = {sunglasses(), topHat(), moustache()};
    // The index must be this theme's place in the music list, counted from 0.
    t.music = themeMusic(2);
    return t;
}

} // namespace themegen
