/*
 * Passes a window scale to Qt through its environment variable and works out whether a smaller one
 * is needed. applyArgument() runs before the application object exists, forgetEnvironment() and
 * neededFit() after it, as neededFit() asks Qt for the platform and the screen. Two flags carry
 * what applyArgument() found to these later calls. Once --scale has been taken no fit is asked
 * for, which keeps a restarted run from restarting again.
 */
#include "launcher/DisplayScale.h"

#include "platform/ui/WindowScale.h"

#include <QGuiApplication>
#include <QScreen>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace DisplayScale {

namespace {
constexpr char kQtScaleVariable[] = "QT_SCALE_FACTOR";
bool g_userScale = false; // QT_SCALE_FACTOR was there before we started
bool g_scaleSet = false;  // we set it from --scale
} // namespace

void applyArgument(const std::vector<std::string> &arguments)
{
    // Read before the variable may be written below; afterwards the user's factor and ours could
    // not be told apart.
    g_userScale = qEnvironmentVariableIsSet(kQtScaleVariable);
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        if (argument == "--")
            break;
        std::string value;
        // Both "--scale 1.5" and "--scale=1.5" are read; 8 is the length of "--scale=". The first
        // one found decides, even when its value is unusable.
        if (argument == "--scale" && i + 1 < arguments.size())
            value = arguments[i + 1];
        else if (argument.rfind("--scale=", 0) == 0)
            value = argument.substr(8);
        else
            continue;
        bool ok = false;
        const double factor = QString::fromStdString(value).toDouble(&ok);
        if (ok && factor >= platform::ui::WindowScale::kMinimum && factor <= platform::ui::WindowScale::kMaximum) {
            qputenv(kQtScaleVariable, QByteArray::number(factor, 'g', 10));
            g_scaleSet = true;
        }
        return;
    }
}

void forgetEnvironment()
{
    if (g_scaleSet)
        qunsetenv(kQtScaleVariable);
}

std::optional<double> neededFit(const QSize &points)
{
    if (g_scaleSet || g_userScale || !platform::ui::WindowScale::isDesktopPlatform(QGuiApplication::platformName()))
        return std::nullopt;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    const double factor = platform::ui::WindowScale::fitting(points, screen->availableGeometry().size());
    if (factor >= 1.0)
        return std::nullopt;
    return factor;
}

void restartWith(const std::vector<std::string> &arguments, double factor)
{
    std::vector<std::string> next = arguments;
    next.push_back("--scale");
    next.push_back(QByteArray::number(factor, 'g', 10).toStdString());
    // The pointers lead into the strings of next, so next must be complete before they are taken:
    // adding to it later could move the characters. execv() needs the null pointer at the end.
    std::vector<char *> argv;
    for (std::string &argument : next)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // A successful execv() discards whatever stdio still holds in its buffers.
    std::fflush(stdout);
    std::fflush(stderr);
    execv("/proc/self/exe", argv.data());
    std::fprintf(stderr, "miravelt: cannot restart to fit the screen: %s\n", std::strerror(errno));
}

} // namespace DisplayScale
