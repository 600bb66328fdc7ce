#pragma once

#include <QVariant>
#include <QWidget>

namespace platform::ui {

// A label or button that shows words from outside the application (a theme's frame names,
// the maker's notices) rather than the interface's own: they stay in the language they were
// written in, whatever the interface speaks.
inline void markAsContent(QWidget *widget)
{
    if (widget)
        widget->setProperty("showsContent", true);
}

inline bool showsContent(const QWidget *widget) { return widget && widget->property("showsContent").toBool(); }

} // namespace platform::ui
