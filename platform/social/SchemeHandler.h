#pragma once

#include <QString>

#include <optional>

namespace platform {

// The programs the desktop has registered for URL schemes ("x-scheme-handler/<scheme>" in its
// mimeapps.list), as xdg-mime reports them, and starting one of them with a URL. The program
// gets the URL as one argument of its own: nothing goes through a shell.
class SchemeHandler
{
public:
    // The desktop entry file of the default program for the scheme; none when the desktop has
    // none, or names one that is not installed.
    static std::optional<QString> defaultEntryFor(const QString &scheme);

    // Starts the entry's program with the URL text; false, with the reason in error, when it
    // could not be started. The program runs on by itself.
    static bool launch(const QString &entryPath, const QString &url, QString *error = nullptr);
};

} // namespace platform
