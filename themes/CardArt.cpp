/*
 * Paints a rounded ribbon with a vertical gradient on the first call and returns that same image
 * on later calls.
 */
#include "themes/CardArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace CardArt {

QImage bannerPicture()
{
    static const QImage picture = [] {
        QImage image(240, 48, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Radius 21 is half the height of 42, so the ends are half circles; the edge copy shifted
        // by 2 ends at y 46 of 48.
        const QRectF ribbon(2, 2, 236, 42);
        QPainterPath path;
        path.addRoundedRect(ribbon, 21, 21);
        p.fillPath(path.translated(0, 2), QColor(120, 20, 10, 60)); // soft lower edge
        QLinearGradient face(ribbon.topLeft(), ribbon.bottomLeft());
        face.setColorAt(0.0, QColor(0xFF, 0x8A, 0x5C));
        face.setColorAt(1.0, QColor(0xE2, 0x45, 0x3C));
        p.fillPath(path, face);
        p.setPen(QPen(QColor(255, 255, 255, 90), 2));
        p.drawPath(path);
        return image;
    }();
    return picture;
}

} // namespace CardArt
