#pragma once

#include <QObject>
#include <QString>
#include <QVideoFrame>

#include <chrono>

namespace platform {

// What reads one capture device: it delivers the device's frames one by one, each with a
// timestamp in microseconds that only grows while the source lives (a looping file keeps
// counting across its turns). Created, started and stopped on the main thread.
class FrameSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

signals:
    void frameArrived(const QVideoFrame &frame, qint64 timestampUs);
    // The device stopped working (unplugged, unreadable file); it delivers nothing more.
    void failed(const QString &reason);
};

// Turns the time stamps a backend puts on its frames into one growing clock: a stamp that
// goes back or stands still (a file starting its next turn) continues from the last one, and
// frames without a stamp take the time they arrive.
class FrameClock
{
public:
    qint64 timestamp(qint64 frameStartUs);

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point m_start = Clock::now();
    Clock::time_point m_lastArrival = m_start;
    qint64 m_offset = 0;
    qint64 m_lastRaw = -1;
    qint64 m_last = -1;
    qint64 m_lastStep = 0;
};

} // namespace platform
