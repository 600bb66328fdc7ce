#pragma once

#include "platform/ui/TwoFingerGestureRecognizer.h"

namespace platform::ui {

// A pinch: two touch points moving apart or together, or the wheel with Ctrl held, one
// notch (120 units) = scale x 1.1, a notch back = / 1.1. The scale is counted from 1 at the
// start of the gesture or from the last setScale.
class PinchGestureRecognizer : public TwoFingerGestureRecognizer
{
    Q_OBJECT
public:
    using Action = std::function<void(PinchGestureRecognizer *)>;

    explicit PinchGestureRecognizer(QWidget *target, Action action = {});

    void setAction(Action action);
    double scale() const;
    void setScale(double scale); // usually 1 after applying the scale; must be > 0
    double value() const { return scale(); }
    void setValue(double scale) { setScale(scale); }

protected:
    double measure(const QPointF &a, const QPointF &b) const override;
    double wheelStep(int delta) const override;
};

} // namespace platform::ui
