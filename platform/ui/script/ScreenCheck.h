#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace platform::ui {

// What a user would stumble over on the visible part of a widget tree:
// - a pressable control (a button) without an accessible name;
// - a label or button whose text does not fit its control;
// - with latinOnly, a visible text (window title, label, button, field hint) that still holds
//   Chinese characters, except words marked as content (platform/ui/ContentText.h).
// Each problem is one line naming the control by its object name (or class) and its text.
QStringList screenProblems(QWidget *root, bool latinOnly);

// True when text holds a CJK ideograph or CJK punctuation.
bool containsCjk(const QString &text);

} // namespace platform::ui
