#pragma once

// Real processes for the desktop tests: a private X server, the miravelt program itself,
// the X tools that look at what it shows, and a picture comparison.

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

namespace desktoptest {

QString miraveltBinary();
QString sourcePath(const QString &relative);

// Runs a program to its end (bounded by timeoutMs) and returns its standard output;
// *exitCode is -1 when it did not start or finish in time.
QByteArray run(const QString &program, const QStringList &arguments, int *exitCode = nullptr,
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
               int timeoutMs = 60000, QByteArray *standardError = nullptr);

// A private Xvfb on a display number it picks itself; stopped with the object.
class XServer
{
public:
    XServer() = default;
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;
    ~XServer() { stop(); }

    bool start(const QSize &screen);
    void stop();
    QString display() const { return m_display; } // ":N"

    // The environment of a program that runs on this display (and nowhere else).
    QProcessEnvironment environment() const;

    // The whole X screen as X has it, through ImageMagick's import.
    QImage grabScreen() const;

    struct WindowInfo
    {
        QString id;   // "0x..." for xprop and xdotool
        QRect geometry; // on the root window
    };
    // The top-level window with this title, once it is mapped.
    std::optional<WindowInfo> findWindow(const QString &title, int timeoutMs = 10000) const;
    // xprop's answer for one property of a window.
    QString property(const QString &windowId, const QString &name) const;
    // xdotool with these arguments; true when it succeeded.
    bool xdotool(const QStringList &arguments) const;

private:
    QProcess m_process;
    QString m_display;
};

// The miravelt program run as a user would, its developer log read line by line.
class AppProcess
{
public:
    AppProcess() = default;
    AppProcess(const AppProcess &) = delete;
    AppProcess &operator=(const AppProcess &) = delete;
    ~AppProcess() { stop(); }

    bool start(const QStringList &arguments,
               QProcessEnvironment environment = QProcessEnvironment::systemEnvironment(),
               const QString &program = miraveltBinary());
    // Makes the program stop itself at each snapshot of its window (a "snapshot held" line)
    // until resume(): what X shows then is the moment of the snapshot. Before start().
    void holdAtSnapshots() { m_hold = true; }
    void resume();
    void stop();
    qint64 pid() const { return m_process.processId(); }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }

    // The next line of standard error, waiting for it at most timeoutMs; none at the end
    // of the output or on a time-out.
    std::optional<QString> nextLine(int timeoutMs);
    // Reads lines until one contains `text`; returns it.
    std::optional<QString> waitForLine(const QString &text, int timeoutMs);
    // Waits for the end; the exit code, or -1 on a time-out or a crash.
    int waitForExit(int timeoutMs);
    // The same, letting the program go on at every snapshot it holds at.
    int waitForExitResuming(int timeoutMs);
    // Everything written on standard error so far (lines already read included).
    QString log();
    // What a failed run has to say: the script's failure line, if any, the process's state
    // when it still runs (stopped, sleeping in the kernel at …), and the log's end.
    QString failureSummary();

private:
    void readAvailable();
    QProcess m_process;
    bool m_hold = false;
    QByteArray m_pending;
    QStringList m_lines;
    qsizetype m_next = 0;
    QString m_all;
};

// How far two pictures of the same size are apart.
struct Difference
{
    bool sameSize = false;
    double meanDelta = 0;      // mean of the largest channel difference, 0..255
    double changedShare = 0;   // share of pixels that differ by more than a small amount
};
Difference compare(const QImage &a, const QImage &b);
// "same picture within a small tolerance"
bool isSamePicture(const Difference &difference);
QString describe(const Difference &difference);

} // namespace desktoptest
