#pragma once

#include <QSize>

#include <optional>
#include <string>
#include <vector>

// The window's size on the desktop. Qt takes its scale factor before the application
// object exists, so "--scale" is read from the raw arguments first; a window that does
// not fit the desktop is fitted by starting the program again with a "--scale" that fits.
namespace DisplayScale {

// Hands the value of "--scale F" to Qt. A value that is not a number is left for the
// command-line parser to report.
void applyArgument(const std::vector<std::string> &arguments);

// Clears Qt's scale factor from the environment once the application object has read it,
// so that programs started from here (the browser) do not inherit it.
void forgetEnvironment();

// On a desktop platform without a scale chosen by the user: the factor that makes a
// window of `points` fit the available screen, when it does not fit as it is.
std::optional<double> neededFit(const QSize &points);

// Replaces this process by a new run of the same program with "--scale factor" added.
// Returns only when that failed.
void restartWith(const std::vector<std::string> &arguments, double factor);

} // namespace DisplayScale
