#pragma once

#include <QSize>

#include <optional>

// The window's size on the desktop.
namespace DisplayScale {

// On a desktop platform: the factor that makes a window of `points` fit the available
// screen, when it does not fit as it is.
std::optional<double> neededFit(const QSize &points);

} // namespace DisplayScale
