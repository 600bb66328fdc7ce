/*
 * Builds the list of pictures for the application's splash, menu, introduction, theme and frame
 * pickers and share screen. pictureJobs pairs file names with functions and draws nothing itself;
 * each function makes its picture when the job is run. The drawing is layered: whole-page painters
 * and button frames set up the canvas, background and shadow, then call small icon functions that
 * work in fractions of a given radius. Pictures with words take a language flag, and the list
 * holds two jobs for each of them, with the English one under "en/". Random decorations use
 * constant seeds, so both languages share the same background.
 */
#include "tools/resgen/UiArt.h"

#include "tools/art/AppIcon.h"
#include "tools/art/Canvas.h"
#include "tools/art/Emblems.h"
#include "tools/art/Motifs.h"
#include "tools/art/Shapes.h"

#include <QFontMetricsF>

#include <cmath>

namespace resgen {

using namespace art;

namespace {

// The brand palette: warm coral to rose, gold accents, deep plum text on cream.
const QColor kCoral(255, 112, 90);
const QColor kRose(255, 79, 129);
const QColor kPeach(255, 176, 110);
const QColor kGold(255, 201, 74);
const QColor kPlum(84, 38, 72);

// The position is the theme's number: entry i is drawn by themeEmblem with the same i, so
// reordering the names would put emblems under the wrong files.
const QString kThemeThumbs[6] = {QStringLiteral("新年主题_thumb.png"), QStringLiteral("浪漫主题_thumb.png"),
                                 QStringLiteral("电影主题_thumb.png"), QStringLiteral("小2B主题_thumb.png"),
                                 QStringLiteral("文艺主题_thumb.png"), QStringLiteral("快乐北传_thumb.png")};

// A text of a picture in both of the interface's languages.
struct Words
{
    // Both texts are kept together so that the language can be chosen at drawing time, inside the
    // job.
    QString zh;
    QString en;
    QString in(bool english) const { return english ? en : zh; }
};

// The font made smaller, if need be, until the text fits the width: English runs longer.
QFont fitted(QFont font, const QString &text, double width)
{
    // Shrinks one pixel at a time and stops at 8 even if the text is still too wide, so a very
    // long text can run over. It relies on a font sized in pixels: one sized in points reports -1
    // here and comes back unchanged.
    while (font.pixelSize() > 8 && QFontMetricsF(font).horizontalAdvance(text) > width)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

// `draw` has finished by the time this returns, so lambdas passed in can capture by reference.
// Calls can be nested, as the introduction's theme cards do to get an emblem as an image of its
// own.
QImage canvasWith(int w, int h, const std::function<void(QPainter &)> &draw)
{
    QImage image = newCanvas(w, h);
    QPainter p(&image);
    prepare(p);
    draw(p);
    return image;
}

QLinearGradient brandGradient(const QRectF &r)
{
    // Runs from corner to corner of the rectangle in painter coordinates, so it must be built from
    // the very shape it fills; with another rectangle the colours would be shifted or cut off.
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, kPeach);
    g.setColorAt(0.5, kCoral);
    g.setColorAt(1, kRose);
    return g;
}

// `strength` is the highest opacity a light can have. The centre gets 0.4 to 1.0 of it and the
// ring at 70% of the radius 0.2 to 0.5, so the default 70 gives 28 to 70 and 14 to 35. Values
// above 255 would leave the range of a colour's alpha.
void bokeh(QPainter &p, const QRectF &area, unsigned seed, int count, double scale, int strength = 70)
{
    Rng rng(seed);
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        // Centres stay inside `area`, but the circles may reach past it by up to 90 × scale.
        const QPointF c(area.left() + rng.range(0, area.width()), area.top() + rng.range(0, area.height()));
        const double r = rng.range(20, 90) * scale;
        QRadialGradient g(c, r);
        g.setColorAt(0, QColor(255, 255, 255, int(rng.range(0.4, 1.0) * strength)));
        g.setColorAt(0.7, QColor(255, 255, 255, int(rng.range(0.2, 0.5) * strength)));
        g.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(g);
        p.drawEllipse(c, r, r);
    }
    // Gives back the pen and brush the caller had, so lights can be added between other drawing
    // steps.
    p.restore();
}

// Small festive things floating around the brand: hearts, stars, notes.
void confettiField(QPainter &p, const QRectF &area, unsigned seed, int count, double scale, int alphaLevel)
{
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        // The kinds take turns by index, not by chance, so their numbers stay even: 26 pieces make
        // 7 hearts, 7 stars, 6 notes and 6 sparkles. Stars use one more random number than the
        // others, for their rotation, so changing the order of the kinds moves the pieces after
        // them.
        const QPointF c(area.left() + rng.range(0, area.width()), area.top() + rng.range(0, area.height()));
        const double s = rng.range(14, 30) * scale;
        const QColor white(255, 255, 255, alphaLevel);
        switch (i % 4) {
        case 0: p.fillPath(heartPath(c, s), white); break;
        case 1: p.fillPath(starPath(c, s * 0.6, s * 0.26, 5, rng.range(0, 70)), white); break;
        case 2: musicNote(p, c, s, white); break;
        default: p.fillPath(sparklePath(c, s * 0.5), white); break;
        }
    }
}

QPainterPath wordmark(const QString &text, double size, QPointF centre)
{
    // The name is returned as an outline and not painted, because callers need its bounding box
    // for the shadow and, in the menu, for the gradient.
    QFont f = uiFont(size, true);
    f.setLetterSpacing(QFont::PercentageSpacing, 104);
    return textPath(text, f, centre);
}

// Shared by the splash and the menu's background, so both show the same sentence.
const Words kTagline{QStringLiteral("把祝福拍成动画"), QStringLiteral("Your wishes, animated")};

// Paints a whole screen of any size. Places are given as fractions of w and h, sizes as multiples
// of one scale, and the first fill covers the whole canvas, so nothing shows through.
void splash(QPainter &p, double w, double h, bool english)
{
    p.fillRect(QRectF(0, 0, w, h), vertical(0, h, {QColor(255, 196, 120), kCoral, kRose}));
    // The smaller ratio wins, so the logo and texts fit both ways. 640 × 960 gives 1, and 1536 ×
    // 2048 gives min(2.4, 2.13) = 2.13, which makes the logo 640 wide.
    const double s = std::min(w / 640.0, h / 960.0);
    QRadialGradient light(QPointF(w / 2, h * 0.36), w * 0.7);
    light.setColorAt(0, QColor(255, 255, 255, 110));
    light.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(0, 0, w, h), light);
    // The number of lights follows the width alone: 22 at 640 and int(52.8) = 52 at 1536.
    bokeh(p, QRectF(0, 0, w, h), 5, int(22 * w / 640.0), s);
    confettiField(p, QRectF(0, 0, w, h), 9, int(26 * w / 640.0), s, 90);
    const double logo = 300 * s;
    // The logo, name and tagline hang from one line at 0.38 h. At 640 × 960 that is 364.8: the
    // logo covers 174.8 to 474.8, the name is centred at 554.8 and the tagline's box starts at
    // 614.8. Changing the logo's size moves the other two along.
    brandLogo(p, QRectF(w / 2 - logo / 2, h * 0.38 - logo / 2 - 40 * s, logo, logo));
    const QPainterPath name = wordmark(QStringLiteral("Miravelt"), 108 * s, QPointF(w / 2, h * 0.38 + logo / 2 + 40 * s));
    withShadow(p, name.boundingRect(), [&](QPainter &q) { q.fillPath(name, Qt::white); }, QPointF(0, 6 * s), 8 * s,
               QColor(150, 30, 60, 120));
    const QString tagline = kTagline.in(english);
    // Fitted to nine tenths of the width, 576 of 640, so a longer translation gets smaller letters
    // instead of touching the edges.
    drawText(p, QRectF(0, h * 0.38 + logo / 2 + 100 * s, w, 70 * s), tagline, fitted(uiFont(44 * s, true), tagline, w * 0.9),
             QColor(255, 250, 240), Qt::AlignCenter, QColor(150, 30, 60, 110), QPointF(0, 3 * s));
    const QString motto = Words{QStringLiteral("笑脸 · 相框 · 祝福"), QStringLiteral("Smile · Frame · Wish")}.in(english);
    drawText(p, QRectF(0, h - 90 * s, w, 50 * s), motto, fitted(uiFont(26 * s), motto, w * 0.9), QColor(255, 240, 230, 220));
}

// Layers from back to front: gradient, glow, lights, waves, then the brand. It uses the same scale
// rule as splash, with a smaller logo placed higher, at 0.22 h, which leaves the lower part free
// of texts.
void menuBackground(QPainter &p, double w, double h, bool english)
{
    p.fillRect(QRectF(0, 0, w, h), vertical(0, h, {QColor(255, 232, 210), QColor(255, 214, 204), QColor(255, 190, 200)}));
    const double s = std::min(w / 640.0, h / 960.0);
    // A big warm arc behind the brand, like a rising sun.
    QRadialGradient sunGlow(QPointF(w / 2, h * 0.3), w * 0.62);
    sunGlow.setColorAt(0, QColor(255, 255, 255, 200));
    sunGlow.setColorAt(0.6, QColor(255, 236, 220, 90));
    sunGlow.setColorAt(1, QColor(255, 236, 220, 0));
    p.fillRect(QRectF(0, 0, w, h), sunGlow);
    bokeh(p, QRectF(0, 0, w, h), 17, int(18 * w / 640.0), s, 90);
    // Soft waves along the bottom.
    for (int k = 0; k < 3; ++k) {
        QPainterPath wave;
        // The waves start at 0.78, 0.84 and 0.90 of the height; for 960 that is 748.8, 806.4 and
        // 864. Each is closed down to the bottom edge, so the later ones lie over the earlier and
        // their translucent tones add up.
        const double top = h * (0.78 + 0.06 * k);
        wave.moveTo(0, top);
        wave.cubicTo(w * 0.3, top - 60 * s, w * 0.6, top + 50 * s, w, top - 20 * s);
        wave.lineTo(w, h);
        wave.lineTo(0, h);
        wave.closeSubpath();
        const QColor tone = k == 0 ? QColor(255, 160, 150, 110) : k == 1 ? QColor(255, 120, 130, 120) : QColor(255, 90, 120, 150);
        p.fillPath(wave, tone);
    }
    const double logo = 220 * s;
    brandLogo(p, QRectF(w / 2 - logo / 2, h * 0.22 - logo / 2, logo, logo));
    const QPainterPath name = wordmark(QStringLiteral("Miravelt"), 84 * s, QPointF(w / 2, h * 0.22 + logo / 2 + 30 * s));
    // The gradient is taken from the name's own bounding box, so the letters show the full run
    // from peach to rose.
    withShadow(p, name.boundingRect(), [&](QPainter &q) { q.fillPath(name, brandGradient(name.boundingRect())); },
               QPointF(0, 4 * s), 5 * s, QColor(150, 30, 60, 90));
    const QString tagline = kTagline.in(english);
    drawText(p, QRectF(0, h * 0.22 + logo / 2 + 76 * s, w, 50 * s), tagline, fitted(uiFont(32 * s), tagline, w * 0.9), kPlum);
}

// A pill button with a label, the shadow inside the picture's margin.
QImage pillButton(int w, int h, const QString &label, double fontSize, const QColor &from, const QColor &to)
{
    return canvasWith(w, h, [&](QPainter &p) {
        // The body is smaller than the picture to hold the shadow: 400 × 120 gives 388 × 106, with
        // 6 pixels free on each side, 4 above and 10 below, where the shadow falls.
        const QRectF body(6, 4, w - 12, h - 14);
        withShadow(p, body, [&](QPainter &q) {
            QPainterPath pill = roundedRectPath(body, body.height() / 2);
            q.fillPath(pill, horizontal(body.left(), body.right(), {from, to}));
            // Moved in by a fifth of the height at both ends to keep the shine away from the round
            // caps.
            gloss(q, body.adjusted(body.height() * 0.2, 0, -body.height() * 0.2, 0), 90);
            q.setPen(QPen(QColor(255, 255, 255, 150), 2));
            q.setBrush(Qt::NoBrush);
            // Inset and radius shrink by the same 1.5, so the light rim keeps an even distance
            // from the pill's edge round the caps.
            q.drawPath(roundedRectPath(body.adjusted(1.5, 1.5, -1.5, -1.5), body.height() / 2 - 1.5));
        }, QPointF(0, 4), 4, QColor(150, 30, 60, 120));
        // The label may be as wide as the body less half its height: 388 - 53 = 335 pixels for the
        // large button. That keeps long words out of the caps.
        drawText(p, body, label, fitted(uiFont(fontSize, true), label, body.width() - body.height() * 0.5), Qt::white,
                 Qt::AlignCenter, QColor(150, 30, 60, 110), QPointF(0, 2));
    });
}

// A round white button holding an icon, used for back and home.
QImage roundIconButton(int size, const std::function<void(QPainter &, QPointF, double)> &icon)
{
    return canvasWith(size, size, [&](QPainter &p) {
        // At 88 pixels r is 35.2 and the centre (44, 42), raised by 2 to balance the shadow, which
        // falls downwards.
        const double r = size * 0.4;
        const QPointF c(size / 2.0, size / 2.0 - 2);
        withShadow(p, QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), [&](QPainter &q) {
            q.setPen(Qt::NoPen);
            q.setBrush(vertical(c.y() - r, c.y() + r, {QColor(255, 255, 255), QColor(255, 240, 236)}));
            q.drawEllipse(c, r, r);
        }, QPointF(0, 3), 4, QColor(150, 40, 50, 100));
        icon(p, c, r);
    });
}

// A round icon with a small caption underneath, for the main menu.
QImage menuButton(const QString &caption, const QColor &tint, const std::function<void(QPainter &, QPointF, double)> &icon)
{
    return canvasWith(120, 120, [&](QPainter &p) {
        // The disc covers y from 8 to 84, and the caption's box starts at 90, so the shadow has a
        // little room between them.
        const double r = 38;
        const QPointF c(60, 46);
        withShadow(p, QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), [&](QPainter &q) {
            q.setPen(Qt::NoPen);
            // The gradient's centre lies up and to the left of the disc's, and its radius is 1.6
            // times as large, so the light side is off-centre and the disc looks round.
            QRadialGradient g(QPointF(c.x() - r * 0.3, c.y() - r * 0.4), r * 1.6);
            g.setColorAt(0, lighter(tint, 0.35));
            g.setColorAt(1, darker(tint, 0.1));
            q.setBrush(g);
            q.drawEllipse(c, r, r);
            q.setPen(QPen(QColor(255, 255, 255, 200), 3));
            q.setBrush(Qt::NoBrush);
            // A ring of radius 36 with a pen of 3 covers 34.5 to 37.5, just inside the disc's edge
            // at 38.
            q.drawEllipse(c, r - 2, r - 2);
        }, QPointF(0, 3), 4, QColor(120, 30, 50, 110));
        icon(p, c, r);
        // The text may take 116 of the 120 pixels; longer captions shrink from 21 pixels.
        drawText(p, QRectF(0, 90, 120, 28), caption, fitted(uiFont(21, true), caption, 116), kPlum, Qt::AlignCenter);
    });
}

void chevronLeft(QPainter &p, QPointF c, double r, const QColor &color)
{
    // The same proportions as the left-pointing case of chevron in ScreenArt.cpp; keep the two
    // alike so the arrows match across screens.
    QPainterPath path;
    path.moveTo(c.x() + r * 0.18, c.y() - r * 0.42);
    path.lineTo(c.x() - r * 0.26, c.y());
    path.lineTo(c.x() + r * 0.18, c.y() + r * 0.42);
    p.setPen(QPen(color, r * 0.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void houseIcon(QPainter &p, QPointF c, double r, const QColor &color)
{
    QPainterPath house;
    // The roof is a stroked line with no fill. The filled body drawn afterwards starts below the
    // ridge, so a gap remains between the two.
    house.moveTo(c.x() - r * 0.5, c.y() - r * 0.02);
    house.lineTo(c.x(), c.y() - r * 0.5);
    house.lineTo(c.x() + r * 0.5, c.y() - r * 0.02);
    p.setPen(QPen(color, r * 0.14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(house);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPainterPath body;
    body.addRoundedRect(QRectF(c.x() - r * 0.34, c.y() - r * 0.12, r * 0.68, r * 0.58), r * 0.08, r * 0.08);
    body.addRect(QRectF(c.x() - r * 0.1, c.y() + r * 0.16, r * 0.2, r * 0.3));
    // With the odd-even rule the door, which lies inside the body, becomes a hole. Both end at c.y
    // + 0.46 r, so the door is open at the bottom and the button's disc shows through.
    body.setFillRule(Qt::OddEvenFill);
    p.drawPath(body);
}

void filmIcon(QPainter &p, QPointF c, double r)
{
    // Two stacked photo cards with a play mark: "my works".
    p.save();
    // Moving to c first makes the card turn about the icon's centre. The state is restored before
    // the front card, which is given in the painter's ordinary coordinates.
    p.translate(c);
    p.rotate(-10);
    p.fillPath(roundedRectPath(QRectF(-r * 0.5, -r * 0.42, r * 0.95, r * 0.74), r * 0.1), QColor(255, 255, 255, 150));
    p.restore();
    const QRectF card(c.x() - r * 0.46, c.y() - r * 0.34, r * 0.92, r * 0.7);
    p.fillPath(roundedRectPath(card, r * 0.1), Qt::white);
    QPolygonF play;
    play << QPointF(c.x() - r * 0.12, c.y() - r * 0.18) << QPointF(c.x() + r * 0.2, c.y() + r * 0.01)
         << QPointF(c.x() - r * 0.12, c.y() + r * 0.2);
    p.setPen(Qt::NoPen);
    p.setBrush(kCoral);
    p.drawPolygon(play);
}

void infoIcon(QPainter &p, QPointF c, double r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The dot ends at -0.26 r and the bar starts at -0.16 r, so a gap of a tenth of the radius
    // keeps them apart on small buttons.
    p.drawEllipse(QPointF(c.x(), c.y() - r * 0.36), r * 0.1, r * 0.1);
    p.drawRoundedRect(QRectF(c.x() - r * 0.09, c.y() - r * 0.16, r * 0.18, r * 0.58), r * 0.08, r * 0.08);
}

void envelopeIcon(QPainter &p, QPointF c, double r)
{
    const QRectF env(c.x() - r * 0.5, c.y() - r * 0.32, r, r * 0.66);
    p.fillPath(roundedRectPath(env, r * 0.08), Qt::white);
    QPainterPath flap;
    // The flap is an open line ending just below the centre. Its blue is fixed and does not follow
    // the button's tint, so it has to suit each button that uses this icon.
    flap.moveTo(env.left() + r * 0.04, env.top() + r * 0.06);
    flap.lineTo(c.x(), c.y() + r * 0.06);
    flap.lineTo(env.right() - r * 0.04, env.top() + r * 0.06);
    p.setPen(QPen(QColor(90, 170, 200), r * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(flap);
}

// ---- introduction pages ------------------------------------------------------------------

struct IntroPage
{
    // The texts and background of one step. `bottom` has a second use: darkened, it colours the
    // step badge's text.
    Words title;
    Words line;
    QColor top;
    QColor bottom;
};

// The index ties three things together: this entry, the case in introIllustration and the number
// in the file name, which is one higher. Moving an entry means moving its case as well.
const IntroPage kIntro[6] = {
    {{QStringLiteral("选主题"), QStringLiteral("Pick a Theme")},
     {QStringLiteral("六大主题，总有一款适合你"), QStringLiteral("Six themes: one is just right for you")},
     QColor(255, 214, 160), QColor(255, 128, 100)},
    {{QStringLiteral("选相框"), QStringLiteral("Pick a Frame")},
     {QStringLiteral("精美动画相框，让祝福更有趣"), QStringLiteral("Animated frames make wishes more fun")},
     QColor(255, 206, 214), QColor(250, 110, 150)},
    {{QStringLiteral("拍摄"), QStringLiteral("Film")},
     {QStringLiteral("对准镜头，拍下你的笑脸"), QStringLiteral("Face the camera and film your smile")},
     QColor(196, 226, 255), QColor(110, 150, 240)},
    {{QStringLiteral("加饰品"), QStringLiteral("Dress Up")},
     {QStringLiteral("拖动、旋转、缩放，随心装扮"), QStringLiteral("Drag, turn and pinch an accessory on")},
     QColor(255, 236, 150), QColor(255, 160, 60)},
    {{QStringLiteral("录祝福"), QStringLiteral("Record")},
     {QStringLiteral("录一段话，把心意说出来"), QStringLiteral("Say a few words from the heart")},
     QColor(210, 240, 214), QColor(90, 180, 140)},
    {{QStringLiteral("分享"), QStringLiteral("Share")},
     {QStringLiteral("一键分享给微信和短信好友"), QStringLiteral("Send it to friends by WeChat or SMS")},
     QColor(230, 214, 255), QColor(150, 110, 230)},
};

// Draws a phone in proportion to `body` and lets `screen` fill the glass, whose rectangle it
// passes on. A body of 240 × 460 has a glass of 211.2 × 377.2.
void phone(QPainter &p, const QRectF &body, const std::function<void(QPainter &, const QRectF &)> &screen)
{
    withShadow(p, body, [&](QPainter &q) {
        q.fillPath(roundedRectPath(body, body.width() * 0.14), QColor(40, 36, 52));
        const QRectF glass = body.adjusted(body.width() * 0.06, body.height() * 0.08, -body.width() * 0.06, -body.height() * 0.1);
        q.fillPath(roundedRectPath(glass, body.width() * 0.05), QColor(250, 248, 255));
        // The clip keeps the caller's drawing inside the rounded glass. It has to be undone before
        // the slot and the button, which lie outside the glass and would otherwise vanish; the
        // restore also drops any pen or brush the caller set.
        q.save();
        q.setClipPath(roundedRectPath(glass, body.width() * 0.05));
        screen(q, glass);
        q.restore();
        q.setPen(Qt::NoPen);
        q.setBrush(QColor(90, 86, 100));
        q.drawRoundedRect(QRectF(body.center().x() - body.width() * 0.12, body.top() + body.height() * 0.03, body.width() * 0.24,
                                 body.height() * 0.02),
                          3, 3);
        q.drawEllipse(QPointF(body.center().x(), body.bottom() - body.height() * 0.05), body.width() * 0.05, body.width() * 0.05);
    }, QPointF(0, 10), 14, QColor(40, 20, 60, 120));
}

void introIllustration(QPainter &p, int index)
{
    // The same point as the middle of the round stage in introPage. Most places below are offsets
    // from it, but the coordinates assume a page of 640 × 960.
    const QPointF c(320, 380);
    switch (index) {
    case 0: {
        // A fan of theme cards.
        for (int k = 0; k < 3; ++k) {
            p.save();
            // The cards turn about a point below them, (320, 500), like cards held in a hand: each
            // lies 110 to 330 above it, at -22°, 0° and 22°. The right one is drawn last and lies
            // on top.
            p.translate(c + QPointF(0, 120));
            p.rotate(-22 + 22 * k);
            const QRectF card(-110, -330, 220, 220);
            withShadow(p, card, [&](QPainter &q) {
                // Shows emblems 0, 1 and 5 from left to right. Each is painted into its own image
                // first because roundCorners works on an image, not on a painter.
                QImage emblem = canvasWith(220, 220, [&](QPainter &e) { themeEmblem(e, k == 1 ? 1 : k == 0 ? 0 : 5, QRectF(0, 0, 220, 220)); });
                roundCorners(emblem, 30);
                q.drawImage(card, emblem);
            }, QPointF(0, 8), 10, QColor(80, 20, 20, 110));
            p.restore();
        }
        twinkle(p, QPointF(500, 150), 30, 1.0);
        twinkle(p, QPointF(140, 190), 22, 0.8);
        break;
    }
    case 1: {
        // A frame card with a face in its oval, two smaller ones behind.
        for (int k : {-1, 1}) {
            p.save();
            // k is -1 or 1 and sets both the side and the tilt, so the two cards lean away from
            // each other.
            p.translate(c.x() + k * 150, c.y() + 20);
            p.rotate(k * 12);
            const QRectF card(-80, -120, 160, 240);
            withShadow(p, card, [&](QPainter &q) {
                q.fillPath(roundedRectPath(card, 20), k < 0 ? QColor(255, 236, 150) : QColor(190, 226, 255));
                q.fillPath(ellipsePath(card.adjusted(28, 30, -28, -50)), QColor(255, 255, 255, 200));
            }, QPointF(0, 6), 8, QColor(80, 20, 40, 100));
            p.restore();
        }
        // Drawn after the two small cards, so it covers their inner edges.
        const QRectF card(c.x() - 130, c.y() - 200, 260, 390);
        withShadow(p, card, [&](QPainter &q) {
            q.fillPath(roundedRectPath(card, 26), vertical(card.top(), card.bottom(), {QColor(255, 140, 176), QColor(226, 54, 104)}));
            const QRectF oval = card.adjusted(40, 40, -40, -80);
            q.save();
            q.setClipPath(ellipsePath(oval));
            q.fillRect(oval, QColor(255, 240, 230));
            // The face is placed to run 20 pixels past the bottom of the oval, and the clip cuts
            // it off there, so it fills the opening without a gap at the chin.
            faceStandIn(q, oval.adjusted(10, 20, -10, 20));
            // The clip must end before the rim is drawn: half of its 10-pixel line lies outside
            // the oval and would be cut away.
            q.restore();
            q.setPen(QPen(Qt::white, 10));
            q.setBrush(Qt::NoBrush);
            q.drawEllipse(oval);
            // The hearts stand at x = 250, 320 and 390, evenly about the card's middle; with
            // another count or spacing the offset of 60 has to change.
            for (int i = 0; i < 3; ++i)
                glossyHeart(q, QPointF(card.left() + 60 + i * 70, card.bottom() - 40), 34, QColor(255, 255, 255));
        }, QPointF(0, 10), 12, QColor(80, 20, 40, 120));
        break;
    }
    case 2: {
        phone(p, QRectF(c.x() - 120, c.y() - 230, 240, 460), [&](QPainter &q, const QRectF &glass) {
            q.fillRect(glass, QColor(230, 236, 250));
            faceStandIn(q, QRectF(glass.left() + 20, glass.top() + 60, glass.width() - 40, glass.height() - 80));
            // Viewfinder corners.
            q.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
            // The frame ends 90 above the bottom of the glass, which leaves room for the shutter
            // button: its centre is 44 above the bottom and its radius 26.
            const QRectF vf = glass.adjusted(24, 40, -24, -90);
            const double k = 30;
            for (QPointF corner : {vf.topLeft(), vf.topRight(), vf.bottomLeft(), vf.bottomRight()}) {
                // The sign points from the corner towards the middle, so the same two lines serve
                // four corners. At the top left both signs are 1, and the lines run right and
                // down.
                const double sx = corner.x() < vf.center().x() ? 1 : -1;
                const double sy = corner.y() < vf.center().y() ? 1 : -1;
                q.drawLine(corner, corner + QPointF(sx * k, 0));
                q.drawLine(corner, corner + QPointF(0, sy * k));
            }
            q.setPen(QPen(Qt::white, 5));
            q.setBrush(kCoral);
            q.drawEllipse(QPointF(glass.center().x(), glass.bottom() - 44), 26, 26);
        });
        twinkle(p, QPointF(470, 190), 40, 1.0);
        break;
    }
    case 3: {
        const QRectF head(c.x() - 150, c.y() - 160, 300, 360);
        withShadow(p, head, [&](QPainter &q) {
            q.fillPath(ellipsePath(head.adjusted(-20, -10, 20, 20)), QColor(255, 255, 255, 120));
            faceStandIn(q, head);
        }, QPointF(0, 8), 10, QColor(120, 60, 0, 90));
        // A crown placed on the head, with turn arrows around it.
        QPainterPath crown;
        // The outline is in page coordinates, 180 wide and from y = 160 to 260, so its middle is
        // (320, 210).
        crown.moveTo(c.x() - 80, c.y() - 120);
        crown.lineTo(c.x() - 90, c.y() - 200);
        crown.lineTo(c.x() - 40, c.y() - 150);
        crown.lineTo(c.x(), c.y() - 220);
        crown.lineTo(c.x() + 40, c.y() - 150);
        crown.lineTo(c.x() + 90, c.y() - 200);
        crown.lineTo(c.x() + 80, c.y() - 120);
        crown.closeSubpath();
        p.save();
        // Move, turn, move back: this tilts the crown about its own middle. A bare rotate would
        // swing it about the page's top left corner.
        p.translate(c.x(), c.y() - 170);
        p.rotate(-12);
        p.translate(-c.x(), -(c.y() - 170));
        withShadow(p, crown.boundingRect(), [&](QPainter &q) { fillGold(q, crown); }, QPointF(0, 4), 4);
        p.restore();
        p.setPen(QPen(Qt::white, 8, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // The ellipse is centred on the same point as the crown, (320, 210). The arcs cover 30° to
        // 70° and 110° to 150°, mirror images on either side of the top.
        p.drawArc(QRectF(c.x() - 200, c.y() - 300, 400, 260), 30 * 16, 40 * 16);
        p.drawArc(QRectF(c.x() - 200, c.y() - 300, 400, 260), 110 * 16, 40 * 16);
        twinkle(p, QPointF(c.x() + 10, c.y() - 236), 26, 1.0);
        break;
    }
    case 4: {
        // Microphone with sound waves and notes.
        const QRectF head(c.x() - 60, c.y() - 200, 120, 200);
        // The shadow's rectangle is larger than the head because the cradle and the foot are drawn
        // in the same call.
        withShadow(p, QRectF(c.x() - 110, c.y() - 210, 220, 400), [&](QPainter &q) {
            // The radius of 60 is half the width, so the head is a capsule.
            q.fillPath(roundedRectPath(head, 60), horizontal(head.left(), head.right(), {QColor(230, 236, 240), Qt::white, QColor(200, 206, 214)}));
            q.setPen(QPen(QColor(150, 160, 170), 3));
            for (int k = 1; k < 6; ++k)
                q.drawLine(QPointF(head.left() + 14, head.top() + k * 32), QPointF(head.right() - 14, head.top() + k * 32));
            q.setPen(QPen(Qt::white, 14, Qt::SolidLine, Qt::RoundCap));
            q.setBrush(Qt::NoBrush);
            // Half an ellipse, from the left through the bottom to the right. Its lowest point is
            // c.y + 50, exactly where the stem begins.
            q.drawArc(QRectF(c.x() - 96, c.y() - 150, 192, 200), 180 * 16, 180 * 16);
            q.drawLine(QPointF(c.x(), c.y() + 50), QPointF(c.x(), c.y() + 130));
            q.drawLine(QPointF(c.x() - 60, c.y() + 134), QPointF(c.x() + 60, c.y() + 134));
        }, QPointF(0, 8), 10, QColor(20, 80, 60, 110));
        p.setPen(QPen(QColor(255, 255, 255, 200), 8, Qt::SolidLine, Qt::RoundCap));
        for (int k = 1; k <= 3; ++k) {
            // Radii of 160, 200 and 240 about (320, 280), the middle of the microphone's head.
            // Each wave is drawn twice, 30° to either side of the horizontal.
            const double r = 120 + k * 40;
            p.drawArc(QRectF(c.x() - r, c.y() - 100 - r, 2 * r, 2 * r), -30 * 16, 60 * 16);
            p.drawArc(QRectF(c.x() - r, c.y() - 100 - r, 2 * r, 2 * r), 150 * 16, 60 * 16);
        }
        musicNote(p, QPointF(130, 200), 70, Qt::white, true);
        musicNote(p, QPointF(510, 230), 56, Qt::white);
        break;
    }
    default: {
        // The phone sits left of the middle, its body ending at x = 400, to make room for the
        // arrow and the hearts on the right.
        phone(p, QRectF(c.x() - 150, c.y() - 220, 230, 440), [&](QPainter &q, const QRectF &glass) {
            q.fillRect(glass, QColor(240, 242, 248));
            auto bubbleAt = [&](const QRectF &r, const QColor &color) { q.fillPath(roundedRectPath(r, 18), color); };
            bubbleAt(QRectF(glass.left() + 14, glass.top() + 40, 140, 60), Qt::white);
            // A sent message, 14 pixels from the right edge of the glass. The picture inside it is
            // inset by 10 on each side, and the play mark sits at the middle of that picture.
            bubbleAt(QRectF(glass.right() - 160, glass.top() + 120, 146, 120), QColor(150, 220, 110));
            q.fillPath(roundedRectPath(QRectF(glass.right() - 150, glass.top() + 130, 126, 100), 10), QColor(255, 200, 160));
            QPolygonF play;
            const QPointF pc(glass.right() - 87, glass.top() + 180);
            play << pc + QPointF(-14, -20) << pc + QPointF(20, 0) << pc + QPointF(-14, 20);
            q.setPen(Qt::NoPen);
            q.setBrush(Qt::white);
            q.drawPolygon(play);
            bubbleAt(QRectF(glass.left() + 14, glass.top() + 260, 120, 50), Qt::white);
        });
        // Share arrow leaping out to a second phone.
        p.setPen(QPen(Qt::white, 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPainterPath arrow;
        // A curve from the phone up and over to (540, 280). The two short lines after it start at
        // that same end point and form the arrow's head, so they have to move with it.
        arrow.moveTo(c.x() + 40, c.y() - 40);
        arrow.quadTo(c.x() + 160, c.y() - 220, c.x() + 220, c.y() - 100);
        p.drawPath(arrow);
        p.drawLine(QPointF(c.x() + 220, c.y() - 100), QPointF(c.x() + 180, c.y() - 110));
        p.drawLine(QPointF(c.x() + 220, c.y() - 100), QPointF(c.x() + 230, c.y() - 142));
        // Three hearts going up to the right, at (490, 370), (530, 320) and (570, 270), shrinking
        // from 40 to 28.
        for (int k = 0; k < 3; ++k)
            glossyHeart(p, QPointF(c.x() + 170 + k * 40, c.y() - 10 - k * 50), 40 - k * 6, QColor(255, 90, 130));
        break;
    }
    }
}

QImage introPage(int index, bool english)
{
    // No range check: the index must be 0 to 5. The reference stays valid because the table lives
    // as long as the program.
    const IntroPage &page = kIntro[index];
    return canvasWith(640, 960, [&](QPainter &p) {
        p.fillRect(QRectF(0, 0, 640, 960), vertical(0, 960, {page.top, page.bottom}));
        // Seeds 40 to 45 give each page its own lights. The language plays no part, so the two
        // versions of a page differ in their words alone.
        bokeh(p, QRectF(0, 0, 640, 960), 40 + unsigned(index), 16, 1.0, 80);
        // A soft round stage behind the illustration.
        QRadialGradient stage(QPointF(320, 380), 300);
        stage.setColorAt(0, QColor(255, 255, 255, 150));
        stage.setColorAt(1, QColor(255, 255, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(stage);
        p.drawEllipse(QPointF(320, 380), 300, 300);
        // Painted over the stage's glow and before the texts, which stay readable if an
        // illustration reaches far down.
        introIllustration(p, index);
        // Step badge, title and line.
        const QRectF badge(250, 650, 140, 44);
        p.fillPath(roundedRectPath(badge, 22), QColor(255, 255, 255, 200));
        // The index counts from 0, the steps shown to people from 1.
        const QString step = english ? QStringLiteral("Step %1").arg(index + 1) : QStringLiteral("第 %1 步").arg(index + 1);
        drawText(p, badge, step, fitted(uiFont(24, true), step, badge.width() - 16), darker(page.bottom, 0.2));
        const QString title = page.title.in(english);
        const QString line = page.line.in(english);
        // Title and line are held to 600 of the 640 pixels, which leaves 20 at each side. The
        // English line is the longer one and may come out smaller than 32.
        drawText(p, QRectF(0, 706, 640, 100), title, fitted(uiFont(76, true), title, 600), Qt::white, Qt::AlignCenter,
                 QColor(60, 20, 40, 110), QPointF(0, 4));
        drawText(p, QRectF(0, 812, 640, 50), line, fitted(uiFont(32), line, 600), QColor(255, 255, 255, 240), Qt::AlignCenter,
                 QColor(60, 20, 40, 80), QPointF(0, 2));
    });
}

// ---- theme browser and frame picker -------------------------------------------------------

QImage pickerBackground(const QString &title)
{
    // The common background of the theme, frame and share screens. The title is the one thing that
    // differs, so a change here shows on all three.
    return canvasWith(640, 960, [&](QPainter &p) {
        p.fillRect(QRectF(0, 0, 640, 960), vertical(0, 960, {QColor(255, 244, 234), QColor(255, 226, 222)}));
        // Faint dotted pattern.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 150, 140, 40));
        // Every second row is shifted by 20, half the spacing of 40, for a staggered pattern. The
        // grid runs past the canvas on purpose of coverage: shifted rows reach x = 660 and the
        // last row y = 994.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 17; ++x)
                p.drawEllipse(QPointF(x * 40 + (y % 2) * 20, 120 + y * 38), 4, 4);
        // A light can be 108 in radius (90 × 1.2), so one centred near y = 100 reaches into the
        // title bar. The bar is painted afterwards and covers it.
        bokeh(p, QRectF(0, 100, 640, 860), 61, 10, 1.2, 110);
        // Title bar.
        const QRectF bar(0, 0, 640, 88);
        withShadow(p, bar, [&](QPainter &q) { q.fillRect(bar, brandGradient(bar)); }, QPointF(0, 3), 5, QColor(150, 40, 60, 90));
        drawText(p, bar, title, fitted(uiFont(38, true), title, 600), Qt::white, Qt::AlignCenter, QColor(150, 30, 60, 100),
                 QPointF(0, 2));
    });
}

QImage slotBackground()
{
    return canvasWith(280, 320, [&](QPainter &p) {
        // The card ends at (270, 308) in a picture of 280 × 320, which leaves 10 pixels at the
        // sides and 12 below for the shadow.
        const QRectF card(10, 8, 260, 300);
        withShadow(p, card, [&](QPainter &q) {
            q.fillPath(roundedRectPath(card, 26), vertical(card.top(), card.bottom(), {Qt::white, QColor(255, 246, 242)}));
            // Name banner along the bottom of the card.
            q.save();
            // The banner is a plain rectangle, and the clip gives it the card's round lower
            // corners. It is left blank here. The clip ends before the border, so the whole line
            // is drawn.
            q.setClipPath(roundedRectPath(card, 26));
            q.fillRect(QRectF(card.left(), card.bottom() - 70, card.width(), 70),
                       horizontal(card.left(), card.right(), {QColor(255, 200, 170), QColor(255, 160, 170)}));
            q.restore();
            q.setPen(QPen(QColor(255, 220, 210), 2));
            q.setBrush(Qt::NoBrush);
            q.drawPath(roundedRectPath(card.adjusted(1, 1, -1, -1), 25));
        }, QPointF(0, 5), 6, QColor(150, 60, 60, 90));
    });
}

// One disc with two marks: an arrow on a line for download, or a turning arrow on gold for resume.
QImage badge(bool resume)
{
    return canvasWith(64, 64, [&](QPainter &p) {
        const QPointF c(32, 31);
        const double r = 26;
        withShadow(p, QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), [&](QPainter &q) {
            q.setPen(QPen(Qt::white, 3));
            // The gradients run from 6 to 58, the disc's own edges (32 ± 26), so they have to
            // follow if the radius or the centre changes.
            q.setBrush(resume ? horizontal(6, 58, {kGold, QColor(255, 150, 50)}) : horizontal(6, 58, {kCoral, kRose}));
            q.drawEllipse(c, r, r);
        }, QPointF(0, 2), 2, QColor(120, 30, 30, 110));
        p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        if (!resume) {
            // The shaft and both barbs end at (32, 38), which forms the arrow's tip. The line at y
            // = 45 leaves a gap of 2 pixels below it, since both pens are 5 wide.
            p.drawLine(QPointF(32, 16), QPointF(32, 38));
            p.drawLine(QPointF(23, 29), QPointF(32, 38));
            p.drawLine(QPointF(41, 29), QPointF(32, 38));
            p.drawLine(QPointF(21, 45), QPointF(43, 45));
        } else {
            // Starts at 60° and turns anticlockwise for 280°, leaving a gap of 80° at the right.
            // The start lies at about (39, 18.9), 14 from the centre, and the arrowhead is placed
            // close to it, at (39.5, 19.5).
            p.drawArc(QRectF(18, 17, 28, 28), 60 * 16, 280 * 16);
            QPolygonF head;
            const QPointF tip(39.5, 19.5);
            head << tip + QPointF(-9, -4) << tip + QPointF(4, 1) << tip + QPointF(-4, 9);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawPolygon(head);
        }
    });
}

QImage introCover()
{
    // Meant to lie over another picture, so it is mostly translucent: the first two colours of the
    // veil have no opacity at all.
    return canvasWith(640, 960, [&](QPainter &p) {
        // Clear at the top, a soft creamy veil towards the bottom where the button sits.
        p.fillRect(QRectF(0, 0, 640, 960), vertical(0, 960, {QColor(255, 250, 244, 0), QColor(255, 250, 244, 0), QColor(255, 246, 236, 150), QColor(255, 240, 230, 220)}));
        QRadialGradient vignette(QPointF(320, 420), 640);
        // Nothing is tinted within 0.6 × 640 = 384 pixels of (320, 420), so the side edges at that
        // height stay clear. The top corners are 528 away, where the opacity has risen to about 67
        // of 120.
        vignette.setColorAt(0.6, QColor(255, 255, 255, 0));
        vignette.setColorAt(1.0, QColor(255, 220, 210, 120));
        p.fillRect(QRectF(0, 0, 640, 960), vignette);
        Rng rng(71);
        // Centres keep 20 pixels from the edges, and the sizes stay at 18 or less.
        for (int i = 0; i < 14; ++i)
            twinkle(p, QPointF(rng.range(20, 620), rng.range(20, 940)), rng.range(8, 18), rng.range(0.4, 1.0));
    });
}

QImage checkmark()
{
    return canvasWith(74, 74, [&](QPainter &p) {
        QPainterPath tick;
        tick.moveTo(16, 38);
        tick.lineTo(31, 53);
        tick.lineTo(58, 22);
        // The path alone covers 16 to 58 by 22 to 53. The 10-pixel pen adds 5 on each side, so the
        // rectangle is wider than the path's own bounds; those would leave out part of the stroke.
        withShadow(p, QRectF(8, 14, 58, 48), [&](QPainter &q) {
            q.setPen(QPen(Qt::white, 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            q.setBrush(Qt::NoBrush);
            q.drawPath(tick);
        }, QPointF(0, 2), 2, QColor(0, 0, 0, 90));
    });
}


// ---- share screen ------------------------------------------------------------------------

// A large round channel button without a caption (the screen writes the caption under it).
QImage shareButton(const QColor &tint, const std::function<void(QPainter &, QPointF, double)> &icon)
{
    return canvasWith(128, 128, [&](QPainter &p) {
        // The same build as menuButton with a larger disc, 7 to 115 in height, because no caption
        // is needed. The 13 pixels below are for the shadow.
        const double r = 54;
        const QPointF c(64, 61);
        withShadow(p, QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), [&](QPainter &q) {
            q.setPen(Qt::NoPen);
            QRadialGradient g(QPointF(c.x() - r * 0.3, c.y() - r * 0.4), r * 1.6);
            g.setColorAt(0, lighter(tint, 0.35));
            g.setColorAt(1, darker(tint, 0.1));
            q.setBrush(g);
            q.drawEllipse(c, r, r);
            q.setPen(QPen(QColor(255, 255, 255, 210), 4));
            q.setBrush(Qt::NoBrush);
            // Radius 51 with a pen of 4 covers 49 to 53, so the ring stays inside the disc's edge
            // at 54.
            q.drawEllipse(c, r - 3, r - 3);
        }, QPointF(0, 4), 4, QColor(120, 30, 50, 110));
        icon(p, c, r);
    });
}

// A speech bubble with three dots: a text message.
void messageIcon(QPainter &p, QPointF c, double r, const QColor &dots)
{
    const QRectF body(c.x() - r * 0.5, c.y() - r * 0.38, r, r * 0.66);
    QPainterPath bubble = roundedRectPath(body, r * 0.2);
    QPainterPath tail;
    // The tail begins 1 pixel above the bubble's bottom edge, so the shapes overlap and united()
    // joins them into one outline. If they merely touched, a fine seam could show.
    tail.moveTo(body.left() + r * 0.2, body.bottom() - 1);
    tail.lineTo(body.left() + r * 0.08, body.bottom() + r * 0.24);
    tail.lineTo(body.left() + r * 0.42, body.bottom() - 1);
    tail.closeSubpath();
    p.fillPath(bubble.united(tail), Qt::white);
    p.setPen(Qt::NoPen);
    p.setBrush(dots);
    // i runs over -1, 0 and 1, which places the dots evenly about the centre.
    for (int i = -1; i <= 1; ++i)
        p.drawEllipse(QPointF(c.x() + i * r * 0.26, body.center().y()), r * 0.08, r * 0.08);
}

// Two overlapping chat bubbles with eyes: a chat between friends.
void chatIcon(QPainter &p, QPointF c, double r, const QColor &tint)
{
    // Draws one bubble with its tail and eyes. Eyes and spacing follow the box's width, so the
    // smaller bubble gets a smaller face; the tail follows r and is the same size on both.
    const auto face = [&](const QRectF &box, const QColor &fill, const QColor &eyes, bool tailLeft) {
        QPainterPath bubble = ellipsePath(box);
        QPainterPath tail;
        const double x = tailLeft ? box.left() + box.width() * 0.22 : box.right() - box.width() * 0.22;
        tail.moveTo(x - r * 0.08, box.bottom() - r * 0.1);
        tail.lineTo(x + (tailLeft ? -r * 0.1 : r * 0.1), box.bottom() + r * 0.12);
        tail.lineTo(x + r * 0.1, box.bottom() - r * 0.06);
        tail.closeSubpath();
        p.fillPath(bubble.united(tail), fill);
        p.setPen(Qt::NoPen);
        p.setBrush(eyes);
        const double eye = box.width() * 0.07;
        p.drawEllipse(QPointF(box.center().x() - box.width() * 0.18, box.center().y() - box.height() * 0.08), eye, eye);
        p.drawEllipse(QPointF(box.center().x() + box.width() * 0.18, box.center().y() - box.height() * 0.08), eye, eye);
    };
    // The order matters: the back bubble, a ring in the button's colour, then the front bubble.
    // The ring cuts a visible gap into the back bubble, without which the two white shapes would
    // run together.
    face(QRectF(c.x() - r * 0.6, c.y() - r * 0.46, r * 0.74, r * 0.6), Qt::white, tint, true);
    const QRectF front(c.x() - r * 0.1, c.y() - r * 0.12, r * 0.66, r * 0.54);
    p.setPen(QPen(darker(tint, 0.05), r * 0.06));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(front.adjusted(-1, -1, 1, 1));
    face(front, QColor(255, 255, 255, 235), tint, false);
}

// An eye-shaped mark with waves, broadcast to followers: the microblog.
void broadcastIcon(QPainter &p, QPointF c, double r)
{
    // The eye sits a little left of and below the centre to leave the upper right free for the
    // waves.
    const QPointF eye(c.x() - r * 0.1, c.y() + r * 0.08);
    QPainterPath head = ellipsePath(QRectF(eye.x() - r * 0.4, eye.y() - r * 0.3, r * 0.8, r * 0.6));
    p.fillPath(head, Qt::white);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 40, 40));
    p.drawEllipse(QPointF(eye.x() - r * 0.04, eye.y() + r * 0.02), r * 0.14, r * 0.12);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(eye.x() - r * 0.08, eye.y() - r * 0.02), r * 0.04, r * 0.04);
    p.setPen(QPen(Qt::white, r * 0.08, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QPointF origin(c.x() + r * 0.08, c.y() - r * 0.1);
    for (int i = 1; i <= 2; ++i) {
        // The radii are 0.44 r and 0.62 r. Both arcs run from 10° to 80°, the upper right quarter,
        // about a point offset from the eye.
        const double a = r * (0.26 + 0.18 * i);
        p.drawArc(QRectF(origin.x() - a, origin.y() - a, 2 * a, 2 * a), 10 * 16, 70 * 16);
    }
}

// A QR code's three finder squares and a scatter of modules.
void qrIcon(QPainter &p, QPointF c, double r, const QColor &tint)
{
    // A sketch to be recognised, not a code to be scanned: the icon has 7 modules a side, while
    // the smallest real QR code has 21.
    const double side = r * 1.0;
    const QRectF box(c.x() - side / 2, c.y() - side / 2, side, side);
    p.fillPath(roundedRectPath(box.adjusted(-r * 0.08, -r * 0.08, r * 0.08, r * 0.08), r * 0.12), Qt::white);
    const double m = side / 7; // one module of a 7 x 7 sketch
    // Three squares inside each other, each painted over the last: 3 modules in the tint, 1.9 in
    // white, 1 in the tint. The white one starts at 0.55, which centres it (0.55 + 1.9 + 0.55 =
    // 3).
    const auto finder = [&](double x, double y) {
        p.fillRect(QRectF(box.left() + x * m, box.top() + y * m, 3 * m, 3 * m), tint);
        p.fillRect(QRectF(box.left() + (x + 0.55) * m, box.top() + (y + 0.55) * m, 1.9 * m, 1.9 * m), Qt::white);
        p.fillRect(QRectF(box.left() + (x + 1) * m, box.top() + (y + 1) * m, m, m), tint);
    };
    finder(0, 0);
    finder(4, 0);
    finder(0, 4);
    // Column and row of each module. The finders take columns and rows 0 to 2 and 4 to 6, except
    // at the lower right, so these cells use that free corner and the strip at 3 between them.
    const int dots[][2] = {{4, 4}, {6, 4}, {5, 5}, {4, 6}, {6, 6}, {3, 3}, {3, 5}, {5, 3}};
    for (const auto &d : dots)
        p.fillRect(QRectF(box.left() + d[0] * m, box.top() + d[1] * m, m, m), tint);
}

// Two chain links, slanted: a link to copy.
void linkIcon(QPainter &p, QPointF c, double r)
{
    p.save();
    // With the origin at the icon's centre the links can be laid out flat along the x axis and
    // slanted together by the rotation.
    p.translate(c);
    p.rotate(-45);
    p.setPen(QPen(Qt::white, r * 0.16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QSizeF link(r * 0.62, r * 0.36);
    // The links span -0.52 r to 0.10 r and -0.10 r to 0.52 r, so they overlap by 0.2 r and stay
    // even about the centre. Rounding by half the height gives them full round ends.
    p.drawRoundedRect(QRectF(QPointF(-r * 0.52, -link.height() / 2), link), link.height() / 2, link.height() / 2);
    p.drawRoundedRect(QRectF(QPointF(-r * 0.10, -link.height() / 2), link), link.height() / 2, link.height() / 2);
    p.restore();
}

// An arrow down into a tray: a copy kept on this computer.
void saveIcon(QPainter &p, QPointF c, double r)
{
    p.setPen(QPen(Qt::white, r * 0.14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The shaft ends at 0.12 r and the head's tip at 0.14 r, so the round pen joins them. The
    // tray's floor at 0.40 r leaves space below the tip.
    p.drawLine(QPointF(c.x(), c.y() - r * 0.5), QPointF(c.x(), c.y() + r * 0.12));
    QPainterPath head;
    head.moveTo(c.x() - r * 0.24, c.y() - r * 0.12);
    head.lineTo(c.x(), c.y() + r * 0.14);
    head.lineTo(c.x() + r * 0.24, c.y() - r * 0.12);
    p.drawPath(head);
    QPainterPath tray;
    // An open path: left side, floor, right side. The arrow comes in through the missing top.
    tray.moveTo(c.x() - r * 0.46, c.y() + r * 0.02);
    tray.lineTo(c.x() - r * 0.46, c.y() + r * 0.40);
    tray.lineTo(c.x() + r * 0.46, c.y() + r * 0.40);
    tray.lineTo(c.x() + r * 0.46, c.y() + r * 0.02);
    p.drawPath(tray);
}

} // namespace

// The returned jobs are self-contained. Their functions copy what they need or use constants of
// the program, so they can be run after this function has returned and in any order.
std::vector<PictureJob> pictureJobs()
{
    std::vector<PictureJob> jobs;
    // A picture with words: the Chinese one under its name, the English one in "en/".
    const auto bilingual = [&jobs](const QString &name, std::function<QImage(bool english)> make,
                                   const QString &half = QString()) {
        const QString english = QStringLiteral("en/");
        // `make` is copied into both jobs with the language fixed, so whoever runs them need not
        // know about languages.
        jobs.push_back({name, [make] { return make(false); }, half});
        // An empty half stays empty. Putting the folder in front of it would turn "no half-size
        // picture" into a picture named "en/".
        jobs.push_back({english + name, [make] { return make(true); }, half.isEmpty() ? half : english + half});
    };
    for (int i = 0; i < 6; ++i) {
        // i is captured by value because the job runs long after the loop; a reference would then
        // point to a variable that is gone.
        jobs.push_back({kThemeThumbs[i], [i] {
                            QImage image = canvasWith(200, 200, [&](QPainter &p) {
                                themeEmblem(p, i, QRectF(0, 0, 200, 200));
                                p.setPen(QPen(QColor(255, 255, 255, 120), 3));
                                p.setBrush(Qt::NoBrush);
                                // The 3-pixel line is inset by 1.5 so that its outer edge meets
                                // the picture's edge; radius 27 follows the corners cut at 28.
                                p.drawRoundedRect(QRectF(1.5, 1.5, 197, 197), 27, 27);
                            });
                            // Done last, so emblem and border are trimmed by the same corners.
                            roundCorners(image, 28);
                            return image;
                        }});
    }
    // The pictures of the first paint: the splash and the menu's background, whole-screen and
    // opaque, at one pixel a point uncompressed.
    bilingual(
        QStringLiteral("Default@2x.png"),
        [](bool english) { return canvasWith(640, 960, [english](QPainter &p) { splash(p, 640, 960, english); }); },
        QStringLiteral("Default.bmp"));
    // The same painter as for the phone, asked for a larger canvas; splash scales by 2.13 here,
    // and the picture is not an enlargement.
    bilingual(
        QStringLiteral("Lanuch_iPad@2x.png"),
        [](bool english) { return canvasWith(1536, 2048, [english](QPainter &p) { splash(p, 1536, 2048, english); }); },
        QStringLiteral("Lanuch_iPad.bmp"));
    jobs.push_back({QStringLiteral("Icon144.png"), [] { return appIcon(144); }});
    jobs.push_back({QStringLiteral("Checkmark.png"), checkmark});
    bilingual(
        QStringLiteral("menu_background@2x.bmp"),
        [](bool english) { return canvasWith(640, 960, [english](QPainter &p) { menuBackground(p, 640, 960, english); }); },
        QStringLiteral("menu_background.bmp"));
    bilingual(
        QStringLiteral("menu_background_pad@2x.bmp"),
        [](bool english) {
            // The menu's background for the larger screen is also painted anew at its full size,
            // with 43 lights in place of 18.
            return canvasWith(1536, 2048, [english](QPainter &p) { menuBackground(p, 1536, 2048, english); });
        },
        QStringLiteral("menu_background_pad.bmp"));
    // The menu's buttons and the introduction, drawn at half their size too.
    bilingual(
        QStringLiteral("btn_start@2x.png"),
        [](bool english) {
            // The label is chosen when the job runs, and pillButton shrinks it if the English
            // words need more room than the Chinese.
            return pillButton(400, 120, Words{QStringLiteral("开始制作"), QStringLiteral("Start Creating")}.in(english), 46,
                              kCoral, kRose);
        },
        QStringLiteral("btn_start.png"));
    bilingual(
        QStringLiteral("btn_mydesign@2x.png"),
        [](bool english) {
            return menuButton(Words{QStringLiteral("我的作品"), QStringLiteral("My Videos")}.in(english), kCoral,
                              [](QPainter &p, QPointF c, double r) { filmIcon(p, c, r); });
        },
        QStringLiteral("btn_mydesign.png"));
    bilingual(
        QStringLiteral("btn_about@2x.png"),
        [](bool english) {
            return menuButton(Words{QStringLiteral("关于我们"), QStringLiteral("About Us")}.in(english), QColor(255, 160, 80),
                              [](QPainter &p, QPointF c, double r) { infoIcon(p, c, r); });
        },
        QStringLiteral("btn_about.png"));
    bilingual(
        QStringLiteral("btn_rate@2x.png"),
        [](bool english) {
            return menuButton(Words{QStringLiteral("评价"), QStringLiteral("Rate Us")}.in(english), QColor(255, 190, 60),
                              [](QPainter &p, QPointF c, double r) {
                                  // The outer radius is 0.52 r and the inner 0.22 r, with the
                                  // default of five points. The centre is lowered by 0.04 r.
                                  p.fillPath(starPath(c + QPointF(0, r * 0.04), r * 0.52, r * 0.22), Qt::white);
                              });
        },
        QStringLiteral("btn_rate.png"));
    bilingual(
        QStringLiteral("btn_feedback@2x.png"),
        [](bool english) {
            return menuButton(Words{QStringLiteral("意见反馈"), QStringLiteral("Feedback")}.in(english), QColor(110, 190, 220),
                              [](QPainter &p, QPointF c, double r) { envelopeIcon(p, c, r); });
        },
        QStringLiteral("btn_feedback.png"));
    // Files are numbered from 1 and kIntro from 0, so intro_page_1 shows entry 0. Both captures
    // are by value for the same reason as in the thumbnails.
    for (int i = 0; i < 6; ++i)
        bilingual(
            QStringLiteral("intro_page_%1@2x.png").arg(i + 1), [i](bool english) { return introPage(i, english); },
            QStringLiteral("intro_page_%1.png").arg(i + 1));
    bilingual(
        QStringLiteral("intro_go@2x.png"),
        [](bool english) {
            return pillButton(300, 90, Words{QStringLiteral("立即体验"), QStringLiteral("Try It Now")}.in(english), 36,
                              QColor(255, 170, 60), kCoral);
        },
        QStringLiteral("intro_go.png"));
    // Has no words, so it is listed once, without a version under "en/".
    jobs.push_back({QStringLiteral("intro_cover@2x.png"), introCover, QStringLiteral("intro_cover.png")});
    bilingual(
        QStringLiteral("theme_background@2x.png"),
        [](bool english) {
        return pickerBackground(Words{QStringLiteral("选择主题"), QStringLiteral("Choose a Theme")}.in(english));
    },
        QStringLiteral("theme_background.png"));
    bilingual(
        QStringLiteral("frame_background@2x.png"),
        [](bool english) {
        return pickerBackground(Words{QStringLiteral("选择相框"), QStringLiteral("Choose a Frame")}.in(english));
    },
        QStringLiteral("frame_background.png"));
    jobs.push_back({QStringLiteral("btn_back.png"), [] {
                        // kCoral is a constant of the whole file and needs no capture; the lambda
                        // fits chevronLeft, which takes a colour, to the three arguments
                        // roundIconButton passes.
                        return roundIconButton(88, [](QPainter &p, QPointF c, double r) { chevronLeft(p, c, r, kCoral); });
                    }});
    jobs.push_back({QStringLiteral("btn_home.png"), [] {
                        return roundIconButton(88, [](QPainter &p, QPointF c, double r) { houseIcon(p, c, r, kCoral); });
                    }});
    jobs.push_back({QStringLiteral("slot_background.png"), slotBackground});
    // One function gives both badges at the same size and centre, so they can replace each other
    // in place.
    jobs.push_back({QStringLiteral("badge_download.png"), [] { return badge(false); }});
    jobs.push_back({QStringLiteral("badge_resume.png"), [] { return badge(true); }});
    bilingual(
        QStringLiteral("share_background@2x.png"),
        [](bool english) {
        return pickerBackground(Words{QStringLiteral("分享祝福"), QStringLiteral("Share Greeting")}.in(english));
    },
        QStringLiteral("share_background.png"));
    jobs.push_back({QStringLiteral("btn_share_sms.png"), [] {
                        return shareButton(QColor(255, 160, 70), [](QPainter &p, QPointF c, double r) {
                            messageIcon(p, c, r, QColor(255, 140, 60));
                        });
                    }});
    jobs.push_back({QStringLiteral("btn_share_wechat.png"), [] {
                        // The tint is used for the disc and for the eyes, so the eyes look like
                        // holes through the white bubbles. Keeping it in one constant stops the
                        // two from drifting apart.
                        const QColor tint(70, 190, 90);
                        return shareButton(tint, [tint](QPainter &p, QPointF c, double r) { chatIcon(p, c, r, tint); });
                    }});
    jobs.push_back({QStringLiteral("btn_share_weibo.png"), [] {
                        return shareButton(QColor(235, 80, 70), [](QPainter &p, QPointF c, double r) { broadcastIcon(p, c, r); });
                    }});
    jobs.push_back({QStringLiteral("btn_share_qr.png"), [] {
                        const QColor tint(140, 90, 200);
                        // The modules are a quarter darker than the disc, for a clearer contrast
                        // with the white plate behind them.
                        return shareButton(tint, [tint](QPainter &p, QPointF c, double r) { qrIcon(p, c, r, darker(tint, 0.25)); });
                    }});
    jobs.push_back({QStringLiteral("btn_share_copy.png"), [] {
                        return shareButton(QColor(70, 140, 230), [](QPainter &p, QPointF c, double r) { linkIcon(p, c, r); });
                    }});
    jobs.push_back({QStringLiteral("btn_share_email.png"), [] {
                        // The same icon as on the menu's feedback button. It is drawn in fractions
                        // of the radius, so it grows from 38 there to 54 here by itself.
                        return shareButton(QColor(60, 180, 200), [](QPainter &p, QPointF c, double r) { envelopeIcon(p, c, r); });
                    }});
    jobs.push_back({QStringLiteral("btn_share_save.png"), [] {
                        return shareButton(QColor(240, 130, 110), [](QPainter &p, QPointF c, double r) { saveIcon(p, c, r); });
                    }});
    return jobs;
}

} // namespace resgen
