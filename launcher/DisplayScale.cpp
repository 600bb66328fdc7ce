/*
 * Works out how far a window must shrink to fit the primary screen's available area.
 */
#include "launcher/DisplayScale.h"

#include "platform/ui/WindowScale.h"

#include <QGuiApplication>
#include <QScreen>

namespace DisplayScale {

std::optional<double> neededFit(const QSize &points)
{
    if (!platform::ui::WindowScale::isDesktopPlatform(QGuiApplication::platformName()))
        return std::nullopt;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    const double factor = platform::ui::WindowScale::fitting(points, screen->availableGeometry().size());
    // A factor of 1 or more means it fits already; windows are not enlarged.
    if (factor >= 1.0)
        return std::nullopt;
    return factor;
}

} // namespace DisplayScale
