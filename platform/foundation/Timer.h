#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace platform {

// A scheduled timer on the main run loop: fires once or repeatedly until invalidated.
class Timer : public QObject
{
    Q_OBJECT
public:
    Timer(double intervalSeconds, bool repeats, std::function<void()> action, QObject *parent = nullptr);

    // Creates and starts a timer.
    static Timer *scheduled(double intervalSeconds, bool repeats, std::function<void()> action,
                            QObject *parent = nullptr);

    void start();
    void fire();        // runs the action now; a one-shot timer is then invalid
    void invalidate();  // stops for good
    bool isValid() const { return m_valid; }
    double interval() const { return m_interval; }

private:
    void onTimeout();

    QTimer m_timer;
    double m_interval;
    bool m_repeats;
    bool m_valid = true;
    std::function<void()> m_action;
};

} // namespace platform
