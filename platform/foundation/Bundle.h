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
    // A picture of the bundle ("btn_back.png") in the premultiplied format every view draws;
    // a null picture when the application has none of that name.
    static QImage picture(const QString &fileName);
};

} // namespace platform
