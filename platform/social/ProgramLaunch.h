#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <sys/types.h>

class QTimer;

namespace platform {

// Hands something over to another program (a URL to the program registered for its scheme,
// a mail to the desktop's mail program) without waiting for it. The program is started off
// the main thread, each argument its own (never through a shell), with no input and its
// output thrown away; then its end is watched for a short while, so that a program that
// cannot start, or gives up at once, is told apart from one that took the hand-over.
//
// It reports once, on the main thread, always after the call that started it has returned:
//   opened()        the program ended with status 0 within the watch, or still runs after it;
//   failed(reason)  it could not be started, or ended otherwise within the watch (a status,
//                   a signal); reason is for the log.
// The launch owns the watch and goes by itself once the program has ended (it is reaped, so
// none is left behind as a zombie); one still running when the application quits runs on.
class ProgramLaunch : public QObject
{
    Q_OBJECT
public:
    static constexpr int kWatchMs = 2000;

    // A program found on PATH (or a path) with its arguments.
    static ProgramLaunch *start(const QString &program, const QStringList &arguments, int watchMs = kWatchMs);
    // The program of a desktop entry, with its own Exec line, handed one URL.
    static ProgramLaunch *startEntry(const QString &entryPath, const QString &url, int watchMs = kWatchMs);
    // The same, with the URL that prepareUrl returns: it runs off the main thread, before the
    // program starts, so that it can write a file the URL names (the program then finds it).
    static ProgramLaunch *startEntry(const QString &entryPath, std::function<QString()> prepareUrl,
                                     int watchMs = kWatchMs);
    // Nothing to start: reports opened() (ok) or failed(reason) all the same, after the call.
    static ProgramLaunch *settled(const QString &name, bool ok, const QString &reason = {});

    ~ProgramLaunch() override;

    bool hasReported() const { return m_reported; }
    // The status the program ended with within the watch (read it in a handler of failed());
    // none when it did not start, was ended by a signal, or did not end within the watch.
    std::optional<int> exitStatus() const { return m_exitStatus; }

signals:
    void opened();
    void failed(const QString &reason);

private:
    struct Spawned
    {
        pid_t pid = 0; // 0 when the program needs no watching (started by the desktop's bus)
        QString error; // empty when it started
    };

    ProgramLaunch(QString name, int watchMs);
    void spawnOnQueue(std::function<Spawned()> spawn);
    void started(const Spawned &spawned);
    void poll();
    void report(bool ok, const QString &reason);

    QString m_name;
    int m_watchMs;
    pid_t m_pid = 0;
    std::optional<int> m_exitStatus;
    QElapsedTimer m_since; // the program's start
    QTimer *m_poll = nullptr;
    bool m_reported = false;
};

} // namespace platform
