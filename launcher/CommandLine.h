#pragma once

#include "platform/foundation/InterfaceLanguage.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The options of the miravelt command.
struct CommandLine
{
    QString home;
    QString device = QStringLiteral("phone");
    QString screenshots;
    QString script;
    QString server;
    bool verbose = false;
    bool checkScreens = false;     // --check-screens
    std::optional<double> scale;   // --scale; none: fitted to the desktop
    std::optional<QUrl> url;       // the URL the desktop opened us with
    std::optional<platform::InterfaceLanguage> language; // --language or MIRAVELT_LANGUAGE; none: the desktop's

    // Parses the arguments, applies the settings, and prints help or version when asked.
    // Returns an exit code when the program should stop at once.
    std::optional<int> parse(const QStringList &arguments);
};

// Picks the offscreen platform when there is no display; must run before the QApplication.
void chooseDisplayPlatform();
