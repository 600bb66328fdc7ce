#pragma once

#include <QString>
#include <QUrl>

namespace platform {

class ProgramLaunch;

// A web page (or store page) for the desktop's browser, through xdg-open. The launch reports
// whether a browser took it: xdg-open ends with an error when it finds none, or none will
// start. Every URL asked for is recorded (UrlOpener); in runs without a desktop it is only
// recorded, and the launch reports opened().
class WebHandOver
{
public:
    static QString program() { return QStringLiteral("xdg-open"); }
    static ProgramLaunch *open(const QUrl &url);

    // Why a page did not open, as far as xdg-open's status tells: 3 when it found no way to
    // open it (no browser); 4 when the program it handed the page to (the desktop's opener, a
    // browser) ended with an error, which may still mean that the desktop has no browser set.
    enum class Failure { NoBrowser, OpenerFailed };
    // For a launch of open() that has failed.
    static Failure failureOf(const ProgramLaunch &launch);
};

} // namespace platform
