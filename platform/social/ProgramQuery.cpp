/*
 * Runs one program through QProcess and turns its end, a failed start or a time-out into a single
 * Answer. Whichever comes first calls report(), which lets go of the process and delivers the
 * answer on a later turn of the event loop. The query is a child of its context, so deleting the
 * context also cancels a pending answer. The process may outlive the query: letGo() detaches it,
 * so that neither is ever blocked by the other.
 */
#include "platform/social/ProgramQuery.h"

#include "platform/foundation/MainQueue.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace platform {

namespace {

// A process that is still running is never deleted (QProcess would wait for it): it is
// killed, handed to the application object, and deleted once it has ended.
void letGo(QProcess *process)
{
    if (!process)
        return;
    // Cuts the query's own handlers first, so the end caused by kill() does not reach it. It has
    // to come before the new connections below, which it would remove as well.
    process->disconnect();
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    process->setParent(QCoreApplication::instance());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    // A process that fails to start never emits finished(), so this case needs its own deletion.
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    process->kill();
}

} // namespace

ProgramQuery::ProgramQuery(QObject *context, Done done) : QObject(context), m_done(std::move(done)) {}

// Runs before the QObject base class deletes its children, so a running process has moved to the
// application object by then and is not destroyed with the query.
ProgramQuery::~ProgramQuery() { release(); }

ProgramQuery *ProgramQuery::run(const QString &program, const QStringList &arguments, QObject *context, Done done,
                                int timeoutMs, bool mergeErrors)
{
    auto *query = new ProgramQuery(context, std::move(done));
    query->start(program, arguments, timeoutMs, mergeErrors);
    return query;
}

void ProgramQuery::start(const QString &program, const QStringList &arguments, int timeoutMs, bool mergeErrors)
{
    m_name = QFileInfo(program).fileName();
    // A name with a slash is used as it stands; a bare one such as "xdg-mime" is searched on PATH,
    // and an empty result means it is not there.
    const QString path = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        report({false, {}, QStringLiteral("%1 is not installed").arg(m_name)});
        return;
    }
    m_process = new QProcess(this);
    m_process->setProgram(path);
    m_process->setArguments(arguments);
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setProcessChannelMode(mergeErrors ? QProcess::MergedChannels : QProcess::SeparateChannels);
    if (!mergeErrors)
        m_process->setStandardErrorFile(QProcess::nullDevice());
    connect(m_process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        // Read before report(), which gives the process away and clears m_process.
        const QByteArray output = m_process->readAllStandardOutput();
        if (status != QProcess::NormalExit)
            report({false, output, QStringLiteral("%1 ended abnormally").arg(m_name)});
        else if (exitCode != 0)
            report({false, output, QStringLiteral("%1 ended with status %2").arg(m_name).arg(exitCode)});
        else
            report({true, output, {}});
    });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            report({false, {}, QStringLiteral("%1 could not be started: %2").arg(m_name, m_process->errorString())});
    });
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this, timeoutMs] {
        report({false, {}, QStringLiteral("%1 gave no answer within %2 s").arg(m_name).arg(timeoutMs / 1000.0)});
    });
    // Started before the process, so that a failure signalled from within start() finds the timer
    // running and stops it.
    m_timer->start(timeoutMs);
    m_process->start();
}

// Once, on a later turn of the event loop than run(); then the query goes.
void ProgramQuery::report(const Answer &answer)
{
    if (m_reported)
        return;
    m_reported = true;
    if (m_timer)
        m_timer->stop();
    release();
    MainQueue::async(this, [this, answer] {
        // The callback may delete the context and this query with it. It is therefore moved to a
        // local variable, deletion is arranged first, and no member is used after the call.
        Done done = std::move(m_done);
        m_done = nullptr;
        deleteLater();
        if (done)
            done(answer);
    });
}

void ProgramQuery::release()
{
    QProcess *process = m_process;
    // Cleared first, so the destructor's call after report() finds null and does nothing.
    m_process = nullptr;
    letGo(process);
}

} // namespace platform
