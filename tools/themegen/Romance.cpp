// 浪漫主题: pinks and roses, rising hearts, starlight and lace.

#include "tools/art/Canvas.h"
#include "tools/art/Motifs.h"
#include "tools/art/Shapes.h"
#include "tools/themegen/FrameKit.h"

#include <cmath>

namespace themegen {

using namespace art;

namespace {

const QColor kPink(255, 138, 176);
const QColor kRose(226, 54, 104);
const QColor kBlush(255, 214, 226);
const QColor kLavender(196, 164, 236);

// Turns the text into an outline path, so that rim and letters share one shape, and draws both
// inside withShadow to give them a common shadow.
void scriptText(QPainter &p, const QString &text, QPointF centre, double size, const QColor &color)
{
    const QPainterPath path = textPath(text, uiFont(size, true), centre);
    withShadow(p, path.boundingRect(), [&](QPainter &q) {
        // The pen straddles the outline and the fill then covers its inner half, so only half the
        // width shows: at size 50 the pen is 6 wide and a rim of 3 remains. Filling first would
        // let the white eat into the letters.
        q.setPen(QPen(QColor(255, 255, 255, 230), size * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        q.drawPath(path);
        q.fillPath(path, color);
    }, QPointF(0, 3), 4, QColor(150, 30, 70, 110));
}

// Scatters soft discs of light whose places, radii and strengths come from the seeded Rng. Radii
// run from 30% of maxRadius up to it, so 60 gives 18 to 60.
void bokeh(QPainter &p, unsigned seed, int count, const QColor &color, double maxRadius)
{
    Rng rng(seed);
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const QPointF c(rng.range(0, kFrameWidth), rng.range(0, kFrameHeight));
        const double r = rng.range(maxRadius * 0.3, maxRadius);
        QRadialGradient g(c, r);
        // Opacity falls slowly as far as 80% of the radius and then to zero at the rim, so the
        // ellipse drawn below shows no hard edge.
        g.setColorAt(0, alpha(color, int(rng.range(40, 90))));
        g.setColorAt(0.8, alpha(color, int(rng.range(20, 50))));
        g.setColorAt(1, alpha(color, 0));
        p.setBrush(g);
        p.drawEllipse(c, r, r);
    }
    p.restore();
}

// Hearts float up the sides, each starting again at the bottom: whole cycles per loop.
void risingHearts(QPainter &p, double phase, int count, double minSize, double maxSize, unsigned seed, bool avoidCentre)
{
    // Starting from the same seed on each call gives a heart the same column, size and offset in
    // each picture, so phase alone moves it. A draw that depended on phase would make the hearts
    // jump about.
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        double x = rng.range(20, kFrameWidth - 20);
        // Hearts in the middle band are shifted by 130 towards the nearer side of kFaceX: on its
        // left, an x of 160 becomes 30.
        if (avoidCentre && x > 150 && x < 490)
            x = x < kFaceX ? x - 130 : x + 130;
        const double size = rng.range(minSize, maxSize);
        const double offset = rng.next();
        const double t = cycle(phase, offset);
        // Runs from one size below the bottom edge at t = 0 to one size above the top at t = 1. A
        // heart of size 40 goes from kFrameHeight + 40 to -40, so its restart happens out of
        // sight.
        const double y = kFrameHeight + size - t * (kFrameHeight + 2 * size);
        const double sway = 14 * wave(t * 2, offset);
        static const QColor tones[] = {QColor(255, 92, 140), QColor(255, 150, 186), QColor(236, 60, 110), QColor(255, 196, 214)};
        glossyHeart(p, QPointF(x + sway, y), size, tones[i % 4]);
    }
}

// Only behind and front are given the phase, so whatever moves has to be drawn there; background
// and rim are the same for the whole loop. The other frames here follow the same split.
FrameDesign heartbeat()
{
    FrameDesign d;
    d.name = QStringLiteral("心动");
    d.opening = heartOpening(520);
    d.background = [](QPainter &p) {
        radialBackdrop(p, QColor(255, 226, 236), QColor(250, 120, 164));
        bokeh(p, 11, 26, Qt::white, 60);
    };
    d.behind = [](QPainter &p, double phase) { risingHearts(p, phase, 22, 24, 60, 3, false); };
    // The closure keeps its own copy of the opening, because d is local to this function and a
    // reference to it would dangle once the design is returned. The wide pale band goes first so
    // that the narrow rose one stays visible on top.
    d.rim = [path = d.opening](QPainter &p) {
        colorRim(p, path, 26, QColor(255, 255, 255), QColor(255, 170, 196));
        colorRim(p, path, 10, kRose, darker(kRose, 0.2));
    };
    d.front = [](QPainter &p, double phase) {
        // The heart beats: two quick pulses per loop.
        const double beat = std::pow(std::max(0.0, wave(phase * 2)), 6);
        withShadow(p, QRectF(230, 730, 180, 160), [&](QPainter &q) {
            // Negative wave values are cut to 0, so the heart rests between beats, and the sixth
            // power sharpens the rest: 0.5 becomes about 0.016 while 1 stays 1. The size thus goes
            // from 96 to about 107.5, well within the rectangle given to withShadow.
            glossyHeart(q, QPointF(320, 812), 96 * (1.0 + 0.12 * beat), kRose);
        }, QPointF(0, 5), 6, QColor(150, 20, 60, 100));
        scriptText(p, QStringLiteral("怦然心动"), QPointF(320, 912), 46, kRose);
        risingHearts(p, phase, 8, 18, 30, 9, true);
    };
    return d;
}

FrameDesign roses()
{
    FrameDesign d;
    d.name = QStringLiteral("玫瑰");
    d.opening = ovalOpening(390, 490);
    d.background = [](QPainter &p) {
        verticalBackdrop(p, {QColor(255, 236, 240), QColor(255, 196, 212), QColor(240, 130, 160)});
        bokeh(p, 21, 18, QColor(255, 255, 255), 70);
    };
    d.rim = [path = d.opening](QPainter &p) {
        colorRim(p, path, 18, QColor(255, 250, 252), QColor(236, 160, 186));
        goldRim(p, path, 6);
    };
    // Painted from back to front: leaves, blooms, petals, then the caption, which therefore stays
    // readable when a petal passes.
    d.front = [](QPainter &p, double phase) {
        // Rose clusters in two corners with leaves.
        struct Bloom { QPointF c; double r; QColor color; };
        const Bloom blooms[] = {{{90, 120}, 62, QColor(220, 40, 80)},   {{190, 60}, 44, QColor(240, 90, 130)},
                                {{40, 230}, 40, QColor(250, 140, 170)}, {{560, 810}, 64, QColor(220, 40, 80)},
                                {{450, 890}, 48, QColor(240, 90, 130)}, {{610, 690}, 42, QColor(250, 140, 170)}};
        const QPointF leaves[] = {{150, 150}, {30, 120}, {120, 40}, {500, 800}, {600, 880}, {540, 740}};
        // The bound must match the six entries in leaves. Steps of 61 degrees from 20 (20, 81, 142
        // and so on up to 325) keep the leaves from all pointing the same way.
        for (int i = 0; i < 6; ++i)
            leaf(p, leaves[i], 70, i * 61.0 + 20, QColor(92, 160, 90));
        // The shadow rectangle reaches 1.2 radii from the centre on each side, so a bloom of
        // radius 62 gets a square of 148.8 and keeps a margin around its petals.
        for (const Bloom &b : blooms)
            withShadow(p, QRectF(b.c.x() - b.r * 1.2, b.c.y() - b.r * 1.2, b.r * 2.4, b.r * 2.4),
                       [&](QPainter &q) { rose(q, b.c, b.r, b.color); }, QPointF(0, 4), 5, QColor(120, 10, 40, 100));
        // Petals drift down and turn, each one through the whole picture once per loop.
        Rng rng(4);
        // The Rng is created anew for each picture and each petal takes its draws in a fixed
        // order: offset, column, size. Adding or moving a draw changes all the petals after it.
        for (int i = 0; i < 12; ++i) {
            const double offset = rng.next();
            const double t = cycle(phase, offset);
            double x = rng.range(40, 600) + 40 * wave(t * 2, offset);
            if (x > 170 && x < 470)
                x = x < kFaceX ? x - 120 : x + 120;
            // The fall runs from y = -30 to 990. The turn adds exactly 360 degrees over it, so a
            // petal ends at the angle it began with; odd petals turn one way and even ones the
            // other.
            petal(p, QPointF(x, -30 + t * 1020), rng.range(18, 30), 360 * t * (i % 2 ? 1 : -1) + offset * 180,
                  QColor(236, 70, 110));
        }
        scriptText(p, QStringLiteral("玫瑰之约"), QPointF(230, 760), 44, kRose);
    };
    return d;
}

FrameDesign starlight()
{
    FrameDesign d;
    d.name = QStringLiteral("星光");
    d.opening = circleOpening(215);
    d.background = [](QPainter &p) {
        verticalBackdrop(p, {QColor(60, 40, 110), QColor(130, 80, 170), QColor(236, 140, 190)});
        bokeh(p, 31, 30, kLavender, 50);
        // Crescent moon.
        QPainterPath moon = ellipsePath(QRectF(470, 60, 120, 120)).subtracted(ellipsePath(QRectF(500, 46, 120, 120)));
        // The moon is what remains of a circle after an equal one, moved 30 right and 14 up, is
        // cut away, so its lit side faces lower left. The glow comes before the solid fill, which
        // keeps the crescent's edge crisp.
        glow(p, moon.boundingRect(), [&](QPainter &q) { q.fillPath(moon, QColor(255, 246, 200, 200)); }, 14);
        p.fillPath(moon, QColor(255, 248, 214));
    };
    d.behind = [](QPainter &p, double phase) {
        Rng rng(8);
        for (int i = 0; i < 40; ++i) {
            const QPointF c(rng.range(10, 630), rng.range(10, 950));
            // 0.5 + 0.5 * wave maps -1..1 to a strength of 0..1, and the random shift keeps the
            // stars from all blinking together.
            twinkle(p, c, rng.range(6, 16), 0.5 + 0.5 * wave(phase, rng.next()), QColor(255, 240, 255));
        }
    };
    d.rim = [path = d.opening](QPainter &p) {
        colorRim(p, path, 22, QColor(250, 236, 255), QColor(190, 150, 230));
        goldRim(p, path, 6);
    };
    d.front = [path = d.opening](QPainter &p, double phase) {
        // Sparkles travel round the rim.
        alongPath(path, 6, phase / 6.0, [&](QPointF pt, double, int i) {
            twinkle(p, pt, 22 - 2 * (i % 3), 0.9, QColor(255, 244, 255));
        });
        scriptText(p, QStringLiteral("星光与你"), QPointF(320, 770), 52, QColor(150, 90, 200));
        // Five hearts at x = 120 to 520. Shifts of 0.2 spread them evenly over one cycle, so the
        // bobbing passes along the row like a wave.
        for (int i = 0; i < 5; ++i)
            glossyHeart(p, QPointF(120 + 100 * i, 860 + 14 * wave(phase, i * 0.2)), 30, i % 2 ? kPink : kRose);
    };
    return d;
}

FrameDesign balloons()
{
    FrameDesign d;
    d.name = QStringLiteral("气球");
    d.opening = roundedOpening(380, 470, 60);
    d.background = [](QPainter &p) {
        verticalBackdrop(p, {QColor(196, 230, 255), QColor(255, 222, 236), QColor(255, 196, 214)});
        softCloud(p, QRectF(30, 60, 200, 90), 200);
        softCloud(p, QRectF(420, 120, 190, 80), 180);
        softCloud(p, QRectF(360, 820, 260, 110), 220);
    };
    d.rim = [path = d.opening](QPainter &p) {
        colorRim(p, path, 20, QColor(255, 255, 255), QColor(255, 180, 200));
        // The bow is placed from the bounds of the opening, so it stays on the top edge if the
        // opening changes size.
        const QRectF box = path.boundingRect();
        ribbonBow(p, QPointF(box.center().x(), box.top() - 4), 150, kRose);
    };
    d.front = [](QPainter &p, double phase) {
        struct Balloon { double x, y, w, off; QColor c; };
        const Balloon left[] = {{70, 230, 96, 0.0, QColor(255, 90, 130)}, {150, 120, 80, 0.3, QColor(255, 170, 196)},
                                {60, 430, 70, 0.6, QColor(236, 60, 100)}};
        const Balloon right[] = {{570, 260, 96, 0.5, QColor(255, 120, 160)}, {500, 110, 76, 0.8, QColor(236, 60, 100)},
                                 {590, 470, 72, 0.15, QColor(255, 190, 210)}};
        // In this list the arrays become plain pointers. Their length is lost, hence the fixed 3
        // below, and comparing with left tells which anchor the strings share.
        for (const auto *set : {left, right}) {
            const double anchorX = set == left ? 110 : 530;
            for (int i = 0; i < 3; ++i) {
                const Balloon &b = set[i];
                // The sideways motion is a quarter cycle away from the vertical one, so a balloon
                // drifts round a small loop, 6 to each side and 12 up and down, instead of sliding
                // along a line.
                const QPointF c(b.x + 6 * wave(phase, b.off + 0.25), b.y + 12 * wave(phase, b.off));
                heartBalloon(p, c, b.w, b.c, QPointF(anchorX, 760));
            }
        }
        // Drawn after the balloons to cover the points where the strings meet. The coordinates
        // repeat the string anchors and have to change with them.
        ribbonBow(p, QPointF(110, 760), 70, QColor(255, 255, 255));
        ribbonBow(p, QPointF(530, 760), 70, QColor(255, 255, 255));
        scriptText(p, QStringLiteral("爱你每一天"), QPointF(320, 800), 48, kRose);
    };
    return d;
}

// Strings equal discs along the path and merges them into one scalloped shape. Neighbours overlap
// when their centres are less than two radii apart.
QPainterPath laceEdge(const QPainterPath &path, int count, double radius)
{
    QPainterPath lace;
    alongPath(path, count, 0, [&](QPointF pt, double, int) { lace.addEllipse(pt, radius, radius); });
    // With the default odd-even rule the overlaps of two discs would become holes. simplified()
    // then drops the inner arcs, so that a pen drawn along the result follows only the merged
    // edge.
    lace.setFillRule(Qt::WindingFill);
    return lace.simplified();
}

FrameDesign lace()
{
    FrameDesign d;
    d.name = QStringLiteral("蕾丝");
    d.opening = ovalOpening(370, 470);
    d.background = [](QPainter &p) {
        radialBackdrop(p, QColor(255, 246, 248), QColor(255, 190, 208));
        // Damask-like pattern of small hearts.
        p.save();
        // Odd rows move right by 38, half the spacing of 76, which staggers the hearts like
        // bricks. Rows run from y = 20 to 982.
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 9; ++x)
                p.fillPath(heartPath(QPointF(x * 76 + (y % 2) * 38, y * 74 + 20), 20), QColor(255, 140, 176, 50));
        p.restore();
    };
    d.rim = [path = d.opening](QPainter &p) {
        const QPainterPath outer = laceEdge(path, 56, 17);
        p.fillPath(outer, QColor(255, 255, 255));
        p.setPen(QPen(QColor(240, 170, 196), 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(outer);
        // Uses the same count and start as the laceEdge call, so a dot sits in the centre of each
        // scallop; change both together.
        alongPath(path, 56, 0, [&](QPointF pt, double, int) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(250, 190, 210));
            p.drawEllipse(pt, 5, 5);
        });
        colorRim(p, path, 12, QColor(255, 236, 242), QColor(236, 150, 180));
        ribbonBow(p, QPointF(kFaceX, path.boundingRect().bottom() + 6), 140, kRose);
    };
    d.front = [path = d.opening](QPainter &p, double phase) {
        // A glint runs round the lace once per loop.
        const QPointF at = path.pointAtPercent(cycle(phase));
        twinkle(p, at, 30, 1.0);
        // Half a cycle apart from the first glint, so the two stay on opposite halves of the path.
        // pointAtPercent accepts only 0 to 1, which is why the phase goes through cycle first.
        twinkle(p, path.pointAtPercent(cycle(phase, 0.5)), 24, 0.8);
        scriptText(p, QStringLiteral("甜蜜时光"), QPointF(320, 820), 50, kRose);
        // i < 2 picks the left side and i % 2 the lower row: (70, 200), (70, 520), (570, 200),
        // (570, 520), each a quarter cycle after the last.
        for (int i = 0; i < 4; ++i)
            twinkle(p, QPointF(i < 2 ? 70 : 570, 200 + 320 * (i % 2)), 16, 0.5 + 0.5 * wave(phase, i * 0.25));
    };
    return d;
}

AccessoryDesign heartAccessory()
{
    return {QStringLiteral("爱心"), [](QPainter &p, double phase) {
                // One beat per loop, with a cube for a softer pulse than in the heartbeat frame.
                // The heart grows from 99 to 114.4, and the sparkle takes the same value, so it
                // vanishes while the heart rests.
                const double beat = std::pow(std::max(0.0, wave(phase)), 3);
                withShadow(p, QRectF(10, 10, 140, 140), [&](QPainter &q) {
                    glossyHeart(q, QPointF(80, 84), 110 * (0.9 + 0.14 * beat), kRose);
                }, QPointF(0, 3), 3);
                twinkle(p, QPointF(126, 40), 14, beat);
            }};
}

AccessoryDesign roseAccessory()
{
    return {QStringLiteral("玫瑰花"), [](QPainter &p, double phase) {
                leaf(p, QPointF(70, 110), 60, 140, QColor(92, 160, 90));
                leaf(p, QPointF(90, 110), 60, 40, QColor(92, 160, 90));
                withShadow(p, QRectF(20, 20, 120, 120), [&](QPainter &q) { rose(q, QPointF(80, 80), 50, QColor(214, 30, 70)); },
                           QPointF(0, 3), 3);
                // The sparkle crosses from x = 30 to 130. Its strength follows half a sine turn, 0
                // at both ends and 1 at x = 80, so the jump back to the left is not seen.
                twinkle(p, QPointF(30 + 100 * cycle(phase), 36), 12, std::sin(kTau / 2 * cycle(phase)));
            }};
}

AccessoryDesign wreathAccessory()
{
    return {QStringLiteral("花环"), [](QPainter &p, double phase) {
                // A flower crown seen from the front: an arc of blossoms.
                for (int i = 0; i < 9; ++i) {
                    // Angles are fractions of a turn and y grows downwards, so 0.75 is the top: i
                    // = 4 gives 0.58 + 0.17 and the point (80, 52). The leaves span 0.58 to 0.92,
                    // slightly beyond the blossoms' 0.6 to 0.9, and show at both ends.
                    const double a = kTau * (0.58 + 0.34 * i / 8.0);
                    const QPointF c(80 + 66 * std::cos(a), 118 + 66 * std::sin(a));
                    leaf(p, c, 26, a * 360 / kTau + 60, QColor(110, 170, 100));
                }
                for (int i = 0; i < 7; ++i) {
                    const double a = kTau * (0.6 + 0.3 * i / 6.0);
                    const QPointF c(80 + 64 * std::cos(a), 118 + 64 * std::sin(a));
                    const QColor tone = i % 2 ? QColor(255, 170, 196) : QColor(255, 240, 246);
                    // The radius swings by 2 around 14, and shifts of i / 7 let the swelling
                    // travel along the crown.
                    plumBlossom(p, c, 14 + 2 * wave(phase, i / 7.0), tone);
                }
                twinkle(p, QPointF(80, 46), 12, 0.5 + 0.5 * wave(phase));
            }};
}

} // namespace

// The name is more than a label: main compares it with the THEME arguments and builds the
// archive's file name and root folder from it.
ThemeDesign romanceTheme()
{
    ThemeDesign t;
    t.name = QStringLiteral("浪漫主题");
    t.light = QColor(255, 214, 228);
    t.dark = QColor(240, 120, 160);
    t.frames = {heartbeat(), roses(), starlight(), balloons(), lace()};
    t.accessories = {heartAccessory(), roseAccessory(), wreathAccessory()};
    t.music = themeMusic(1);
    return t;
}

} // namespace themegen
