/*
 * Keeps the one process-wide factor the window is drawn at, and works out a factor that fits a
 * desktop.
 */
#include "platform/ui/WindowScale.h"

#include <algorithm>
#include <cmath>

namespace platform::ui::WindowScale {

namespace {
double g_factor = 1.0;
}

double factor() { return g_factor; }

void setFactor(double factor) { g_factor = std::clamp(factor, kMinimum, kMaximum); }

double fitting(const QSize &points, const QSize &available)
{
    if (points.isEmpty() || available.isEmpty())
        return 1.0;
    const double width = std::max(1, available.width() - kFrameAllowanceWidth);
    const double height = std::max(1, available.height() - kFrameAllowanceHeight);
    double factor = std::min({1.0, width / points.width(), height / points.height()});
    if (factor >= 1.0)
        return 1.0;
    // With 400 by 700 points and width the tighter limit at 350 usable pixels, 0.875 would give a
    // height of 612.5; rounding down gives 612/700.
    factor = std::floor(factor * points.height()) / points.height();
    return std::clamp(factor, kMinimum, 1.0);
}

bool isDesktopPlatform(const QString &platformName)
{
    return platformName == QLatin1String("xcb") || platformName.startsWith(QLatin1String("wayland"));
}

} // namespace platform::ui::WindowScale
