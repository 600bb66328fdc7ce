#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace platform::ui {

// Animates a view's opacity. The completion receives the animation's name and whether it
// ran to its end (false when a newer fade of the same view replaced it).
class FadeAnimation
{
public:
    using Completion = std::function<void(const QString &name, bool finished)>;

    static void setOpacity(QWidget *view, double opacity);
    static double opacity(const QWidget *view);
    static void animate(QWidget *view, double to, double seconds, const QString &name = {}, Completion completion = {});
};

} // namespace platform::ui
