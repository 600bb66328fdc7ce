#pragma once

#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace platform {

class ProgramLaunch;

// The programs the desktop has registered for URL schemes ("x-scheme-handler/<scheme>" in its
// mimeapps.list), as xdg-mime reports them, and starting one of them with a URL. Nothing here
// waits for a program: the look-up answers later, and a launch reports through its signals.
// The program gets the URL as one argument of its own: nothing goes through a shell.
class SchemeHandler
{
public:
    // The desktop entry file of the default program for the scheme, or none when the desktop
    // has none (or names one that is not installed, or xdg-mime gives no answer in time).
    // found runs once on the main thread, after this call has returned, unless context is
    // gone by then.
    using Found = std::function<void(const std::optional<QString> &entryPath)>;
    static void lookUpDefaultEntry(const QString &scheme, QObject *context, Found found, int timeoutMs = 5000);

    // Starts the entry's program with the URL text (see ProgramLaunch for what it reports).
    static ProgramLaunch *launch(const QString &entryPath, const QString &url);

    // The installed desktop entry of a desktop file id as xdg-mime prints it ("name.desktop",
    // never a path); none for anything else, or an entry that is not installed.
    static std::optional<QString> entryForId(const QString &id);
    static bool isSchemeName(const QString &scheme);
};

} // namespace platform
