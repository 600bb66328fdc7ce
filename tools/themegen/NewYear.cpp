// 新年主题: red and gold, lanterns, fireworks, lucky characters.

#include "tools/art/Canvas.h"
#include "tools/art/Motifs.h"
#include "tools/art/Shapes.h"
#include "tools/themegen/FrameKit.h"

#include <cmath>

namespace themegen {

using namespace art;

namespace {

const QColor kRed(214, 36, 40);
// Also the outline colour of goldText, so a change here affects the lettering as well as the edge
// of the backdrop.
const QColor kDeepRed(120, 10, 18);
const QColor kGold(246, 196, 72);

// Paints the red glow and then a sparse cloud pattern whose small shifts come from the seed. The
// glow is the base layer, so call this first in a background. The lantern and firecracker frames
// pass different seeds to get different scatter.
void redBackdrop(QPainter &p, unsigned seed)
{
    radialBackdrop(p, QColor(232, 56, 50), kDeepRed);
    // Faint gold clouds scattered over the red, like a printed festival paper.
    Rng rng(seed);
    p.save();
    // The opacity turns solid gold clouds into a faint print. It is undone by the restore after
    // the loops, so the caller's own clouds and text stay at full strength.
    p.setOpacity(0.16);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Odd rows move half a column, 75 of 150, so the clouds sit like bricks. For x = 2 and
            // y = 1 the centre is (375, 170) before the random shift of at most 12 and 10.
            const QPointF c(x * 150 + (y % 2) * 75 + rng.range(-12, 12), y * 130 + 40 + rng.range(-10, 10));
            auspiciousCloud(p, c, 90, kGold, QColor(255, 230, 150));
        }
    }
    p.restore();
}

void goldText(QPainter &p, const QString &text, QPointF centre, double size)
{
    const QPainterPath path = textPath(text, uiFont(size, true), centre);
    withShadow(p, path.boundingRect(), [&](QPainter &q) {
        // The outline is stroked before the gold fill, which then covers its inner half. At size
        // 76 the pen is 6.08 wide, so about 3 remains visible around each character. In the other
        // order the stroke would eat into the gold.
        q.setPen(QPen(kDeepRed, size * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        q.drawPath(path);
        fillGold(q, path);
    }, QPointF(0, 4), 5, QColor(60, 0, 0, 150));
}

// Rows of tiled roofs along the bottom, with warm windows.
void rooftops(QPainter &p)
{
    p.save();
    const QColor roof(46, 8, 20);
    const QColor wall(70, 14, 28);
    // The fields are left edge, width and roof height in frame coordinates. Neighbouring houses
    // overlap and are painted in array order, so a later one covers the edge of the one before.
    struct House { double x, w, top; };
    const House houses[] = {{-20, 200, 830}, {150, 170, 858}, {300, 200, 820}, {470, 190, 850}, {600, 120, 834}};
    for (const House &h : houses) {
        // The wall starts 30 below the roof top but keeps the full height to the frame's bottom,
        // so it runs past the lower edge and leaves no gap.
        p.fillRect(QRectF(h.x + 14, h.top + 30, h.w - 28, kFrameHeight - h.top), wall);
        QPainterPath eave;
        eave.moveTo(h.x - 10, h.top + 36);
        // The curved eaves reach 10 beyond the house on both sides while the wall is inset by 14,
        // giving an overhang of 24.
        eave.quadTo(h.x + 10, h.top + 30, h.x + h.w * 0.2, h.top);
        eave.lineTo(h.x + h.w * 0.8, h.top);
        eave.quadTo(h.x + h.w - 10, h.top + 30, h.x + h.w + 10, h.top + 36);
        eave.closeSubpath();
        p.fillPath(eave, roof);
        for (int k = 0; k < 2; ++k) {
            // The windows begin at 0.25 and 0.60 of the width. For the house at x 300 with width
            // 200 they cover 350 to 382 and 420 to 452.
            const QRectF win(h.x + h.w * (0.25 + 0.35 * k), h.top + 56, h.w * 0.16, 40);
            p.fillRect(win, QColor(255, 190, 90));
            // Taking 26 off the height of 40 leaves a lighter strip of 14 at the top of the
            // window.
            p.fillRect(win.adjusted(0, 0, 0, -26), QColor(255, 224, 150));
        }
    }
    p.restore();
}

// Sets up a still red background with a beam, and a front layer where lanterns swing from that
// beam. The lantern anchors at y 48 rely on the gold strip that covers y 40 to 50, so move both
// together.
FrameDesign lanterns()
{
    FrameDesign d;
    d.name = QStringLiteral("灯笼");
    d.opening = ovalOpening();
    d.background = [](QPainter &p) {
        redBackdrop(p, 1);
        // A carved beam along the top that the lanterns hang from.
        p.fillRect(QRectF(0, 0, kFrameWidth, 46), vertical(0, 46, {QColor(150, 20, 24), QColor(96, 8, 14)}));
        fillGold(p, roundedRectPath(QRectF(-10, 40, kFrameWidth + 20, 10), 4));
        auspiciousCloud(p, QPointF(90, 860), 170, kGold, QColor(150, 80, 10));
        auspiciousCloud(p, QPointF(560, 880), 150, kGold, QColor(150, 80, 10));
        goldText(p, QStringLiteral("新春快乐"), QPointF(320, 790), 76);
    };
    // Copies the opening, which must already be assigned, because the callback is kept after d
    // goes out of scope.
    d.rim = [path = d.opening](QPainter &p) {
        colorRim(p, path, 34, QColor(176, 20, 28), QColor(110, 8, 14));
        // The gold line is narrower than the red band and is drawn over it, so red shows at its
        // sides.
        goldRim(p, path, 14);
    };
    d.front = [](QPainter &p, double phase) {
        const double swing = 7.0 * wave(phase);
        // The two large lanterns get opposite angles and mirror each other. The small pair does
        // the same a quarter loop apart, so the four do not swing as one.
        lantern(p, QPointF(92, 48), 120, swing);
        lantern(p, QPointF(548, 48), 120, -swing);
        lantern(p, QPointF(28, 48), 70, 9.0 * wave(phase, 0.25));
        lantern(p, QPointF(612, 48), 70, -9.0 * wave(phase, 0.25));
        // Six positions, matching the loop limit and the divisor below; adding a star means
        // changing all three.
        const QPointF stars[] = {{70, 560}, {580, 600}, {120, 700}, {540, 720}, {40, 420}, {600, 430}};
        for (int i = 0; i < 6; ++i)
            twinkle(p, stars[i], 16, 0.5 + 0.5 * wave(phase, i / 6.0));
    };
    return d;
}

// Combines a still night sky, bursts behind the portrait, a rim set with coins and a still town in
// front. All the movement in this design is in the behind callback.
FrameDesign fireworks()
{
    FrameDesign d;
    d.name = QStringLiteral("烟花");
    d.opening = circleOpening(210);
    d.background = [](QPainter &p) {
        verticalBackdrop(p, {QColor(24, 10, 60), QColor(70, 14, 60), QColor(150, 20, 46), QColor(190, 34, 40)});
        Rng rng(5);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 90; ++i) {
            p.setBrush(QColor(255, 255, 240, int(rng.range(60, 200))));
            const double r = rng.range(0.8, 2.2);
            // Stars stop at y 600, well above the highest roof at 820.
            p.drawEllipse(QPointF(rng.range(0, kFrameWidth), rng.range(0, 600)), r, r);
        }
    };
    d.behind = [](QPainter &p, double phase) {
        // Each burst has its own offset, so the six go off at different moments. The offset is
        // applied through cycle, which lets a burst start partway through the loop.
        struct Burst { QPointF c; double r; double offset; QColor color; };
        const Burst bursts[] = {{{110, 140}, 120, 0.0, QColor(255, 210, 80)}, {{520, 120}, 130, 0.33, QColor(255, 110, 160)},
                                {{80, 470}, 100, 0.6, QColor(120, 220, 255)}, {{560, 420}, 110, 0.15, QColor(255, 160, 60)},
                                {{320, 70}, 90, 0.75, QColor(255, 255, 230)}, {{200, 660}, 80, 0.45, QColor(190, 140, 255)}};
        for (const Burst &b : bursts)
            firework(p, b.c, b.r, cycle(phase, b.offset), b.color, 20);
    };
    d.rim = [path = d.opening](QPainter &p) {
        colorRim(p, path, 40, QColor(190, 24, 32), QColor(110, 8, 14));
        goldRim(p, path, 14);
        // The coins come last so that they lie on top of the gold line.
        alongPath(path, 24, 0.0, [&](QPointF pt, double, int) { coin(p, pt, 9); });
    };
    // The phase is left unnamed because nothing here depends on it. The roofs are painted first
    // and the lettering afterwards, above them.
    d.front = [](QPainter &p, double) {
        rooftops(p);
        goldText(p, QStringLiteral("金玉满堂"), QPointF(320, 742), 62);
    };
    return d;
}

FrameDesign luckyFu()
{
    FrameDesign d;
    d.name = QStringLiteral("福字");
    d.opening = scallopOpening(225, 8, 26);
    d.background = [](QPainter &p) {
        radialBackdrop(p, QColor(226, 48, 44), QColor(130, 12, 20));
        // Gold lattice of a window screen.
        p.save();
        p.setPen(QPen(QColor(246, 196, 72, 60), 3));
        // Each pass draws one line falling to the right and one falling to the left, 960 across
        // for 960 down. Starting at i = -20 puts the first line at x -960, which brings it to the
        // bottom left corner.
        for (int i = -20; i < 30; ++i) {
            p.drawLine(QPointF(i * 48, 0), QPointF(i * 48 + 960, 960));
            p.drawLine(QPointF(i * 48, 0), QPointF(i * 48 - 960, 960));
        }
        p.restore();
        // Wide gold border of the card.
        p.setPen(QPen(QColor(246, 196, 72), 8));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(18, 18, kFrameWidth - 36, kFrameHeight - 36), 24, 24);
        // The thinner line sits 14 inside the thick one, with a smaller corner radius so that the
        // two curves look parallel.
        p.setPen(QPen(QColor(246, 196, 72, 160), 3));
        p.drawRoundedRect(QRectF(32, 32, kFrameWidth - 64, kFrameHeight - 64), 18, 18);
    };
    d.rim = [path = d.opening](QPainter &p) {
        colorRim(p, path, 30, QColor(170, 16, 26), QColor(100, 6, 12));
        goldRim(p, path, 12);
    };
    d.front = [](QPainter &p, double phase) {
        p.setPen(QPen(QColor(120, 60, 10), 3));
        const double swing = 5.0 * wave(phase);
        p.save();
        // The origin goes to the top edge before rotating, so the cord and the diamond swing
        // together as a pendulum hung from y 0.
        p.translate(320, 0);
        p.rotate(swing);
        p.drawLine(QPointF(0, 0), QPointF(0, 40));
        // The diamond's own angle is 0 because the painter is already rotated; passing swing here
        // would turn it twice.
        withShadow(p, QRectF(-90, 20, 180, 180), [&](QPainter &q) { fuDiamond(q, QPointF(0, 112), 118, 0); });
        p.restore();
        for (int i = 0; i < 3; ++i)
            withShadow(p, QRectF(100 + 160 * i, 790, 160, 110), [&](QPainter &q) {
                // Bounds and ingot both step by 160, so every ingot sits centred across its shadow
                // area. Dividing by 3.0 staggers them by a third of a loop.
                ingot(q, QPointF(160 + 160 * i, 840), 140, phase + i / 3.0);
            });
        // Gold flakes drifting down the sides.
        for (int i = 0; i < 10; ++i) {
            // Flakes alternate between columns around x 70 and x 560 and sway by 25, which keeps
            // them beside the portrait.
            const double x = (i % 2 ? 560 : 70) + 25 * wave(phase, i * 0.17);
            const double y = 960 * cycle(phase, i / 10.0);
            // The rotation uses a different offset from the fall, so neighbouring flakes show
            // different angles even at similar heights.
            confetti(p, QPointF(x, y), 14, 360 * cycle(phase, i * 0.3), QColor(250, 210, 90), i);
        }
    };
    return d;
}

FrameDesign clouds()
{
    FrameDesign d;
    d.name = QStringLiteral("祥云");
    d.opening = archOpening(400, 520);
    d.background = [](QPainter &p) {
        verticalBackdrop(p, {QColor(255, 210, 120), QColor(246, 128, 40), QColor(200, 30, 36), QColor(130, 10, 20)});
        // The glow is fully transparent at radius 360, and Qt extends the last stop beyond it.
        // Filling the whole frame therefore shows no edge.
        QRadialGradient sunGlow(QPointF(320, 160), 360);
        sunGlow.setColorAt(0, QColor(255, 250, 210, 200));
        sunGlow.setColorAt(1, QColor(255, 240, 200, 0));
        p.fillRect(QRectF(0, 0, kFrameWidth, kFrameHeight), sunGlow);
    };
    d.behind = [](QPainter &p, double phase) {
        // Here drift is how far a cloud swings to either side of x, not a speed. It returns to its
        // start by itself, so no wrap is needed.
        struct Cloud { double x, y, w, drift, offset; };
        const Cloud clouds[] = {{110, 140, 200, 30, 0.0}, {520, 210, 220, 36, 0.3}, {90, 430, 170, 26, 0.6},
                                {560, 520, 190, 28, 0.15}, {320, 90, 160, 40, 0.45}, {130, 700, 230, 34, 0.8}};
        for (const Cloud &c : clouds)
            auspiciousCloud(p, QPointF(c.x + c.drift * wave(phase, c.offset), c.y), c.w, QColor(255, 236, 190),
                            QColor(214, 120, 30));
    };
    d.rim = [path = d.opening](QPainter &p) {
        colorRim(p, path, 36, QColor(180, 20, 30), QColor(110, 8, 14));
        goldRim(p, path, 14);
    };
    d.front = [](QPainter &p, double phase) {
        chineseKnot(p, QPointF(90, 0), 150, 6 * wave(phase));
        chineseKnot(p, QPointF(550, 0), 150, -6 * wave(phase, 0.2));
        goldText(p, QStringLiteral("吉祥如意"), QPointF(320, 780), 70);
        // The two clouds move in opposite directions and are painted after the text, so they pass
        // in front where they overlap it.
        auspiciousCloud(p, QPointF(120 + 14 * wave(phase), 890), 200, QColor(255, 226, 150), QColor(160, 70, 10));
        auspiciousCloud(p, QPointF(520 - 14 * wave(phase), 880), 200, QColor(255, 226, 150), QColor(160, 70, 10));
    };
    return d;
}

FrameDesign crackers()
{
    FrameDesign d;
    d.name = QStringLiteral("鞭炮");
    d.opening = roundedOpening(380, 500, 48);
    d.background = [](QPainter &p) {
        redBackdrop(p, 9);
        // The dark band starts fully transparent and deepens downwards, so no line shows where it
        // begins.
        p.fillRect(QRectF(0, kFrameHeight - 170, kFrameWidth, 170), vertical(kFrameHeight - 170, kFrameHeight,
                                                                              {QColor(150, 16, 24, 0), QColor(90, 6, 12, 220)}));
    };
    d.rim = [path = d.opening](QPainter &p) {
        colorRim(p, path, 32, QColor(176, 18, 28), QColor(100, 6, 12));
        goldRim(p, path, 12);
        // Gold corner ornaments.
        const QRectF box = path.boundingRect();
        // Because the opening has rounded corners, the corners of its bounding box lie off the
        // curve. Each coin is moved 18 towards the face on both axes: the top left one by (18,
        // 18), the bottom right one by (-18, -18).
        for (QPointF c : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
            coin(p, c + QPointF(c.x() < kFaceX ? 18 : -18, c.y() < kFaceY ? 18 : -18), 20);
    };
    d.front = [](QPainter &p, double phase) {
        firecrackers(p, QPointF(52, -10), 15, 58, phase);
        // The right-hand string runs half a loop behind the left, so the two do not burst
        // together.
        firecrackers(p, QPointF(588, -10), 15, 58, cycle(phase, 0.5));
        goldText(p, QStringLiteral("爆竹声声"), QPointF(320, 770), 64);
        // Red paper bits flying up from the bursting strings.
        for (int i = 0; i < 14; ++i) {
            const double t = cycle(phase, i / 14.0);
            // Dividing by 13.0 spreads the 14 bits over the full span from 130 to 510. The timing
            // above divides by 14.0 instead, because offsets 0 and 1 would be the same moment and
            // two bits would move together.
            const double x = 130 + 380 * (i / 13.0) + 20 * wave(t, i * 0.1);
            const double y = 930 - 150 * t;
            // A bit shrinks from 16 to 8 while it rises from y 930 to y 780. Every third one is
            // gold.
            confetti(p, QPointF(x, y), 16 * (1.0 - 0.5 * t), 360 * t + i * 40,
                     i % 3 == 0 ? QColor(250, 210, 90) : QColor(255, 80, 70), i);
        }
    };
    return d;
}

AccessoryDesign lanternAccessory()
{
    return {QStringLiteral("小灯笼"), [](QPainter &p, double phase) {
                // The shadow bounds leave room on both sides for the swing of 12, so a wider swing
                // needs a wider rectangle.
                withShadow(p, QRectF(20, 0, 120, 160), [&](QPainter &q) { lantern(q, QPointF(80, 4), 78, 12 * wave(phase)); },
                           QPointF(0, 3), 3);
            }};
}

AccessoryDesign ingotAccessory()
{
    return {QStringLiteral("金元宝"), [](QPainter &p, double phase) {
                const double bob = 6 * wave(phase);
                // The ingot bobs inside fixed bounds; 6 either way around y 90 has to fit between
                // 40 and 150.
                withShadow(p, QRectF(10, 40, 140, 110), [&](QPainter &q) { ingot(q, QPointF(80, 90 + bob), 136, phase); },
                           QPointF(0, 3), 3);
                // Each sparkle uses the same offset for height and brightness, so it is brightest
                // at one end of its movement. The expression 0.5 + 0.5 * wave maps -1 to 1 onto 0
                // to 1.
                for (int i = 0; i < 3; ++i)
                    twinkle(p, QPointF(30 + 50 * i, 40 + 10 * wave(phase, i / 3.0)), 12, 0.5 + 0.5 * wave(phase, i / 3.0));
            }};
}

AccessoryDesign envelopeAccessory()
{
    return {QStringLiteral("红包"), [](QPainter &p, double phase) {
                // The absolute value lifts the envelope from y 82 to 77 twice per loop, while the
                // signed wave tilts it one way on the first hop and the other on the second.
                withShadow(p, QRectF(20, 10, 120, 140),
                           [&](QPainter &q) { redEnvelope(q, QPointF(80, 82 - 5 * std::abs(wave(phase))), 86, 10 * wave(phase)); },
                           QPointF(0, 3), 3);
                twinkle(p, QPointF(134, 30), 14, 0.5 + 0.5 * wave(phase));
                // Half a loop apart from the sparkle above, so one brightens as the other fades.
                twinkle(p, QPointF(26, 120), 11, 0.5 + 0.5 * wave(phase, 0.5));
            }};
}

AccessoryDesign fuAccessory()
{
    return {QStringLiteral("福到"), [](QPainter &p, double phase) {
                // The sway is passed as the diamond's own angle here, since the painter is not
                // rotated.
                withShadow(p, QRectF(10, 10, 140, 140), [&](QPainter &q) { fuDiamond(q, QPointF(80, 80), 96, 8 * wave(phase)); },
                           QPointF(0, 3), 3);
            }};
}

} // namespace

// Builds every frame and accessory once and lists them in a fixed order. The argument 0 must match
// the case in themeMusic that holds this theme's two loops.
ThemeDesign newYearTheme()
{
    ThemeDesign t;
    t.name = QStringLiteral("新年主题");
    t.light = QColor(244, 92, 70);
    t.dark = QColor(140, 14, 22);
    t.frames = {lanterns(), fireworks(), luckyFu(), clouds(), crackers()};
    t.accessories = {lanternAccessory(), ingotAccessory(), envelopeAccessory(), fuAccessory()};
    t.music = themeMusic(0);
    return t;
}

} // namespace themegen
