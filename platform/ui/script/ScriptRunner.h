#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

class QWidget;

namespace platform::ui {

class RoomSpeaker;

class ScreenshotRecorder;

// One line of a script: the step's name and its arguments, quotes removed.
struct ScriptStep
{
    int line = 0;
    QString text; // the line as written, for messages
    QString command;
    QStringList args;
};

// Runs a script of user actions (taps, drags, waits, screenshots) against the key
// window, one step after another on the main event loop; waits poll with a timer,
// so the screens keep running while a step waits. The format is in SCRIPTS.md.
class ScriptRunner : public QObject
{
    Q_OBJECT
public:
    explicit ScriptRunner(QString scriptPath, QObject *parent = nullptr);

    // Where "screenshot NAME" saves; without one it writes NAME.png in the current folder.
    void setRecorder(ScreenshotRecorder *recorder) { m_recorder = recorder; }

    // Reads the script and runs it after a short settle delay. The outcome always
    // arrives later, from the event loop, through finished().
    void start();
    bool isRunning() const { return m_running; }

    // The line written to standard error when the run failed; empty otherwise.
    QString errorString() const { return m_error; }

    // Splits and checks a whole script. On failure returns nothing and sets *error
    // to a line of the form "script line N: STEP: why".
    static std::optional<QList<ScriptStep>> parse(const QString &text, QString *error);

signals:
    void finished(int exitCode);

private:
    struct Found
    {
        QWidget *widget = nullptr;
        QString error;
    };

    void runNext();
    void advance();
    // Ends the run with the current step's line and why it failed; returns false.
    bool fail(const QString &why);
    void finishWithError(const QString &line);
    void finish(int exitCode);
    void later(int ms, std::function<void()> action);
    // Starts polling check() until it returns true or seconds have passed; on a time-out
    // the step fails with the last state check() described.
    void waitFor(double seconds, std::function<bool(QString *state)> check);
    void poll();

    // True when the step is done and the next may follow; false when it waits (and
    // advances later), ended the run or failed it.
    bool execute(const ScriptStep &step);
    bool tap(const QString &path);
    bool drag(const QString &path, double dx, double dy);
    bool wheel(const QString &path, const QList<int> &deltas, Qt::KeyboardModifiers modifiers);
    bool expectText(const QString &path, const QString &text);
    // What a label, button or text field shows; none for other controls.
    static std::optional<QString> textOf(const QWidget *widget);
    bool typeText(const QString &path, const QString &text);
    bool pressAlert(const QString &title);
    bool screenshot(const QString &name);
    // False when the screen check found problems since the last look; m_error then names the first.
    bool screensPassed();

    static Found find(const QString &path);
    // The control at path that takes mouse events at its centre (the point is in its window).
    Found pointable(const QString &path, QPoint *centre) const;

    QString m_path;
    QPointer<ScreenshotRecorder> m_recorder;
    RoomSpeaker *m_speaker = nullptr; // made by the first play-tone
    QList<ScriptStep> m_steps;
    qsizetype m_index = 0;
    qsizetype m_problemsSeen = 0;
    bool m_running = false;
    QString m_error;
    QTimer m_timer;
    std::function<void()> m_onTimer;
    std::function<bool(QString *)> m_check;
    QElapsedTimer m_waitClock;
    qint64 m_waitLimitMs = 0;
};

} // namespace platform::ui
