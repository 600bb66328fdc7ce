/*
 * Supplies the outlines, border strokes and backdrops that designs are put together from, and
 * turns finished designs into images. A design's opening path is used twice: its rim is stroked
 * along it, and renderFrame cuts the same shape out of the picture. What does not move is painted
 * once, then combined with the moving layers for each phase of the loop. The first picture of a
 * result is what the thumbnail functions take, so rendering comes before them.
 */
#include "tools/themegen/FrameKit.h"

#include "tools/art/Canvas.h"
#include "tools/art/Emblems.h"
#include "tools/art/Motifs.h"
#include "tools/art/Shapes.h"

#include <cmath>

namespace themegen {

using namespace art;

// The centre sits 10 above kFaceY: the default size covers x 130..510 and y 170..650.
QPainterPath ovalOpening(double width, double height)
{
    return ellipsePath(QRectF(kFaceX - width / 2, kFaceY - height / 2 - 10, width, height));
}

QPainterPath circleOpening(double radius)
{
    return ellipsePath(QRectF(kFaceX - radius, kFaceY - radius, 2 * radius, 2 * radius));
}

QPainterPath heartOpening(double width) { return heartPath(QPointF(kFaceX, kFaceY + 10), width); }

QPainterPath roundedOpening(double width, double height, double radius)
{
    return roundedRectPath(QRectF(kFaceX - width / 2, kFaceY - height / 2, width, height), radius);
}

QPainterPath archOpening(double width, double height)
{
    return archPath(QRectF(kFaceX - width / 2, kFaceY - height / 2 - 10, width, height));
}

QPainterPath scallopOpening(double radius, int petals, double depth)
{
    return scallopPath(QPointF(kFaceX, kFaceY), radius, petals, depth);
}

// Ten circles of radius 78 are set around an ellipse to form the puffs. Winding fill keeps the
// overlaps solid, where the default odd-even rule would punch holes in them. simplified() then
// leaves just the outer contour, so a rim stroked along it has no lines crossing the opening.
QPainterPath cloudOpening()
{
    QPainterPath path;
    path.addEllipse(QPointF(kFaceX, kFaceY), 190, 220);
    const double r = 78;
    for (int k = 0; k < 10; ++k) {
        const double a = kTau * k / 10;
        path.addEllipse(QPointF(kFaceX + 172 * std::cos(a), kFaceY + 205 * std::sin(a)), r, r);
    }
    path.setFillRule(Qt::WindingFill);
    return path.simplified();
}

// Lays down a gradient band centred on the path, then dark lines along both edges of the band,
// then a thin highlight down its middle. The lower limits keep the lines visible on narrow rims:
// at width 8 the edge would be 0.96 and is raised to 1.5.
void goldRim(QPainter &p, const QPainterPath &path, double width)
{
    p.save();
    // With a brush set, each drawPath would also fill the shape and cover the opening.
    p.setBrush(Qt::NoBrush);
    const QRectF b = path.boundingRect();
    QLinearGradient g(b.topLeft(), b.bottomRight());
    g.setColorAt(0.0, QColor(255, 236, 160));
    g.setColorAt(0.3, QColor(222, 160, 40));
    g.setColorAt(0.5, QColor(255, 226, 128));
    g.setColorAt(0.75, QColor(196, 132, 28));
    g.setColorAt(1.0, QColor(255, 220, 120));
    QPen pen(QBrush(g), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.drawPath(path);
    p.setPen(QPen(QColor(130, 70, 10, 200), std::max(1.5, width * 0.12)));
    QPainterPathStroker inner;
    inner.setWidth(width);
    const QPainterPath band = inner.createStroke(path);
    p.drawPath(band);
    p.setPen(QPen(QColor(255, 248, 210, 160), std::max(1.0, width * 0.08)));
    p.drawPath(path);
    p.restore();
}

void colorRim(QPainter &p, const QPainterPath &path, double width, const QColor &color, const QColor &line)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    p.setPen(QPen(line, std::max(1.5, width * 0.1)));
    p.drawPath(stroker.createStroke(path));
    p.setPen(QPen(alpha(Qt::white, 90), std::max(1.0, width * 0.12)));
    // Shifting the highlight up and left by 12% of the width, 4.8 for a rim of 40, suggests light
    // from that corner.
    p.drawPath(path.translated(-width * 0.12, -width * 0.12));
    p.restore();
}

void alongPath(const QPainterPath &path, int count, double startFraction,
               const std::function<void(QPointF, double, int)> &draw)
{
    for (int i = 0; i < count; ++i) {
        // Dividing by count leaves out the end of the path, so on a closed path the last point
        // does not fall on the first. cycle wraps the sum, because pointAtPercent accepts 0..1
        // only. A count of 0 draws nothing.
        const double t = cycle(startFraction + double(i) / count);
        draw(path.pointAtPercent(t), path.angleAtPercent(t), i);
    }
}

void radialBackdrop(QPainter &p, const QColor &centre, const QColor &edge, QPointF focus)
{
    // The radius is 720; whatever lies further from the focus gets the plain edge colour.
    QRadialGradient g(focus, kFrameHeight * 0.75);
    g.setColorAt(0, centre);
    g.setColorAt(1, edge);
    p.fillRect(QRectF(0, 0, kFrameWidth, kFrameHeight), g);
}

void verticalBackdrop(QPainter &p, std::initializer_list<QColor> colors)
{
    p.fillRect(QRectF(0, 0, kFrameWidth, kFrameHeight), vertical(0, kFrameHeight, colors));
}

std::vector<QImage> renderFrame(const FrameDesign &d)
{
    const QSize size(kFrameWidth, kFrameHeight);
    const QRectF all(0, 0, kFrameWidth, kFrameHeight);
    QImage background = newCanvas(size);
    {
        QPainter p(&background);
        prepare(p);
        if (d.background)
            d.background(p);
    }
    // The rim needs its own transparent layer because it goes on after the cut; painted into the
    // background, its inner half would be erased with the opening.
    QImage rim = newCanvas(size);
    if (d.rim) {
        QPainter p(&rim);
        prepare(p);
        withShadow(p, all, d.rim, QPointF(0, 5), 9, QColor(0, 0, 0, 110));
    }
    // Depth inside the opening's edge; the middle of the opening stays clear.
    const QImage depth = innerShadow(size, d.opening, 12, QColor(0, 0, 0, 120));

    std::vector<QImage> pictures;
    for (int k = 0; k < kFramePictures; ++k) {
        // The last phase is 11/12, not 1, since phase 1 would show picture 0 a second time.
        const double phase = double(k) / kFramePictures;
        QImage picture = background.copy();
        QPainter p(&picture);
        prepare(p);
        if (d.behind)
            d.behind(p, phase);
        // Clear mode erases the pixels under the shape; filling with a transparent colour in the
        // normal mode would change nothing. The mode must be set back before the shadow, rim and
        // front layers are drawn.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillPath(d.opening, Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.drawImage(0, 0, depth);
        p.drawImage(0, 0, rim);
        if (d.front)
            d.front(p, phase);
        // The painter has to finish before its image is moved into the list.
        p.end();
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

QImage frameThumbnail(const QImage &first, const QColor &light, const QColor &dark)
{
    QImage card = newCanvas(kThumbSize, kThumbSize);
    QPainter p(&card);
    prepare(p);
    QRadialGradient g(QPointF(kThumbSize * 0.5, kThumbSize * 0.35), kThumbSize * 0.85);
    g.setColorAt(0, light);
    g.setColorAt(1, dark);
    p.fillRect(card.rect(), g);
    // The frame as it will look: a stand-in face behind the picture.
    QImage composed = newCanvas(first.size());
    {
        QPainter c(&composed);
        prepare(c);
        c.fillRect(composed.rect(), QColor(236, 232, 228));
        faceStandIn(c, QRectF(kFaceX - 190, kFaceY - 250, 380, 520));
        c.drawImage(0, 0, first);
    }
    const double h = kThumbSize - 20;
    // h is a double, so this is not integer division: 180 * 640 / 960 = 120, centred with 40 left
    // on either side.
    const double w = h * first.width() / first.height();
    const QRectF target((kThumbSize - w) / 2, 10, w, h);
    withShadow(p, target, [&](QPainter &q) {
        q.drawImage(target, composed);
    }, QPointF(0, 4), 6, QColor(0, 0, 0, 120));
    p.end();
    roundCorners(card, 28);
    return card;
}

std::vector<QImage> renderAccessory(const AccessoryDesign &d)
{
    std::vector<QImage> pictures;
    for (int k = 0; k < kAccessoryPictures; ++k) {
        QImage picture = newCanvas(kAccessorySize, kAccessorySize);
        QPainter p(&picture);
        prepare(p);
        // draw is called without a check, so it must be set: an empty std::function throws. The
        // phases run from 0 to 7/8.
        d.draw(p, double(k) / kAccessoryPictures);
        p.end();
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

QImage accessoryThumbnail(const QImage &first, const QColor &light, const QColor &dark)
{
    const int s = kAccessoryThumbSize;
    QImage card = newCanvas(s, s);
    QPainter p(&card);
    prepare(p);
    QRadialGradient g(QPointF(s * 0.45, s * 0.35), s * 0.7);
    g.setColorAt(0, light);
    g.setColorAt(1, dark);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(4, 4, s - 8, s - 8));
    p.setPen(QPen(QColor(255, 255, 255, 200), 3));
    p.setBrush(Qt::NoBrush);
    // The 3-wide ring is centred 5.5 in from the border, so its outer edge falls at 4, level with
    // the edge of the disc.
    p.drawEllipse(QRectF(5.5, 5.5, s - 11, s - 11));
    const QRectF target(s * 0.12, s * 0.12, s * 0.76, s * 0.76);
    withShadow(p, target, [&](QPainter &q) {
        q.drawImage(target, first);
    }, QPointF(0, 3), 4, QColor(0, 0, 0, 100));
    return card;
}

} // namespace themegen
