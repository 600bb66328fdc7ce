/*
 * Turns the line between two touch points, or a shifted wheel, into an angle for the base class to
 * add up.
 */
#include "platform/ui/RotationGestureRecognizer.h"

#include <cmath>
#include <numbers>

namespace platform::ui {

RotationGestureRecognizer::RotationGestureRecognizer(QWidget *target, Action action)
    : TwoFingerGestureRecognizer(target, Qt::ShiftModifier)
{
    setAction(std::move(action));
}

void RotationGestureRecognizer::setAction(Action action)
{
    // Wrapping an empty action in the lambda would make a callable that throws when run.
    if (!action) {
        setActionInternal({});
        return;
    }
    setActionInternal([this, action = std::move(action)] { action(this); });
}

double RotationGestureRecognizer::measure(const QPointF &a, const QPointF &b) const
{
    // y grows downwards, so a growing angle turns clockwise on screen.
    return std::atan2(b.y() - a.y(), b.x() - a.x());
}

double RotationGestureRecognizer::wheelStep(int delta) const
{
    // Dividing by 120.0 keeps part notches: 30 units give 3.75 degrees, about 0.065 radians.
    return delta / 120.0 * (15.0 * std::numbers::pi / 180.0);
}

} // namespace platform::ui
