/*
 * Starts child processes for the desktop tests, reads what they write and compares pictures of
 * what they show. XServer keeps one X server alive and hands out an environment bound to its
 * display; its queries go through run(), which starts a short-lived tool and collects its output.
 * AppProcess keeps the tested program running and turns its standard error into lines, which the
 * waiting methods consume through one shared read position. Start the server first, then pass its
 * environment() to AppProcess::start(). Waiting is blocking and bounded by timeouts, so no event
 * loop is needed.
 */
#include "support_desktop.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <sys/types.h>
#include <unistd.h>

namespace desktoptest {

// The build must define both directory macros as string literals, because they are joined to the
// neighbouring literal at compile time.
QString miraveltBinary() { return QStringLiteral(MIRAVELT_BUILD_DIR "/bin/miravelt"); }

QString sourcePath(const QString &relative) { return QStringLiteral(MIRAVELT_SOURCE_DIR "/") + relative; }

QByteArray run(const QString &program, const QStringList &arguments, int *exitCode,
               const QProcessEnvironment &environment, int timeoutMs, QByteArray *standardError)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    int code = -1;
    if (process.waitForStarted(10000)) {
        // Closing standard input gives a program that reads it an end of file, so it does not wait
        // for input until the time-out.
        process.closeWriteChannel();
        if (process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit)
            code = process.exitCode();
        else {
            // A program that ran out of time is killed and then waited for, so that it is gone
            // before the QProcess is destroyed. Output written up to then is still returned, with
            // code -1.
            process.kill();
            process.waitForFinished(5000);
        }
    }
    if (exitCode)
        *exitCode = code;
    if (standardError)
        *standardError = process.readAllStandardError();
    return process.readAllStandardOutput();
}

// --- XServer ------------------------------------------------------------------------------

bool XServer::start(const QSize &screen)
{
    // Makes a second start() replace the earlier server and forget its display name.
    stop();
    // -displayfd: the server picks a free display number and writes it to our stdout.
    m_process.start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                     QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()), QStringLiteral("-nolisten"),
                     QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!m_process.waitForStarted(10000))
        return false;
    QByteArray out;
    QDeadlineTimer deadline(15000);
    // Waits for the newline, not just for the first bytes: of "12\n" a read may bring only "1",
    // which would parse as another display. The loop also ends when the server exits early, and
    // the empty output then fails the number check below.
    while (!out.contains('\n') && !deadline.hasExpired() && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(100);
        out += m_process.readAllStandardOutput();
    }
    bool ok = false;
    const int number = out.trimmed().toInt(&ok);
    if (!ok) {
        stop();
        return false;
    }
    m_display = QStringLiteral(":%1").arg(number);
    return true;
}

void XServer::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        // SIGTERM comes first so that the server can remove its lock file and socket; SIGKILL
        // would leave them behind.
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    m_display.clear();
}

QProcessEnvironment XServer::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    // These variables could come from the session running the tests. They would send a Qt program
    // to another platform plugin or to a Wayland display, or change the size of its windows.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
    return environment;
}

QImage XServer::grabScreen() const
{
    int code = -1;
    const QByteArray png = run(QStringLiteral("import"),
                               {QStringLiteral("-display"), m_display, QStringLiteral("-window"), QStringLiteral("root"),
                                QStringLiteral("png:-")},
                               &code, environment(), 30000);
    // A failed grab gives a null image, which compare() reports as not the same size.
    if (code != 0)
        return {};
    return QImage::fromData(png, "PNG");
}

std::optional<XServer::WindowInfo> XServer::findWindow(const QString &title, int timeoutMs) const
{
    static const QRegularExpression idPattern(QStringLiteral("Window id: (0x[0-9a-f]+)"));
    const auto number = [](const QString &text, const QString &label) {
        // The minus sign is allowed because a window can lie partly beyond the left or top edge. A
        // label that is not found gives 0. Matching is case-sensitive, so "Width" does not pick up
        // xwininfo's "Border width".
        const QRegularExpression pattern(QRegularExpression::escape(label) + QStringLiteral(":\\s*(-?\\d+)"));
        return pattern.match(text).captured(1).toInt();
    };
    QDeadlineTimer deadline(timeoutMs);
    // The first look happens whatever the timeout, so a timeoutMs of 0 still finds a window that
    // is already there. The deadline is checked between looks.
    do {
        int code = -1;
        const QString info = QString::fromUtf8(run(QStringLiteral("xwininfo"),
                                                   {QStringLiteral("-display"), m_display, QStringLiteral("-name"), title},
                                                   &code, environment(), 30000));
        // A window has its title before it is mapped, so existing is not enough: its geometry is
        // taken only once X reports it viewable.
        if (code == 0 && info.contains(QStringLiteral("IsViewable"))) {
            WindowInfo window;
            window.id = idPattern.match(info).captured(1);
            window.geometry = QRect(number(info, QStringLiteral("Absolute upper-left X")),
                                    number(info, QStringLiteral("Absolute upper-left Y")),
                                    number(info, QStringLiteral("Width")), number(info, QStringLiteral("Height")));
            return window;
        }
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return std::nullopt;
}

QString XServer::property(const QString &windowId, const QString &name) const
{
    // No exit code is asked for, so a caller can judge only by the text it gets back.
    return QString::fromUtf8(run(QStringLiteral("xprop"),
                                 {QStringLiteral("-display"), m_display, QStringLiteral("-id"), windowId, name}, nullptr,
                                 environment(), 30000));
}

bool XServer::xdotool(const QStringList &arguments) const
{
    int code = -1;
    // No display argument is passed here; xdotool finds the server through DISPLAY in the
    // environment.
    run(QStringLiteral("xdotool"), arguments, &code, environment(), 30000);
    return code == 0;
}

// --- AppProcess ---------------------------------------------------------------------------

bool AppProcess::start(const QStringList &arguments, QProcessEnvironment environment, const QString &program)
{
    // Every developer-log line on standard error, where these tests read them.
    environment.insert(QStringLiteral("MIRAVELT_VERBOSE"), QStringLiteral("1"));
    // The flag is read only here, so holdAtSnapshots() has no effect on a program that has already
    // started.
    if (m_hold)
        environment.insert(QStringLiteral("MIRAVELT_HOLD_AT_SNAPSHOT"), QStringLiteral("1"));
    m_process.setProcessEnvironment(environment);
    // waitForReadyRead() watches the current read channel. nextLine() depends on this to wake for
    // log lines and not for standard output.
    m_process.setReadChannel(QProcess::StandardError);
    // The program gets a process group of its own, kept by this test as its parent. Sharing
    // the test's group, a program stopped at a snapshot would get SIGHUP from the kernel the
    // moment that group is orphaned: when the shell that started the test run in the
    // background exits, which happens at any time during a run.
    m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
    m_process.start(program, arguments);
    return m_process.waitForStarted(10000);
}

void AppProcess::resume()
{
    if (!isRunning())
        return;
    // The program says it holds before it stops: a SIGCONT sent in between would be lost.
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid()));
        if (!stat.open(QIODevice::ReadOnly))
            break;
        const QByteArray text = stat.readAll();
        // For "42 (miravelt) T 1" the last ')' is followed by a space, so the state letter is two
        // places on. Searching from the end matters because a command name may itself contain ')'.
        const qsizetype end = text.lastIndexOf(')'); // the state follows the command name
        if (end >= 0 && text.mid(end + 2, 1) == "T")
            break;
        QThread::msleep(5);
    }
    ::kill(pid_t(pid()), SIGCONT);
}

void AppProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Ended whether it runs or holds at a snapshot: SIGTERM ends a stopped process too, and the
    // SIGCONT lets it go on should it ever handle the signal itself. (resume() would first
    // wait for a hold that a running program never comes to.)
    m_process.terminate();
    ::kill(pid_t(pid()), SIGCONT);
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void AppProcess::readAvailable()
{
    // The same bytes go two ways: into m_all for log(), and into m_pending to be cut into lines.
    // After "a\nb" the line "a" is ready, while "b" waits for its newline. Lines are decoded only
    // when whole, so a character split between two reads stays intact in them.
    const QByteArray bytes = m_process.readAllStandardError();
    m_all += QString::fromUtf8(bytes);
    m_pending += bytes;
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        m_lines.append(QString::fromUtf8(m_pending.left(end)));
        m_pending.remove(0, end + 1);
    }
}

std::optional<QString> AppProcess::nextLine(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Reading comes before the state check, so lines left by a program that has ended are
        // still handed out one by one before the result is empty.
        readAvailable();
        if (m_next < m_lines.size())
            return m_lines.at(m_next++);
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
            return std::nullopt;
        // Waits in slices of at most 100 ms, then looks again at the lines, the state and the
        // deadline.
        m_process.waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 1, 100)));
    }
}

std::optional<QString> AppProcess::waitForLine(const QString &text, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // Lines passed over are consumed: a later wait does not see them again, so waits must
        // follow the order in which the program logs. log() still has them.
        const auto line = nextLine(int(std::max<qint64>(1, deadline.remainingTime())));
        if (!line)
            return std::nullopt;
        if (line->contains(text))
            return line;
    }
    return std::nullopt;
}

int AppProcess::waitForExit(int timeoutMs)
{
    // waitForFinished() also returns false when the process had ended before the call, so only a
    // process that is still running counts as a time-out.
    if (!m_process.waitForFinished(timeoutMs) && m_process.state() != QProcess::NotRunning)
        return -1;
    readAvailable();
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

int AppProcess::waitForExitResuming(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (isRunning() && !deadline.hasExpired()) {
        // The slice of at most 500 ms lets the loop notice the end of a silent program. Lines read
        // here are consumed, as in waitForLine().
        const auto line = nextLine(int(std::clamp<qint64>(deadline.remainingTime(), 1, 500)));
        if (line && line->startsWith(QLatin1String("snapshot held: ")))
            resume();
    }
    return waitForExit(int(std::max<qint64>(1, deadline.remainingTime())));
}

QString AppProcess::log()
{
    readAvailable();
    return m_all;
}

QString AppProcess::failureSummary()
{
    readAvailable();
    QStringList summary;
    // Goes through all the lines collected so far, whether or not a wait has consumed them, and
    // leaves the read position alone.
    for (const QString &line : std::as_const(m_lines))
        if (line.startsWith(QLatin1String("script line")) || line.startsWith(QLatin1String("miravelt:")))
            summary << line;
    if (isRunning()) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid()));
        QFile wchan(QStringLiteral("/proc/%1/wchan").arg(pid()));
        QString state = QStringLiteral("still running");
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("State:"))
                    state += QStringLiteral(", ") + QString::fromLatin1(line.simplified());
        if (wchan.open(QIODevice::ReadOnly))
            state += QStringLiteral(", waiting in ") + QString::fromLatin1(wchan.readAll());
        summary << state;
    } else if (m_process.exitStatus() == QProcess::CrashExit) {
        // Qt keeps the signal that ended the program as its exit code.
        summary << QStringLiteral("died from signal %1 (%2)")
                       .arg(m_process.exitCode())
                       .arg(QString::fromLocal8Bit(strsignal(m_process.exitCode())));
    }
    summary << QStringLiteral("... ") + m_all.right(1500);
    return summary.join(QLatin1Char('\n'));
}

// --- pictures -----------------------------------------------------------------------------

Difference compare(const QImage &a, const QImage &b)
{
    Difference result;
    // Null or unequal pictures leave sameSize false and the other two fields at 0, so those
    // numbers mean something only when sameSize is true.
    if (a.isNull() || a.size() != b.size())
        return result;
    result.sameSize = true;
    // After the conversion each pixel is one 32-bit QRgb, which the row casts below require
    // whatever format the pictures came in.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double total = 0;
    qint64 changed = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            // The largest channel difference stands for the pixel: (200, 10, 10) against (150, 20,
            // 10) gives 50, 10 and 0, so delta is 50 and the pixel counts as changed.
            const int delta = std::max({std::abs(qRed(p[column]) - qRed(q[column])),
                                        std::abs(qGreen(p[column]) - qGreen(q[column])),
                                        std::abs(qBlue(p[column]) - qBlue(q[column]))});
            total += delta;
            changed += delta > 40 ? 1 : 0;
        }
    }
    const double pixels = double(x.width()) * x.height();
    result.meanDelta = total / pixels;
    result.changedShare = changed / pixels;
    return result;
}

bool isSamePicture(const Difference &difference)
{
    // The two limits catch different things. A shift of 4 in every pixel changes none by more than
    // 40 but fails on the mean; 120 pixels of 10000 off by 50 give a mean of only 0.6 but fail on
    // the share, 0.012.
    return difference.sameSize && difference.meanDelta <= 3.0 && difference.changedShare <= 0.01;
}

QString describe(const Difference &difference)
{
    if (!difference.sameSize)
        return QStringLiteral("sizes differ");
    // The share is kept as a fraction and shown as a percentage: 0.0123 is printed as 1.23 %.
    return QStringLiteral("mean delta %1, %2 % of the pixels changed")
        .arg(difference.meanDelta, 0, 'f', 2)
        .arg(difference.changedShare * 100, 0, 'f', 2);
}

} // namespace desktoptest
