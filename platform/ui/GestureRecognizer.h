#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QEvent;

namespace platform::ui {

class GestureRelay;

// A recogniser attached to a target view: a QObject child of it that reads the view's
// mouse, wheel and touch events. Each change of the gesture (began, changed, ended)
// calls the action once, with the recogniser's value already updated. Several
// recognisers may share one view; each sees every event.
class GestureRecognizer : public QObject
{
    Q_OBJECT
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled };

    ~GestureRecognizer() override;

    QWidget *view() const { return m_view; }
    State state() const { return m_state; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

protected:
    explicit GestureRecognizer(QWidget *target);

    // Reads one event of the view; true when the event is used up.
    virtual bool handle(QEvent *event) = 0;
    // Stops a gesture in progress when the recogniser is disabled.
    virtual void reset() {}

    // Sets the state and, for every state but Possible, runs the action.
    void report(State state);
    void setActionInternal(std::function<void()> action) { m_action = std::move(action); }
    bool isActive() const { return m_state == State::Began || m_state == State::Changed; }

private:
    friend class GestureRelay;
    QPointer<QWidget> m_view;
    QPointer<GestureRelay> m_relay;
    State m_state = State::Possible;
    bool m_enabled = true;
    std::function<void()> m_action;
};

} // namespace platform::ui
