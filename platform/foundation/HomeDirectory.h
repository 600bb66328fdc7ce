#pragma once

#include <QString>

namespace platform {

// The application's own folder and the fixed folders below it.
// Default: $XDG_DATA_HOME/miravelt/home; MIRAVELT_HOME or --home override it.
class HomeDirectory
{
public:
    static QString path();
    static void setPath(const QString &path);

    static QString libraryCaches();   // <home>/Library/Caches
    static QString preferences();     // <home>/Library/Preferences
    static QString tmp();             // <home>/tmp

    // Joins path components onto the home directory ("Library", "Caches", "data").
    static QString appending(std::initializer_list<QString> components);
};

} // namespace platform
