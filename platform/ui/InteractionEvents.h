#pragma once

namespace platform::ui {

// The whole application ignores the user's input while a task that must not be interrupted
// runs (an upload): no mouse, touch, wheel or key event reaches a control until every begin
// has its end, except the alert on screen (AlertView::visibleAlert()), whose buttons still
// work: the upload alert's cancel button stops the upload. Main thread.
class InteractionEvents
{
public:
    static void beginIgnoring();
    static void endIgnoring();
    static bool isIgnoring();
};

// One owner's share of the ignoring: held, it counts as one begin; let go, or destroyed while
// held, as its end.
class InteractionHold
{
public:
    InteractionHold() = default;
    InteractionHold(const InteractionHold &) = delete;
    InteractionHold &operator=(const InteractionHold &) = delete;
    ~InteractionHold() { setHeld(false); }

    void setHeld(bool held)
    {
        if (held == m_held)
            return;
        m_held = held;
        if (held)
            InteractionEvents::beginIgnoring();
        else
            InteractionEvents::endIgnoring();
    }
    bool isHeld() const { return m_held; }

private:
    bool m_held = false;
};

} // namespace platform::ui
