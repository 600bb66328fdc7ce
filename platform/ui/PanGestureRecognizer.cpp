/*
 * Turns a left-button drag or a one-finger touch into the states of a drag gesture. handle sorts
 * the events and passes each point, in the window's coordinates, to begin, moveTo or end, which
 * drive the state from Possible through Began and Changed to Ended. m_tracking is set by a press
 * and gates the rest, so a move or release without a press does nothing.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include <QMouseEvent>
#include <QTouchEvent>

namespace platform::ui {

PanGestureRecognizer::PanGestureRecognizer(QWidget *target, Action action) : GestureRecognizer(target)
{
    setAction(std::move(action));
}

void PanGestureRecognizer::setAction(Action action)
{
    // An empty action is passed on as an empty function; wrapped in the lambda it would look
    // callable and throw std::bad_function_call when run.
    if (!action) {
        setActionInternal({});
        return;
    }
    setActionInternal([this, action = std::move(action)] { action(this); });
}

void PanGestureRecognizer::setTranslation(const QPointF &translation)
{
    // Press at x = 10 and move to 25: the translation is 15. Setting it to 0 here moves the anchor
    // to 25, so a move to 30 then reads 5.
    m_base = translation;
    m_anchor = m_last;
}

void PanGestureRecognizer::begin(const QPointF &point)
{
    m_tracking = true;
    m_anchor = m_last = point;
    m_base = QPointF();
    if (state() != State::Possible)
        report(State::Possible);
}

void PanGestureRecognizer::moveTo(const QPointF &point)
{
    if (!m_tracking || point == m_last)
        return;
    m_last = point;
    report(isActive() ? State::Changed : State::Began);
}

void PanGestureRecognizer::end(const QPointF &point)
{
    if (!m_tracking)
        return;
    // A release away from the last point counts as a move first, so a press and a release
    // elsewhere still give Began and then Ended. A press released on the spot never becomes active
    // and reports no end.
    moveTo(point);
    m_tracking = false;
    if (isActive())
        report(State::Ended);
}

QPointF PanGestureRecognizer::inWindow(const QPointF &global) const
{
    // The view usually moves under the pointer while it is dragged; its window does not. The
    // window's own points, not the desktop's: a window drawn at another factor than 1 would
    // move the view by the pointer's way on the desktop.
    QWidget *target = view();
    return target ? target->window()->mapFromGlobal(global) : global;
}

bool PanGestureRecognizer::handle(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            begin(inWindow(mouse->globalPosition()));
        return false;
    }
    case QEvent::MouseMove:
        moveTo(inWindow(static_cast<QMouseEvent *>(event)->globalPosition()));
        return false;
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            end(inWindow(mouse->globalPosition()));
        return false;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto *touch = static_cast<QTouchEvent *>(event);
        const auto &points = touch->points();
        if (event->type() == QEvent::TouchCancel || points.size() > 1) {
            // A second finger makes it a turn or a pinch.
            if (m_tracking) {
                // Later updates of this touch find m_tracking false and are ignored, even with one
                // finger left, until the next TouchBegin.
                m_tracking = false;
                if (isActive())
                    report(event->type() == QEvent::TouchCancel ? State::Cancelled : State::Ended);
            }
            return false;
        }
        if (points.isEmpty())
            return false;
        const QEventPoint &point = points.first();
        if (event->type() == QEvent::TouchBegin)
            begin(inWindow(point.globalPosition()));
        else if (event->type() == QEvent::TouchEnd || point.state() == QEventPoint::Released)
            end(inWindow(point.globalPosition()));
        else
            moveTo(inWindow(point.globalPosition()));
        return false;
    }
    default:
        return false;
    }
}

} // namespace platform::ui
