#pragma once

#include <QSize>
#include <QString>

namespace platform::ui {

// How large the window is drawn on the desktop: the device's screen in points times a
// factor. The screens keep working in points; the window is drawn through a scaled view
// (ScaledWindowView) that the pointer follows.
namespace WindowScale {

constexpr double kMinimum = 0.25;
constexpr double kMaximum = 4.0;

// Room kept for the window manager's title bar and borders around the window.
constexpr int kFrameAllowanceWidth = 16;
constexpr int kFrameAllowanceHeight = 48;

// The largest factor, at most 1, that fits a window of `points` (plus its frame) into
// `available`, keeping the aspect; chosen so that the height comes out in whole pixels.
double fitting(const QSize &points, const QSize &available);

// The factor the window is drawn at: 1 unless the program chose another before its window
// is shown.
double factor();
void setFactor(double factor);

// True for platforms that put the window on a real desktop (X11, Wayland), where the
// device's screen may be larger than the desktop's.
bool isDesktopPlatform(const QString &platformName);

} // namespace WindowScale
} // namespace platform::ui
