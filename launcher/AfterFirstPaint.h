#pragma once

#include <functional>

class QWidget;

// Runs work once the widget's first paint has reached the screen (at once without a widget):
// for what the first picture on screen need not wait for.
namespace AfterFirstPaint {

void call(QWidget *widget, std::function<void()> work);

} // namespace AfterFirstPaint
