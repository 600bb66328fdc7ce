/*
 * Paints the icon as a rounded gradient tile, a soft light and the brand logo, with coordinates
 * fixed on one grid and scaled to the requested size.
 */
#include "tools/art/AppIcon.h"

#include "tools/art/Canvas.h"
#include "tools/art/Emblems.h"
#include "tools/art/Shapes.h"

namespace art {

QImage appIcon(int size)
{
    // Drawn on a 144-unit grid, the size the application itself shows.
    QImage image = newCanvas(size, size);
    QPainter p(&image);
    prepare(p);
    // At size 48 the scale is 1/3, so the corner radius of 32 units becomes about 10.7 pixels.
    p.scale(size / 144.0, size / 144.0);
    const QRectF r(0, 0, 144, 144);
    p.fillPath(roundedRectPath(r, 32), vertical(0, 144, {QColor(255, 190, 110), QColor(255, 112, 90), QColor(255, 79, 129)}));
    QRadialGradient light(QPointF(60, 30), 120);
    light.setColorAt(0, QColor(255, 255, 255, 120));
    light.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillPath(roundedRectPath(r, 32), light);
    brandLogo(p, QRectF(8, 10, 128, 128));
    return image;
}

} // namespace art
