/*
 * Supplies the pinch's own part of a two-finger gesture: finger distance and wheel steps are both
 * measured as logarithms, and scale() turns the summed amount back into a factor.
 */
#include "platform/ui/PinchGestureRecognizer.h"

#include "platform/foundation/Log.h"

#include <QLineF>

#include <cmath>

namespace platform::ui {

PinchGestureRecognizer::PinchGestureRecognizer(QWidget *target, Action action)
    : TwoFingerGestureRecognizer(target, Qt::ControlModifier)
{
    setAction(std::move(action));
}

void PinchGestureRecognizer::setAction(Action action)
{
    if (!action) {
        setActionInternal({});
        return;
    }
    setActionInternal([this, action = std::move(action)] { action(this); });
}

// The amount is the scale's logarithm, so that steps add up like the other gestures'.
double PinchGestureRecognizer::scale() const { return std::exp(amount()); }

void PinchGestureRecognizer::setScale(double scale)
{
    // Written as a negation so that NaN is refused too; zero and negative scales have no finite
    // logarithm.
    if (!(scale > 0.0) || !std::isfinite(scale)) {
        devLog(QStringLiteral("PinchGestureRecognizer: scale %1 ignored").arg(scale));
        return;
    }
    setAmount(std::log(scale));
}

double PinchGestureRecognizer::measure(const QPointF &a, const QPointF &b) const
{
    // Distances under one point count as 1, so fingers that meet give 0 and not minus infinity.
    // Going from 100 to 200 points adds log 2, a scale of 2.
    return std::log(std::max(1.0, QLineF(a, b).length()));
}

double PinchGestureRecognizer::wheelStep(int delta) const { return delta / 120.0 * std::log(1.1); }

} // namespace platform::ui
