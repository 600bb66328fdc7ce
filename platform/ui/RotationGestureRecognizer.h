#pragma once

#include "platform/ui/TwoFingerGestureRecognizer.h"

namespace platform::ui {

// A turn: two touch points turning, or the wheel with Shift held, one notch (120 units of
// angleDelta) = 15 degrees. Rotation is in radians, positive clockwise on screen, counted
// from the start of the gesture or the last setRotation.
class RotationGestureRecognizer : public TwoFingerGestureRecognizer
{
    Q_OBJECT
public:
    using Action = std::function<void(RotationGestureRecognizer *)>;

    explicit RotationGestureRecognizer(QWidget *target, Action action = {});

    void setAction(Action action);
    double rotation() const { return amount(); }
    void setRotation(double radians) { setAmount(radians); } // usually 0 after applying the turn
    double value() const { return rotation(); }
    void setValue(double radians) { setRotation(radians); }

protected:
    double measure(const QPointF &a, const QPointF &b) const override;
    double wheelStep(int delta) const override;
    bool wraps() const override { return true; }
};

} // namespace platform::ui
