/*
 * Paints a cartoon face in a room from just the frame size and the time in the loop, so frames can
 * be drawn in any order. facePicture turns the time into one angle, phase, and derives sway, gaze,
 * brow and mouth from it. It then paints from back to front: room, shirt, neck, ears, face, hair
 * and features, each covering edges of what came before, so the order matters. The head has its
 * own moved and tilted coordinates, and the eye and flower helpers draw in them without knowing
 * about the motion.
 */
#include "tools/facegen/FacePicture.h"

#include "tools/art/Canvas.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace facegen {

namespace {

// The wall comes first and covers the whole picture, which also replaces the undefined pixels a
// new QImage starts with.
void drawRoom(QPainter &p, QSizeF size)
{
    QLinearGradient wall(0, 0, 0, size.height());
    wall.setColorAt(0, QColor(0x9f, 0xb8, 0xc8));
    wall.setColorAt(1, QColor(0x6c, 0x86, 0x99));
    p.fillRect(QRectF(QPointF(0, 0), size), wall);
    // A bright window in the upper left.
    const QRectF window(size.width() * 0.06, size.height() * 0.08, size.width() * 0.22, size.height() * 0.36);
    p.fillRect(window.adjusted(-6, -6, 6, 6), QColor(0xf2, 0xee, 0xe4));
    QLinearGradient sky(window.topLeft(), window.bottomLeft());
    sky.setColorAt(0, QColor(0x8c, 0xc8, 0xf0));
    sky.setColorAt(1, QColor(0xd8, 0xee, 0xfa));
    p.fillRect(window, sky);
    p.setPen(QPen(QColor(0xf2, 0xee, 0xe4), 5));
    p.drawLine(QPointF(window.center().x(), window.top()), QPointF(window.center().x(), window.bottom()));
    p.drawLine(QPointF(window.left(), window.center().y()), QPointF(window.right(), window.center().y()));
    // A shelf on the right.
    p.fillRect(QRectF(size.width() * 0.78, size.height() * 0.30, size.width() * 0.22, 10), QColor(0x7a, 0x55, 0x36));
}

// gaze shifts the iris by 0.45 of the radius per unit. openness is the eye's half height as a
// share of the radius, held at 0.08 or more so a closed eye stays a thin slit.
void drawEye(QPainter &p, QPointF centre, double radius, QPointF gaze, double openness)
{
    p.save();
    QPainterPath eye;
    eye.addEllipse(centre, radius * 1.25, radius * std::max(0.08, openness));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(eye);
    // The iris (0.62 of the radius) is taller than the open eye (0.55), so the clip cuts it as
    // lids would. The restore below lifts the clip before the outline is stroked, or the outer
    // half of that line would be lost.
    p.setClipPath(eye);
    const QPointF iris = centre + gaze * radius * 0.45;
    p.setBrush(QColor(0x4a, 0x32, 0x1e));
    p.drawEllipse(iris, radius * 0.62, radius * 0.62);
    p.setBrush(QColor(0x10, 0x0a, 0x06));
    p.drawEllipse(iris, radius * 0.3, radius * 0.3);
    p.setBrush(Qt::white);
    p.drawEllipse(iris + QPointF(-radius * 0.18, -radius * 0.2), radius * 0.12, radius * 0.12);
    p.restore();
    p.setPen(QPen(QColor(0x5a, 0x3a, 0x2a), 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(eye);
}

void drawFlower(QPainter &p, QPointF centre, double radius, double turn)
{
    p.save();
    p.translate(centre);
    p.rotate(turn);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe8, 0x3a, 0x5a));
    // Each petal points straight up from the origin, then the painter turns by 72 degrees; five
    // turns make 360.
    for (int petal = 0; petal < 5; ++petal) {
        p.drawEllipse(QPointF(0, -radius * 0.55), radius * 0.42, radius * 0.55);
        p.rotate(72);
    }
    p.setBrush(QColor(0xff, 0xd2, 0x3c));
    p.drawEllipse(QPointF(0, 0), radius * 0.32, radius * 0.32);
    p.restore();
}

} // namespace

QImage facePicture(QSize size, double seconds, double loopSeconds)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    art::prepare(p);
    const double w = size.width();
    const double h = size.height();
    // The sines below use phase times a whole number (1, 2, 3 or 6), so each is back at its start
    // when the loop ends; a factor of 1.5 would make the video jump. loopSeconds must not be zero.
    const double phase = art::kTau * seconds / loopSeconds; // one full turn per loop

    drawRoom(p, QSizeF(size));

    // The head sways, bobs and tilts; the shoulders follow a little.
    const double sway = std::sin(phase) * w * 0.06;
    const double bob = std::sin(2 * phase) * h * 0.015;
    const double tilt = std::sin(phase + 0.6) * 6.0;
    const QPointF headCentre(w * 0.5 + sway, h * 0.47 + bob);
    // Half the face's width and height, both taken from the picture's height: 120 and 153.6 for
    // 480.
    const double headW = h * 0.25;
    const double headH = h * 0.32;

    // Shoulders and shirt.
    QPainterPath body;
    const double shoulderY = h * 0.86;
    body.moveTo(w * 0.5 + sway * 0.4 - w * 0.30, h);
    body.cubicTo(w * 0.5 + sway * 0.4 - w * 0.28, shoulderY, w * 0.5 + sway * 0.4 - w * 0.12, shoulderY - h * 0.04,
                 w * 0.5 + sway * 0.4, shoulderY - h * 0.045);
    body.cubicTo(w * 0.5 + sway * 0.4 + w * 0.12, shoulderY - h * 0.04, w * 0.5 + sway * 0.4 + w * 0.28, shoulderY,
                 w * 0.5 + sway * 0.4 + w * 0.30, h);
    body.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2f, 0x6f, 0x5a));
    p.drawPath(body);

    // Up to the matching restore the origin is the middle of the face, with x from -headW to headW
    // across it and y growing downwards, so all features sway and tilt as one.
    p.save();
    p.translate(headCentre);
    p.rotate(tilt);
    // Neck.
    p.setBrush(QColor(0xd9, 0xa0, 0x7c));
    p.drawRect(QRectF(-headW * 0.32, headH * 0.6, headW * 0.64, headH * 0.6));
    // Ears.
    p.setBrush(QColor(0xe8, 0xb0, 0x8c));
    p.drawEllipse(QPointF(-headW * 0.98, headH * 0.05), headW * 0.16, headH * 0.16);
    p.drawEllipse(QPointF(headW * 0.98, headH * 0.05), headW * 0.16, headH * 0.16);
    // Face.
    QRadialGradient skin(QPointF(-headW * 0.25, -headH * 0.3), headW * 1.6);
    skin.setColorAt(0, QColor(0xf6, 0xcf, 0xae));
    skin.setColorAt(1, QColor(0xe2, 0xa5, 0x80));
    p.setBrush(skin);
    p.drawEllipse(QPointF(0, 0), headW, headH);
    // Hair, parted on the face's right side (the viewer's left).
    QPainterPath hair;
    hair.moveTo(-headW * 1.02, headH * 0.05);
    hair.cubicTo(-headW * 1.12, -headH * 1.42, headW * 1.12, -headH * 1.42, headW * 1.02, headH * 0.05);
    hair.cubicTo(headW * 0.95, -headH * 0.45, headW * 0.2, -headH * 0.62, -headW * 0.35, -headH * 0.55);
    hair.cubicTo(-headW * 0.6, -headH * 0.35, -headW * 0.9, -headH * 0.25, -headW * 1.02, headH * 0.05);
    p.setBrush(QColor(0x2c, 0x1c, 0x14));
    p.drawPath(hair);
    drawFlower(p, QPointF(-headW * 0.72, -headH * 0.62), headW * 0.24, seconds / loopSeconds * 360);

    // Eyes look around and blink twice per loop.
    const QPointF gaze(std::sin(phase * 2) * 0.7, std::sin(phase * 3) * 0.3);
    const double blinkAt[] = {0.3, 0.75};
    double openness = 0.55;
    for (double at : blinkAt) {
        // Seconds to the blink, without wrapping at the loop's end. In a 4 s loop the first blink
        // is at 1.2 s; at 1.24 s openness is 0.55 * 0.04 / 0.12, about 0.18.
        const double distance = std::abs(seconds / loopSeconds - at) * loopSeconds;
        if (distance < 0.12)
            openness = 0.55 * distance / 0.12;
    }
    const double eyeY = -headH * 0.08;
    drawEye(p, QPointF(-headW * 0.40, eyeY), headW * 0.17, gaze, openness);
    drawEye(p, QPointF(headW * 0.40, eyeY), headW * 0.17, gaze, openness);
    // Eyebrows: the face's right one rises now and then.
    p.setPen(QPen(QColor(0x2c, 0x1c, 0x14), 6, Qt::SolidLine, Qt::RoundCap));
    const double lift = std::max(0.0, std::sin(phase * 2)) * headH * 0.05;
    p.drawLine(QPointF(-headW * 0.58, eyeY - headH * 0.17 - lift), QPointF(-headW * 0.22, eyeY - headH * 0.2 - lift));
    p.drawLine(QPointF(headW * 0.22, eyeY - headH * 0.2), QPointF(headW * 0.58, eyeY - headH * 0.17));
    // Nose.
    p.setPen(QPen(QColor(0xb8, 0x78, 0x58), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, eyeY + headH * 0.05), QPointF(-headW * 0.08, headH * 0.22));
    p.drawLine(QPointF(-headW * 0.08, headH * 0.22), QPointF(headW * 0.05, headH * 0.24));
    // Cheeks.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf0, 0x80, 0x80, 90));
    p.drawEllipse(QPointF(-headW * 0.55, headH * 0.25), headW * 0.16, headH * 0.08);
    p.drawEllipse(QPointF(headW * 0.55, headH * 0.25), headW * 0.16, headH * 0.08);
    // A mole under the face's left eye (the viewer's right).
    p.setBrush(QColor(0x5a, 0x36, 0x22));
    p.drawEllipse(QPointF(headW * 0.52, headH * 0.08), 3.5, 3.5);
    // The mouth talks: it opens and closes.
    const double open = (0.5 + 0.5 * std::sin(phase * 6)) * headH * 0.12;
    QPainterPath mouth;
    const double mouthY = headH * 0.45;
    mouth.moveTo(-headW * 0.32, mouthY);
    mouth.quadTo(0, mouthY + headH * 0.08, headW * 0.32, mouthY);
    // A quadratic curve gets only halfway to its control point, so open * 2 there makes the gap
    // between the lips exactly open. At zero both curves coincide and the stroke draws a closed
    // mouth.
    mouth.quadTo(0, mouthY + headH * 0.08 + open * 2, -headW * 0.32, mouthY);
    p.setBrush(QColor(0x8a, 0x22, 0x2a));
    p.setPen(QPen(QColor(0x6a, 0x1a, 0x20), 2.5));
    p.drawPath(mouth);
    p.restore();
    // The return value is made before local variables are destroyed, so the painter is ended by
    // hand to finish with the image first.
    p.end();
    return image;
}

} // namespace facegen
