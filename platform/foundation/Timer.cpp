/*
 * Wraps a QTimer around a callback and a validity flag: once a single shot has run or invalidate
 * was called, start and fire do nothing. A repeating timer stays valid until invalidate.
 */
#include "platform/foundation/Timer.h"

#include <cmath>

namespace platform {

Timer::Timer(double intervalSeconds, bool repeats, std::function<void()> action, QObject *parent)
    : QObject(parent), m_interval(intervalSeconds), m_repeats(repeats), m_action(std::move(action))
{
    m_timer.setSingleShot(!repeats);
    m_timer.setTimerType(Qt::PreciseTimer);
    // Seconds become whole milliseconds: 0.1 gives 100.
    m_timer.setInterval(int(std::lround(intervalSeconds * 1000.0)));
    connect(&m_timer, &QTimer::timeout, this, &Timer::onTimeout);
}

Timer *Timer::scheduled(double intervalSeconds, bool repeats, std::function<void()> action, QObject *parent)
{
    auto *timer = new Timer(intervalSeconds, repeats, std::move(action), parent);
    timer->start();
    return timer;
}

void Timer::start()
{
    if (m_valid)
        m_timer.start();
}

void Timer::fire()
{
    if (!m_valid)
        return;
    // A single shot is marked spent and stopped before its action runs, so the action cannot be
    // triggered twice.
    if (!m_repeats) {
        m_valid = false;
        m_timer.stop();
    }
    if (m_action)
        m_action();
}

void Timer::invalidate()
{
    m_valid = false;
    m_timer.stop();
}

void Timer::onTimeout()
{
    if (!m_repeats)
        m_valid = false;
    if (m_action)
        m_action();
}

} // namespace platform
