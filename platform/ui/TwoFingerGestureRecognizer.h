#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <QTimer>

namespace platform::ui {

// Common ground of the turn and the pinch: two touch points, or on a desktop the wheel
// with a modifier held. The gesture's value is kept as an additive amount (an angle, or the
// logarithm of a scale) that each event moves on; a wheel gesture ends after a short pause.
class TwoFingerGestureRecognizer : public GestureRecognizer
{
    Q_OBJECT
protected:
    TwoFingerGestureRecognizer(QWidget *target, Qt::KeyboardModifier wheelModifier);

    // The amount two touch points stand for (angle of the line, log of the distance).
    virtual double measure(const QPointF &a, const QPointF &b) const = 0;
    // The amount one wheel event turns, in angleDelta units (120 a notch).
    virtual double wheelStep(int delta) const = 0;
    virtual bool wraps() const { return false; } // angles: take the short way round

    double amount() const { return m_amount; }
    void setAmount(double amount) { m_amount = amount; }

    bool handle(QEvent *event) override;
    void reset() override;

private:
    void step(double delta);
    void finish();

    Qt::KeyboardModifier m_modifier;
    double m_amount = 0.0;
    bool m_touching = false;
    double m_lastMeasure = 0.0;
    QTimer m_wheelPause;
};

} // namespace platform::ui
