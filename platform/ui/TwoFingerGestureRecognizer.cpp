/*
 * Turns touch and wheel events into one running amount and reports its course as Began, Changed
 * and Ended or Cancelled. Touches go through measure and wheel events through wheelStep, both
 * supplied by the subclass; the resulting differences meet in step. Touch takes precedence: it
 * ends a wheel gesture still waiting for its pause, and wheel events are turned away while two
 * fingers are down.
 */
#include "platform/ui/TwoFingerGestureRecognizer.h"

#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>
#include <numbers>

namespace platform::ui {

namespace {
constexpr int kWheelPauseMs = 300;
}

TwoFingerGestureRecognizer::TwoFingerGestureRecognizer(QWidget *target, Qt::KeyboardModifier wheelModifier)
    : GestureRecognizer(target), m_modifier(wheelModifier)
{
    m_wheelPause.setSingleShot(true);
    m_wheelPause.setInterval(kWheelPauseMs);
    connect(&m_wheelPause, &QTimer::timeout, this, [this] { finish(); });
}

void TwoFingerGestureRecognizer::reset()
{
    // Drops the input state without reporting; finish is the way to end with a report.
    m_touching = false;
    m_wheelPause.stop();
}

void TwoFingerGestureRecognizer::step(double delta)
{
    if (!isActive()) {
        m_amount = 0.0; // a new gesture counts from nothing
        m_amount += delta;
        report(State::Began);
    } else {
        m_amount += delta;
        report(State::Changed);
    }
}

void TwoFingerGestureRecognizer::finish()
{
    m_wheelPause.stop();
    m_touching = false;
    if (isActive())
        report(State::Ended);
}

bool TwoFingerGestureRecognizer::handle(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        const Qt::KeyboardModifiers both = Qt::ShiftModifier | Qt::ControlModifier;
        // Compares Shift and Ctrl together, so holding both matches neither a Shift nor a Ctrl
        // recognizer.
        if ((wheel->modifiers() & both) != m_modifier || m_touching)
            return false;
        // Some desktops turn a shifted wheel sideways.
        const int delta = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->angleDelta().x();
        if (delta == 0)
            return true;
        step(wheelStep(delta));
        // Restarts the pause, so the gesture ends 300 ms after its last wheel event.
        m_wheelPause.start();
        return true;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto *touch = static_cast<QTouchEvent *>(event);
        QList<QEventPoint> down;
        for (const QEventPoint &point : touch->points())
            if (point.state() != QEventPoint::Released)
                down.append(point);
        // Lifting one of two fingers ends the gesture; putting it back starts from a new baseline.
        if (event->type() == QEvent::TouchCancel || down.size() < 2) {
            if (m_touching) {
                m_touching = false;
                if (isActive())
                    report(event->type() == QEvent::TouchCancel ? State::Cancelled : State::Ended);
            }
            return false;
        }
        const double now = measure(down.at(0).globalPosition(), down.at(1).globalPosition());
        // The first event with two points only sets the baseline. Began follows with the first
        // change.
        if (!m_touching) {
            if (m_wheelPause.isActive())
                finish();
            m_touching = true;
            m_lastMeasure = now;
            return false;
        }
        double delta = now - m_lastMeasure;
        // From 3.1 to -3.1 the plain difference is -6.2; the remainder makes it about 0.083, the
        // short way round.
        if (wraps()) {
            // Keep the turn continuous across the -pi/pi seam.
            delta = std::remainder(delta, 2.0 * std::numbers::pi);
        }
        m_lastMeasure = now;
        if (delta != 0.0)
            step(delta);
        return false;
    }
    default:
        return false;
    }
}

} // namespace platform::ui
