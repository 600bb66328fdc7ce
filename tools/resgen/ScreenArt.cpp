/*
 * Builds the list of pictures for the capture screen and the composer, as file names paired with
 * functions that draw them. Nothing is drawn while the list is built; a picture comes into being
 * when its job is run. Most buttons pass one of the icon functions to a shared frame, discButton
 * or tabButton, which picks the colour and hands over a centre and a radius. The icons draw in
 * fractions of that radius, so one icon fits a disc and a tab alike. The jobs keep their own copy
 * of the icon, since they outlive the function that lists them.
 */
#include "tools/resgen/ScreenArt.h"

#include "tools/art/Canvas.h"
#include "tools/art/Motifs.h"
#include "tools/art/Shapes.h"

#include <cmath>

namespace resgen {

using namespace art;

namespace {

// Coral, rose and gold have the same values as in UiArt.cpp, where they are defined separately; a
// change of palette has to be made in both files.
const QColor kCoral(255, 112, 90);
const QColor kRose(255, 79, 129);
const QColor kGold(255, 201, 74);
const QColor kInk(58, 44, 60);

using Icon = std::function<void(QPainter &, QPointF, double, const QColor &)>;

// Calls `draw` before returning, so the callers' lambdas can capture their locals by reference.
QImage canvasWith(int w, int h, const std::function<void(QPainter &)> &draw)
{
    QImage image = newCanvas(w, h);
    QPainter p(&image);
    prepare(p);
    draw(p);
    return image;
}

// A round button: a light disc (or a warm one when on) holding the icon.
QImage discButton(int size, bool on, const Icon &icon)
{
    return canvasWith(size, size, [&](QPainter &p) {
        // For the 88-pixel button r is 36.96 and the centre (44, 43). The disc ends near y = 80,
        // which leaves about 8 pixels for the shadow below it.
        const double r = size * 0.42;
        const QPointF c(size / 2.0, size / 2.0 - 1);
        withShadow(p, QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), [&](QPainter &q) {
            q.setPen(on ? QPen(Qt::white, size * 0.03) : Qt::NoPen);
            q.setBrush(on ? vertical(c.y() - r, c.y() + r, {kCoral, kRose})
                          : vertical(c.y() - r, c.y() + r, {QColor(255, 255, 255, 235), QColor(240, 236, 240, 235)}));
            q.drawEllipse(c, r, r);
        }, QPointF(0, 2), 3, QColor(0, 0, 0, 110));
        // Drawn outside withShadow, so the icon lies flat on the disc and casts no shadow.
        icon(p, c, r, on ? Qt::white : kInk);
    });
}

// A tab: the icon alone, light when off, gold on a soft plate when chosen.
QImage tabButton(bool on, const Icon &icon)
{
    return canvasWith(104, 80, [&](QPainter &p) {
        // The plate's place is the same on and off, and so is the icon's centre (52, 40), so the
        // icon does not jump when a tab is chosen.
        const QRectF plate(6, 6, 92, 68);
        if (on) {
            p.fillPath(roundedRectPath(plate, 18), QColor(255, 255, 255, 60));
            p.setPen(QPen(kGold, 3));
            p.setBrush(Qt::NoBrush);
            // The 3-pixel line is centred on its path; moving the path in by 1.5 keeps the line's
            // outer edge on the plate's edge.
            p.drawPath(roundedRectPath(plate.adjusted(1.5, 1.5, -1.5, -1.5), 16));
        }
        icon(p, plate.center(), 28, on ? kGold : QColor(255, 255, 255, 220));
    });
}

void chevron(QPainter &p, QPointF c, double r, const QColor &color, bool right)
{
    // Mirrors the x offsets. With `right` set, d is -1 and the tip lies at c.x + 0.26 r; for r =
    // 36.96 that is 9.6 pixels right of the centre.
    const double d = right ? -1 : 1;
    QPainterPath path;
    path.moveTo(c.x() + d * r * 0.18, c.y() - r * 0.42);
    path.lineTo(c.x() - d * r * 0.26, c.y());
    path.lineTo(c.x() + d * r * 0.18, c.y() + r * 0.42);
    p.setPen(QPen(color, r * 0.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void microphone(QPainter &p, QPointF c, double r, const QColor &color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The corner radius is half the width, which makes the head a capsule.
    p.drawPath(roundedRectPath(QRectF(c.x() - r * 0.2, c.y() - r * 0.55, r * 0.4, r * 0.7), r * 0.2));
    p.setPen(QPen(color, r * 0.09, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. From 200° over
    // 140° passes the bottom at 270°, giving a cradle whose lowest point, c.y + 0.32 r, is where
    // the stem starts.
    p.drawArc(QRectF(c.x() - r * 0.36, c.y() - r * 0.4, r * 0.72, r * 0.72), 200 * 16, 140 * 16);
    p.drawLine(QPointF(c.x(), c.y() + r * 0.32), QPointF(c.x(), c.y() + r * 0.5));
    p.drawLine(QPointF(c.x() - r * 0.2, c.y() + r * 0.52), QPointF(c.x() + r * 0.2, c.y() + r * 0.52));
}

void stopSquare(QPainter &p, QPointF c, double r, const QColor &color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(roundedRectPath(QRectF(c.x() - r * 0.3, c.y() - r * 0.3, r * 0.6, r * 0.6), r * 0.08));
}

void playTriangle(QPainter &p, QPointF c, double r, const QColor &color)
{
    QPolygonF play;
    // The tip reaches 0.42 r to the right but the flat side just 0.28 r to the left, which puts
    // the triangle's centre of mass within 0.05 r of c.
    play << QPointF(c.x() - r * 0.28, c.y() - r * 0.4) << QPointF(c.x() + r * 0.42, c.y())
         << QPointF(c.x() - r * 0.28, c.y() + r * 0.4);
    p.setPen(QPen(color, r * 0.06, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(color);
    p.drawPolygon(play);
}

void bow(QPainter &p, QPointF c, double r, const QColor &color)
{
    // A four-pointed star at the upper right of a larger heart, both in the one colour.
    p.fillPath(starPath(c + QPointF(r * 0.36, -r * 0.36), r * 0.26, r * 0.1, 4), color);
    p.fillPath(heartPath(c + QPointF(-r * 0.1, r * 0.08), r * 0.9), color);
}

void lightning(QPainter &p, QPointF c, double r, const QColor &color)
{
    QPolygonF bolt;
    bolt << QPointF(c.x() + r * 0.1, c.y() - r * 0.6) << QPointF(c.x() - r * 0.32, c.y() + r * 0.08)
         << QPointF(c.x() - r * 0.02, c.y() + r * 0.08) << QPointF(c.x() - r * 0.12, c.y() + r * 0.6)
         << QPointF(c.x() + r * 0.32, c.y() - r * 0.1) << QPointF(c.x() + r * 0.02, c.y() - r * 0.1);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(bolt);
}

void cameraTurn(QPainter &p, QPointF c, double r, const QColor &color)
{
    const QRectF body(c.x() - r * 0.55, c.y() - r * 0.3, r * 1.1, r * 0.72);
    QPainterPath camera = roundedRectPath(body, r * 0.12);
    camera.addRect(QRectF(c.x() - r * 0.2, body.top() - r * 0.14, r * 0.4, r * 0.16));
    p.fillPath(camera, color);
    // Two arrows chasing round the lens: the other camera.
    p.setPen(QPen(Qt::white, r * 0.07, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Centred on the body: its middle is c.y + 0.06 r, as is the lens's (-0.16 r + 0.22 r). The
    // two arcs run from 30° to 150° and from 210° to 330°, leaving a gap of 60° on each side.
    const QRectF lens(c.x() - r * 0.22, c.y() - r * 0.16, r * 0.44, r * 0.44);
    p.drawArc(lens, 30 * 16, 120 * 16);
    p.drawArc(lens, 210 * 16, 120 * 16);
}

// A face inside the corners of a frame: the face fitted into the frame's opening.
void faceInFrame(QPainter &p, QPointF c, double r, const QColor &color)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(color, r * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double a = r * 0.62; // half the corners' square
    const double arm = r * 0.3;
    for (const QPointF corner : {QPointF(-1, -1), QPointF(1, -1), QPointF(1, 1), QPointF(-1, 1)}) {
        // `corner` holds signs, so one body serves four brackets. For (1, -1) the point is 0.62 r
        // right and up, and subtracting sign × arm leads both arms back towards the middle.
        const QPointF at = c + corner * a;
        QPainterPath bracket;
        bracket.moveTo(at - QPointF(corner.x() * arm, 0));
        bracket.lineTo(at);
        bracket.lineTo(at - QPointF(0, corner.y() * arm));
        p.drawPath(bracket);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(c, r * 0.36, r * 0.42);
    // The features in the disc's own colour, which shows through the face.
    const QColor features = color == QColor(Qt::white) ? kRose : QColor(Qt::white);
    p.setBrush(features);
    p.drawEllipse(c + QPointF(-r * 0.13, -r * 0.08), r * 0.055, r * 0.055);
    p.drawEllipse(c + QPointF(r * 0.13, -r * 0.08), r * 0.055, r * 0.055);
    p.setPen(QPen(features, r * 0.055, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(c.x() - r * 0.15, c.y() - r * 0.02, r * 0.3, r * 0.22), 200 * 16, 140 * 16);
}

void trash(QPainter &p, QPointF c, double r, const QColor &color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPainterPath can;
    // The can narrows from 0.68 r at the top to 0.52 r at the bottom. Can, lid and handle are
    // separate draws, so the handle's overlap with the lid stays filled.
    can.moveTo(c.x() - r * 0.34, c.y() - r * 0.22);
    can.lineTo(c.x() + r * 0.34, c.y() - r * 0.22);
    can.lineTo(c.x() + r * 0.26, c.y() + r * 0.5);
    can.lineTo(c.x() - r * 0.26, c.y() + r * 0.5);
    can.closeSubpath();
    p.drawPath(can);
    p.drawPath(roundedRectPath(QRectF(c.x() - r * 0.44, c.y() - r * 0.4, r * 0.88, r * 0.12), r * 0.05));
    p.drawRect(QRectF(c.x() - r * 0.12, c.y() - r * 0.52, r * 0.24, r * 0.14));
}

// The big capture button: a red dot in a white ring, or a red square while filming.
QImage captureButton(bool on)
{
    return canvasWith(120, 120, [&](QPainter &p) {
        // The ring has radius 48 and a pen of 8, so it covers 44 to 52, and 60 - 52 = 8 and 59 -
        // 52 = 7 give the corner of the shadow's rectangle. The dot's radius of 38 leaves a gap of
        // 6 pixels inside the ring.
        const QPointF c(60, 59);
        withShadow(p, QRectF(8, 7, 104, 104), [&](QPainter &q) {
            q.setPen(QPen(Qt::white, 8));
            q.setBrush(QColor(0, 0, 0, 60));
            q.drawEllipse(c, 48, 48);
        }, QPointF(0, 2), 3, QColor(0, 0, 0, 120));
        p.setPen(Qt::NoPen);
        p.setBrush(vertical(20, 100, {QColor(255, 90, 80), QColor(220, 30, 50)}));
        if (on)
            p.drawPath(roundedRectPath(QRectF(38, 37, 44, 44), 8));
        else
            p.drawEllipse(c, 38, 38);
    });
}

// The composer's page: a deep festive gradient with soft lights.
QImage composerBackground()
{
    return canvasWith(640, 1136, [](QPainter &p) {
        p.fillRect(QRectF(0, 0, 640, 1136), vertical(0, 1136, {QColor(74, 30, 56), QColor(40, 22, 44), QColor(26, 18, 34)}));
        // A constant seed, so the lights do not change from run to run. Adding a random draw
        // inside the loop would move the lights that follow.
        Rng rng(17);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 22; ++i) {
            const QPointF c(rng.range(0, 640), rng.range(0, 1136));
            const double r = rng.range(20, 70);
            QRadialGradient g(c, r);
            g.setColorAt(0, QColor(255, 190, 150, 40));
            // The same colour at zero opacity lets each light fade out before its rim, so no
            // circle edge shows.
            g.setColorAt(1, QColor(255, 190, 150, 0));
            p.setBrush(g);
            p.drawEllipse(c, r, r);
        }
    });
}

// The music strip's item picture: a note on a warm card.
QImage musicItem()
{
    return canvasWith(98, 80, [](QPainter &p) {
        const QRectF card(4, 4, 90, 72);
        p.fillPath(roundedRectPath(card, 14), vertical(card.top(), card.bottom(), {QColor(255, 160, 120), kRose}));
        musicNote(p, card.center() + QPointF(0, -2), 40, Qt::white, true);
    });
}

} // namespace

std::vector<PictureJob> captureAndComposerJobs()
{
    std::vector<PictureJob> jobs;
    // Adds two jobs per icon, the plain name and the one ending in "_on", which keeps the pair's
    // names and sizes matched.
    const auto disc = [&jobs](const QString &name, const Icon &icon) {
        jobs.push_back({name + QStringLiteral(".png"), [icon] { return discButton(88, false, icon); }});
        jobs.push_back({name + QStringLiteral("_on.png"), [icon] { return discButton(88, true, icon); }});
    };
    const auto tab = [&jobs](const QString &name, const Icon &icon) {
        jobs.push_back({name + QStringLiteral(".png"), [icon] { return tabButton(false, icon); }});
        jobs.push_back({name + QStringLiteral("_on.png"), [icon] { return tabButton(true, icon); }});
    };
    jobs.push_back({QStringLiteral("btn_capture.png"), [] { return captureButton(false); }});
    jobs.push_back({QStringLiteral("btn_capture_on.png"), [] { return captureButton(true); }});
    disc(QStringLiteral("btn_flash"), lightning);
    disc(QStringLiteral("btn_camera"), cameraTurn);
    disc(QStringLiteral("btn_facefit"), faceInFrame);
    // Has no "_on" partner, so it is added by hand. Its lambda ignores the colour discButton
    // offers and draws in coral instead of ink.
    jobs.push_back({QStringLiteral("btn_next.png"), [] {
                        return discButton(88, false, [](QPainter &p, QPointF c, double r, const QColor &) {
                            chevron(p, c, r, kCoral, true);
                        });
                    }});
    // Added by hand because the icon itself changes: a microphone when off, a stop square when on.
    jobs.push_back({QStringLiteral("btn_record.png"), [] { return discButton(88, false, microphone); }});
    jobs.push_back({QStringLiteral("btn_record_on.png"), [] { return discButton(88, true, stopSquare); }});
    jobs.push_back({QStringLiteral("btn_trash.png"), [] { return discButton(88, false, trash); }});
    // The note is drawn at 1.3 times the tab's icon radius, 28 × 1.3 = 36.4.
    tab(QStringLiteral("tab_music"), [](QPainter &p, QPointF c, double r, const QColor &color) {
        musicNote(p, c, r * 1.3, color, true);
    });
    tab(QStringLiteral("tab_record"), microphone);
    tab(QStringLiteral("tab_accessory"), bow);
    tab(QStringLiteral("tab_preview"), playTriangle);
    // The third field names the picture at half size.
    jobs.push_back({QStringLiteral("composer_background@2x.png"), composerBackground, QStringLiteral("composer_background.png")});
    jobs.push_back({QStringLiteral("music_item.png"), musicItem});
    return jobs;
}

} // namespace resgen
