#pragma once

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
};

} // namespace platform
