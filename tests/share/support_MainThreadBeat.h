#pragma once

// The main thread's heartbeat: a 10 ms timer whose longest gap says how long the main thread
// was kept from its event loop. The part of a gap in which the thread was ready to run but
// got no core (the kernel's schedstat) is the busy machine's, not the program's, and is left
// out of ownLongestMs(). Header only.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <cstdio>
#include <sys/syscall.h>
#include <unistd.h>

class MainThreadBeat : public QObject
{
public:
    MainThreadBeat() : m_tid(pid_t(syscall(SYS_gettid)))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { beat(); });
    }

    void start()
    {
        m_longest = m_ownLongest = 0;
        m_lastWaited = waitedNs();
        m_sinceLast.start();
        m_timer.start(10);
    }
    void stop()
    {
        beat();
        m_timer.stop();
    }

    qint64 longestMs() const { return m_longest; }
    qint64 ownLongestMs() const { return m_ownLongest; }
    QString describe() const
    {
        return QStringLiteral("longest gap %1 ms, %2 ms of it the program's own").arg(m_longest).arg(m_ownLongest);
    }

private:
    std::int64_t waitedNs() const
    {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/task/%d/schedstat", int(m_tid));
        long long ran = 0, waited = 0;
        if (FILE *file = std::fopen(path, "r")) {
            if (std::fscanf(file, "%lld %lld", &ran, &waited) != 2)
                waited = 0;
            std::fclose(file);
        }
        return waited;
    }

    void beat()
    {
        const qint64 gap = m_sinceLast.restart();
        const std::int64_t waited = waitedNs();
        const qint64 own = gap - (waited - m_lastWaited) / 1000000;
        m_lastWaited = waited;
        m_longest = std::max(m_longest, gap);
        m_ownLongest = std::max(m_ownLongest, own);
    }

    pid_t m_tid;
    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    std::int64_t m_lastWaited = 0;
    qint64 m_longest = 0;
    qint64 m_ownLongest = 0;
};
