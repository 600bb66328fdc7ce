#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QProcess;
class QTimer;

namespace platform {

// Asks another program something (xdg-mime, kdeconnect-cli) and hears its answer later,
// without ever waiting for it: the program runs with no input, each argument its own (never
// through a shell), driven by its signals. The answer comes once, on the main thread, always
// after run() has returned: its standard output when it ended with status 0 within the time
// allowed, or the reason it did not. A program that overruns its time is killed; it is never
// waited for.
//
// The query belongs to the context: when the context goes first, the answer is dropped and
// a program still running is killed and left to end by itself.
class ProgramQuery : public QObject
{
    Q_OBJECT
public:
    struct Answer
    {
        bool ok = false;   // ended normally with status 0 within the time
        QByteArray output; // its standard output (and its error output, when merged)
        QString why;       // what went wrong, for the log; empty when ok
    };
    using Done = std::function<void(const Answer &answer)>;

    static constexpr int kDefaultTimeoutMs = 5000;

    // program: a name looked up on PATH, or a path. mergeErrors puts its error output into
    // output (for a failure's reason).
    static ProgramQuery *run(const QString &program, const QStringList &arguments, QObject *context, Done done,
                             int timeoutMs = kDefaultTimeoutMs, bool mergeErrors = false);

    ~ProgramQuery() override;

private:
    ProgramQuery(QObject *context, Done done);
    void start(const QString &program, const QStringList &arguments, int timeoutMs, bool mergeErrors);
    void report(const Answer &answer);
    void release();

    QString m_name;
    Done m_done;
    QProcess *m_process = nullptr;
    QTimer *m_timer = nullptr;
    bool m_reported = false;
};

} // namespace platform
