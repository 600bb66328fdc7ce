/*
 * Runs a PulseAudio server as a child process with its socket and log in a temporary folder, and
 * runs client programs against it. start() launches the server and then uses run() to ask it for
 * an answer until one comes; pause(), resume() and kill() act on the same process afterwards.
 * Because start() sets up everything anew, it can be called again after kill().
 */
#include "support_pulse.h"

#include <QElapsedTimer>
#include <QThread>

#include <csignal>
#include <unistd.h>

PrivatePulse::PrivatePulse() = default;

PrivatePulse::~PrivatePulse() { kill(); }

bool PrivatePulse::start()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    // A test may have set PULSE_SERVER for the application; the server itself must not inherit it.
    environment.remove(QStringLiteral("PULSE_SERVER"));
    m_server.setProcessEnvironment(environment);
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    // Appending keeps the output of earlier starts in the log when a test restarts the server.
    m_server.setStandardOutputFile(m_dir.filePath(QStringLiteral("server.log")), QIODevice::Append);
    // A process group of its own, kept by this test as its parent: in the test's group, a
    // paused server would be woken (SIGHUP, SIGCONT) by the kernel the moment that group is
    // orphaned, as when the shell that started the test run in the background exits.
    m_server.setChildProcessModifier([] { ::setpgid(0, 0); });
    // Staying in the foreground keeps the server the direct child, so processId() is the process
    // to signal.
    m_server.start(QStringLiteral("pulseaudio"),
                   {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                    QStringLiteral("--disable-shm=yes"), QStringLiteral("--use-pid-file=no"),
                    QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=")
                        + m_dir.filePath(QStringLiteral("native")),
                    QStringLiteral("--load=module-null-sink sink_name=test_room")});
    if (!m_server.waitForStarted(5000))
        return false;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        // A started process may not be listening yet, so it is asked until pactl succeeds.
        if (!run(QStringLiteral("pactl"), {QStringLiteral("info")}).isEmpty()) {
            run(QStringLiteral("pactl"), {QStringLiteral("set-default-sink"), QStringLiteral("test_room")});
            return true;
        }
        QThread::msleep(50);
    }
    return false;
}

void PrivatePulse::kill()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    resume();
    m_server.kill();
    m_server.waitForFinished(5000);
}

void PrivatePulse::pause()
{
    // The process id is 0 when nothing runs, and a signal sent to 0 would stop the test's own
    // process group.
    if (m_server.processId() > 0)
        ::kill(pid_t(m_server.processId()), SIGSTOP);
}

void PrivatePulse::resume()
{
    if (m_server.processId() > 0)
        ::kill(pid_t(m_server.processId()), SIGCONT);
}

QString PrivatePulse::run(const QString &program, const QStringList &arguments) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PULSE_SERVER"), socketAddress());
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    // Success without output, as from set-default-sink, becomes one space, since an empty string
    // means failure.
    return out.isEmpty() ? QStringLiteral(" ") : out;
}
