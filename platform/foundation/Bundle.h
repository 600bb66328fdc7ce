#pragma once

#include <QString>

namespace platform {

// The application's own pictures and sounds, looked up by their full file name.
class Bundle
{
public:
    // Path of a resource ("Default@2x.png"), or "" when the application has none of that name.
    static QString pathForResource(const QString &fileName);
};

} // namespace platform
