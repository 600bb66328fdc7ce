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
};

} // namespace platform
