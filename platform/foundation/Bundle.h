#pragma once

#include <QImage>
#include <QString>

namespace platform {

// The application's own pictures and sounds, looked up by their full file name.
class Bundle
{
public:
    // Path of a resource ("Default@2x.png"), or "" when the application has none of that name.
    static QString pathForResource(const QString &fileName);
    // Path of a picture in the rendition for the screens' scale, whichever rendition was asked
    // for: NAME@2x where a point takes two pixels or more, NAME (at half that size) elsewhere,
    // each as a PNG or, for the opaque pictures of the first paint, a BMP; the other rendition
    // when the bundle has only that one; "" when it has neither.
    static QString pathForPicture(const QString &fileName);
    // The same for a picture drawn at `pixelsPerPoint` (a screen drawn larger than its points,
    // such as the design page on the pad).
    static QString pathForPicture(const QString &fileName, double pixelsPerPoint);
    // A style sheet whose pictures of the bundle are taken at two pixels a point where the
    // window is drawn so (Qt picks a picture's "@2x" by the screen alone, not by how large
    // the window is drawn on it). A border image's slices, written for the picture at one
    // pixel a point, are doubled with it.
    static QString styleSheetForScale(const QString &styleSheet);
    static QString styleSheetForScale(const QString &styleSheet, double pixelsPerPoint);

    // Pixels a point takes where the window is drawn: the screens' own ratio unless the
    // program has said otherwise (a window drawn larger than its points).
    static double pixelsPerPoint();
    static void setPixelsPerPoint(double pixels);
    // A picture of the bundle ("btn_back.png") in the premultiplied format every view draws;
    // a null picture when the application has none of that name.
    static QImage picture(const QString &fileName);
    // A picture in the rendition for `pixelsPerPoint` (see pathForPicture), premultiplied.
    static QImage pictureForScale(const QString &fileName, double pixelsPerPoint);
};

} // namespace platform
