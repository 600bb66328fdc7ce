/*
 * Drives the application's own window from a text script, by sending it pointer, wheel and key
 * events and checking what it shows. The whole script is parsed and checked before its first step
 * runs. One single-shot timer then carries control from step to step: a step that is done at once
 * advances directly, while a waiting step leaves a check that is polled until it holds or its time
 * is up. Failures and the normal end both go through finish(), which emits the exit code. Paths
 * are looked up afresh when a step runs, since widgets come and go.
 */
#include "platform/ui/script/ScriptRunner.h"

#include "platform/foundation/Application.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/script/RoomSpeaker.h"
#include "platform/ui/script/ScreenshotRecorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform::ui {

namespace {

constexpr int kSettleMs = 300;   // lets the first screen lay out and paint before step one
constexpr int kPollMs = 50;
constexpr double kDefaultWaitSeconds = 10.0;
constexpr int kDragMoves = 10;
constexpr int kWheelNotch = 120; // one notch of a mouse wheel in angleDelta units
// Limits the wheel events one step may send. A turn reaches it at 150000 degrees, as a notch is
// 120 eighths, or 15 degrees.
constexpr qint64 kMostWheelNotches = 10000;

// What each step takes: p path, s text, n number, S seconds, f factor above 0, N file name;
// the letters after '?' may be left out.
struct StepSpec
{
    const char *name;
    const char *arguments;
    const char *usage;
};

// A new step needs a row here and a branch in execute(); with the row alone it parses, then fails
// as unknown when it is reached.
constexpr StepSpec kSteps[] = {
    {"tap", "p", "tap PATH"},
    {"drag", "pnn", "drag PATH DX DY"},
    {"swipe", "pnn", "swipe PATH FX FY"},
    {"turn", "pn", "turn PATH DEGREES"},
    {"pinch", "pf", "pinch PATH FACTOR"},
    {"wait-screen", "s?S", "wait-screen CLASSNAME [SECONDS]"},
    {"wait-alert", "s?S", "wait-alert TEXT [SECONDS]"},
    {"wait-visible", "p?S", "wait-visible PATH [SECONDS]"},
    {"wait-gone", "p?S", "wait-gone PATH [SECONDS]"},
    {"press-alert", "s", "press-alert TITLE"},
    {"screenshot", "N", "screenshot NAME"},
    {"pause", "S", "pause SECONDS"},
    {"background", "", "background"},
    {"foreground", "", "foreground"},
    {"quit", "", "quit"},
    {"expect-text", "ps", "expect-text PATH TEXT"},
    {"wait-text", "ps?S", "wait-text PATH TEXT [SECONDS]"},
    {"play-tone", "nS", "play-tone HZ SECONDS"},
    {"type", "ps", "type PATH TEXT"},
    {"choose-file", "s?S", "choose-file PATH [SECONDS]"},
};

// Names must match exactly, case included; parse() reports null as an unknown step.
const StepSpec *specOf(const QString &command)
{
    for (const StepSpec &spec : kSteps)
        if (command == QLatin1String(spec.name))
            return &spec;
    return nullptr;
}

// Words separated by white space. Double quotes group a word with spaces; inside them a
// backslash escapes a quote or a backslash. A '#' that starts a word outside quotes
// starts a comment.
std::optional<QStringList> splitWords(const QString &line, QString *why)
{
    QStringList words;
    QString word;
    // Kept apart from word so that "" still yields an empty argument. Quotes may also start inside
    // a word: ab"c d" is the single word abc d.
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            // Before any other character the backslash stands for itself, so "a\n" keeps both the
            // backslash and the n. Outside quotes it is always an ordinary character.
            if (c == QLatin1Char('\\') && i + 1 < line.size()
                && (line.at(i + 1) == QLatin1Char('"') || line.at(i + 1) == QLatin1Char('\\')))
                word += line.at(++i);
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                word += c;
        } else if (c.isSpace()) {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
        } else if (c == QLatin1Char('#') && !inWord) {
            break;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    // Quotes cannot run over a line end, since parse() hands over one line at a time.
    if (quoted) {
        *why = QStringLiteral("unterminated quote");
        return std::nullopt;
    }
    if (inWord)
        words.append(word);
    return words;
}

// The step as a user would write it, for messages.
QString stepText(const QStringList &words)
{
    QStringList shown;
    for (const QString &word : words) {
        // Quotes just what splitWords() would otherwise read differently, so the text can be
        // pasted back into a script. A # inside a word, as in a#b, and a backslash without spaces
        // need none.
        const bool needsQuotes = word.isEmpty() || word.startsWith(QLatin1Char('#'))
                                 || word.contains(QLatin1Char('"'))
                                 || std::any_of(word.begin(), word.end(), [](QChar c) { return c.isSpace(); });
        if (!needsQuotes) {
            shown.append(word);
            continue;
        }
        QString escaped = word;
        // Backslashes are doubled first; the other way round, the ones added before quotes would
        // be doubled too.
        escaped.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("\""), QLatin1String("\\\""));
        shown.append(QLatin1Char('"') + escaped + QLatin1Char('"'));
    }
    return shown.join(QLatin1Char(' '));
}

struct PathPart
{
    QString name;
    int index = 0;
};

// Splits row[2]/title into row with index 2 and title with index 0; a name without brackets means
// its first match. An empty path, or a doubled or trailing slash, leaves an empty name and is
// refused.
std::optional<QList<PathPart>> parsePath(const QString &path, QString *why)
{
    QList<PathPart> parts;
    for (const QString &piece : path.split(QLatin1Char('/'))) {
        PathPart part{piece, 0};
        const qsizetype open = piece.indexOf(QLatin1Char('['));
        if (open >= 0) {
            // Stays false when the closing bracket is missing or no whole number stands between
            // the brackets, so row[2 and row[] are both refused below.
            bool ok = false;
            part.name = piece.left(open);
            if (piece.endsWith(QLatin1Char(']')))
                part.index = piece.mid(open + 1, piece.size() - open - 2).toInt(&ok);
            if (!ok || part.index < 0 || part.name.isEmpty()) {
                *why = QStringLiteral("'%1' is not NAME or NAME[INDEX]").arg(piece);
                return std::nullopt;
            }
        }
        if (part.name.isEmpty()) {
            *why = QStringLiteral("empty name in path '%1'").arg(path);
            return std::nullopt;
        }
        parts.append(part);
    }
    return parts;
}

std::optional<double> number(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Waits longer than this are taken as this; a timer cannot hold much more.
qint64 milliseconds(double seconds) { return qint64(std::llround(std::clamp(seconds, 0.0, 1e6) * 1000.0)); }

// Without separators or dot names, a screenshot cannot land outside the directory it is meant for.
bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// Returns the reason an argument is refused, or nothing when it is fine. execute() relies on this
// having run: it reads number() results without testing them. Kind s falls to the default, as any
// text will do.
std::optional<QString> checkArgument(char kind, const QString &value)
{
    QString why;
    switch (kind) {
    case 'p':
        if (!parsePath(value, &why))
            return why;
        break;
    case 'n':
        if (!number(value))
            return QStringLiteral("'%1' is not a number").arg(value);
        break;
    case 'S':
        if (!number(value) || *number(value) < 0)
            return QStringLiteral("'%1' is not a number of seconds").arg(value);
        break;
    case 'f':
        if (!number(value) || *number(value) <= 0)
            return QStringLiteral("'%1' is not a factor above 0").arg(value);
        break;
    case 'N':
        if (!isPlainFileName(value))
            return QStringLiteral("'%1' is not a plain file name").arg(value);
        break;
    default:
        break;
    }
    return std::nullopt;
}

// Visible widgets named name below root, breadth first; hidden branches are not entered.
QList<QWidget *> visibleMatches(QWidget *root, const QString &name)
{
    // Root itself is never a match, only what lies below it. Shallower widgets come first, so they
    // take the lower indexes in a path.
    QList<QWidget *> found;
    QList<QWidget *> queue;
    auto enqueueChildren = [&queue](QWidget *widget) {
        for (QObject *child : widget->children())
            if (child->isWidgetType())
                queue.append(static_cast<QWidget *>(child));
    };
    enqueueChildren(root);
    // The queue grows while it is walked, so it is read by index and its size is asked for again
    // on each round.
    for (qsizetype i = 0; i < queue.size(); ++i) {
        QWidget *widget = queue.at(i);
        if (!widget->isVisible())
            continue;
        if (widget->objectName() == name)
            found.append(widget);
        enqueueChildren(widget);
    }
    return found;
}

QString describe(const QWidget *widget)
{
    const QString name = widget->objectName();
    return name.isEmpty() ? QStringLiteral("an unnamed %1").arg(shortClassName(widget))
                          : QStringLiteral("'%1' (%2)").arg(name, shortClassName(widget));
}

// The desktop's window a point of `top` is shown in, and where on it: events go in there,
// as a real pointer's would.
struct NativeSpot
{
    // Guarded because a handler run by one event may close the window before the next event of the
    // same gesture is sent.
    QPointer<QWindow> window;
    QPointF at;
};

NativeSpot nativeSpot(QWidget *top, QPoint at)
{
    // A Window may be drawn through a scaled view, so both the native window and the point have to
    // come from it. Other top-level widgets, such as dialogs, are drawn unscaled and keep their
    // own coordinates.
    if (auto *window = qobject_cast<Window *>(top))
        return {window->nativeWindow(), window->toNative(QPointF(at))};
    return {top->windowHandle(), QPointF(at)};
}

// button is the one that changed and buttons are those held after the event: a press has left in
// both, a move during a drag only in buttons, a release only in button.
void sendMouse(const NativeSpot &spot, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    if (!spot.window)
        return;
    QMouseEvent event(type, spot.at, spot.at, spot.window->mapToGlobal(spot.at), button, buttons, Qt::NoModifier);
    // Delivered synchronously: the application's handlers have run when this returns, and may have
    // changed or deleted widgets.
    QCoreApplication::sendEvent(spot.window, &event);
}

} // namespace

ScriptRunner::ScriptRunner(QString scriptPath, QObject *parent) : QObject(parent), m_path(std::move(scriptPath))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The action may schedule the next one, so it runs from a copy.
        auto action = std::move(m_onTimer);
        // Cleared before the call, since a moved-from function has no defined content and clearing
        // afterwards would wipe an action scheduled by this one.
        m_onTimer = nullptr;
        if (action)
            action();
    });
}

// Stops at the first bad line and returns nothing, with the line's number and reason in error.
// Blank lines and comments make no step but still count, so the numbers match an editor's.
std::optional<QList<ScriptStep>> ScriptRunner::parse(const QString &text, QString *error)
{
    QList<ScriptStep> steps;
    // A carriage return left at a line's end by Windows editors is dropped later, as white space.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineNumber = int(i + 1);
        QString line = lines.at(i);
        // A byte order mark left in the text would become part of the first step's name and make
        // it unknown.
        if (i == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        QString why;
        const std::optional<QStringList> words = splitWords(line, &why);
        if (!words) {
            *error = QStringLiteral("script line %1: %2: %3").arg(lineNumber).arg(line.trimmed(), why);
            return std::nullopt;
        }
        if (words->isEmpty())
            continue;
        ScriptStep step{lineNumber, stepText(*words), words->first(), words->mid(1)};
        const StepSpec *spec = specOf(step.command);
        if (!spec) {
            why = QStringLiteral("unknown step '%1'").arg(step.command);
        } else {
            // For wait-text, "ps?S" gives the kinds "psS" and puts the question mark at 2, so two
            // or three arguments are accepted. Without a question mark every argument is required.
            const QByteArray kinds = QByteArray(spec->arguments).replace('?', "");
            const qsizetype required = QByteArray(spec->arguments).indexOf('?');
            const qsizetype least = required < 0 ? kinds.size() : required;
            if (step.args.size() < least || step.args.size() > kinds.size())
                why = QStringLiteral("usage: %1").arg(QLatin1String(spec->usage));
            // Runs only when the count was right, which keeps kinds.at(a) in range, and stops at
            // the first argument that is refused.
            for (qsizetype a = 0; why.isEmpty() && a < step.args.size(); ++a)
                why = checkArgument(kinds.at(a), step.args.at(a)).value_or(QString());
        }
        if (!why.isEmpty()) {
            *error = QStringLiteral("script line %1: %2: %3").arg(lineNumber).arg(step.text, why);
            return std::nullopt;
        }
        steps.append(step);
    }
    return steps;
}

void ScriptRunner::start()
{
    if (m_running)
        return;
    m_running = true;
    m_error.clear();
    m_index = 0;
    m_steps.clear();

    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString line = QStringLiteral("script %1: cannot read: %2").arg(m_path, file.errorString());
        // Reported from the event loop, so that finished() is never emitted while the caller is
        // still inside start().
        later(0, [this, line] { finishWithError(line); });
        return;
    }
    QString error;
    std::optional<QList<ScriptStep>> steps = parse(QString::fromUtf8(file.readAll()), &error);
    if (!steps) {
        later(0, [this, error] { finishWithError(error); });
        return;
    }
    m_steps = std::move(*steps);
    later(kSettleMs, [this] { runNext(); });
}

// Holds one action at a time: a second call before the timer fires replaces the first and starts
// the time again.
void ScriptRunner::later(int ms, std::function<void()> action)
{
    m_onTimer = std::move(action);
    m_timer.start(ms);
}

void ScriptRunner::runNext()
{
    if (!m_running)
        return;
    // Running off the end works like quit: screen problems not reported yet still turn the run
    // into a failure.
    if (m_index >= m_steps.size()) {
        if (screensPassed())
            finish(0);
        else
            finishWithError(QStringLiteral("script end: ") + m_error);
        return;
    }
    // A copy, because execute() can emit finished(), and a slot that calls start() again clears
    // m_steps.
    const ScriptStep step = m_steps.at(m_index);
    if (execute(step))
        advance();
}

// The next step goes through the event loop, so events already due, such as repaints, get a turn
// between steps and a long script does not deepen the call stack.
void ScriptRunner::advance()
{
    ++m_index;
    later(0, [this] { runNext(); });
}

// Ends the run with the current step's line and text. It returns false so that a step can end with
// return fail(...), which keeps runNext() from advancing.
bool ScriptRunner::fail(const QString &why)
{
    const ScriptStep step = m_steps.value(m_index);
    finishWithError(QStringLiteral("script line %1: %2: %3").arg(step.line).arg(step.text, why));
    return false;
}

void ScriptRunner::finishWithError(const QString &line)
{
    m_error = line;
    const QByteArray bytes = line.toUtf8();
    std::fprintf(stderr, "%s\n", bytes.constData());
    std::fflush(stderr);
    finish(1);
}

// All state of the run is reset before the signal goes out, so a slot may call start() again
// straight away. A tone still playing is cut off here.
void ScriptRunner::finish(int exitCode)
{
    m_timer.stop();
    m_onTimer = nullptr;
    m_check = nullptr;
    m_running = false;
    if (m_speaker)
        m_speaker->stop();
    emit finished(exitCode);
}

// The first check happens inside this call, so a condition that already holds costs no polling
// interval.
void ScriptRunner::waitFor(double seconds, std::function<bool(QString *)> check)
{
    m_check = std::move(check);
    m_waitLimitMs = milliseconds(seconds);
    m_waitClock.start();
    poll();
}

// The check comes before the clock, so a wait of 0 seconds still looks once. A limit of 120 ms is
// tested at about 0, 50, 100 and 150 ms, and fails at the last of these. What the check wrote to
// state ends up in the message.
void ScriptRunner::poll()
{
    QString state;
    if (m_check(&state)) {
        m_check = nullptr;
        advance();
        return;
    }
    if (m_waitClock.elapsed() >= m_waitLimitMs) {
        const double seconds = double(m_waitLimitMs) / 1000.0;
        fail(QStringLiteral("timed out after %1 s").arg(seconds) + (state.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(state)));
        return;
    }
    later(kPollMs, [this] { poll(); });
}

// True means the step is done and runNext() should advance. False means that the step has ended
// the run or will advance by itself. Waiting steps return false even if their check held at once:
// poll() has advanced already, and a second advance would skip a step.
bool ScriptRunner::execute(const ScriptStep &step)
{
    const QString &command = step.command;
    const QStringList &args = step.args;
    auto seconds = [&args](qsizetype at) { return at < args.size() ? *number(args.at(at)) : kDefaultWaitSeconds; };

    if (command == QLatin1String("tap"))
        return tap(args.at(0));
    // The limits keep the rounded offsets in drag() within an int.
    if (command == QLatin1String("drag"))
        return drag(args.at(0), std::clamp(*number(args.at(1)), -1e6, 1e6), std::clamp(*number(args.at(2)), -1e6, 1e6));
    if (command == QLatin1String("swipe")) {
        // Fractions of the control's own size: one page of a paged list on any device.
        const Found found = find(args.at(0));
        if (!found.widget)
            return fail(found.error);
        const double fx = std::clamp(*number(args.at(1)), -100.0, 100.0);
        const double fy = std::clamp(*number(args.at(2)), -100.0, 100.0);
        // With -1 0 on a control 300 points wide, this drags 300 points to the left from its
        // centre.
        return drag(args.at(0), fx * found.widget->width(), fy * found.widget->height());
    }
    if (command == QLatin1String("wait-text")) {
        const QString path = args.at(0);
        const QString text = args.at(1);
        // The check captures the path, not the widget, so a control that is rebuilt during the
        // wait is found again at the next poll.
        waitFor(seconds(2), [path, text](QString *state) {
            const Found found = find(path);
            if (!found.widget) {
                *state = found.error;
                return false;
            }
            const std::optional<QString> shown = textOf(found.widget);
            *state = shown ? QStringLiteral("text is '%1'").arg(*shown) : QStringLiteral("'%1' shows no text").arg(path);
            // A control that shows no text never equals the wanted one, not even when that is
            // empty.
            return shown == text;
        });
        return false;
    }
    if (command == QLatin1String("play-tone")) {
        const double hz = std::clamp(*number(args.at(0)), 20.0, 20000.0);
        // The step does not wait for the tone: the script goes on while it plays, and a later
        // play-tone cuts it off. At 600 seconds the sample file takes about 106 MB.
        const double length = std::clamp(*number(args.at(1)), 0.0, 600.0);
        if (!m_speaker)
            m_speaker = new RoomSpeaker(this);
        QString why;
        // A machine without a sound server still runs the rest of the script.
        if (!m_speaker->playTone(hz, length, &why))
            platform::devLogWarning(QStringLiteral("play-tone: ") + why);
        return true;
    }
    if (command == QLatin1String("turn")) {
        // Eighths of a degree, as a wheel reports them, sent a notch at a time.
        qint64 units = std::llround(std::clamp(*number(args.at(1)), -1e9, 1e9) * 8.0);
        if (std::llabs(units) > kMostWheelNotches * kWheelNotch)
            return fail(QStringLiteral("the turn needs too many wheel steps"));
        QList<int> deltas;
        // 100 degrees are 800 units, sent as six deltas of 120 and a last one of 80. A turn to the
        // other side has negative deltas.
        while (units != 0) {
            const int delta = int(std::clamp<qint64>(units, -kWheelNotch, kWheelNotch));
            deltas.append(delta);
            units -= delta;
        }
        // Shift marks these wheel events as a turn; pinch sends the same kind of event with
        // Control.
        return wheel(args.at(0), deltas, Qt::ShiftModifier);
    }
    if (command == QLatin1String("pinch")) {
        // Each notch scales by 1.1; the factor is met by the nearest whole number of notches.
        const qint64 notches = std::llround(std::log(*number(args.at(1))) / std::log(1.1));
        if (std::llabs(notches) > kMostWheelNotches)
            return fail(QStringLiteral("the factor needs too many wheel steps"));
        // A factor of 2 comes to 7.27, so seven notches and about 1.95 in effect; 0.5 gives seven
        // the other way. A factor close to 1, such as 1.02, rounds to none: the list is empty and
        // only the control's reachability is checked.
        const QList<int> deltas(qsizetype(std::llabs(notches)), notches < 0 ? -kWheelNotch : kWheelNotch);
        return wheel(args.at(0), deltas, Qt::ControlModifier);
    }
    if (command == QLatin1String("wait-screen")) {
        const QString name = args.at(0);
        // The class name must match in full and without its namespace, and only the topmost screen
        // counts: one that is covered by a presented screen does not end the wait.
        waitFor(seconds(1), [name](QString *state) {
            Window *window = Window::keyWindow();
            Screen *top = window ? window->topScreen() : nullptr;
            *state = top ? QStringLiteral("top screen is %1").arg(shortClassName(top)) : QStringLiteral("no screen is shown");
            return top && shortClassName(top) == name;
        });
        return false;
    }
    if (command == QLatin1String("wait-alert")) {
        const QString text = args.at(0);
        waitFor(seconds(1), [text](QString *state) {
            AlertView *alert = AlertView::visibleAlert();
            if (!alert) {
                *state = QStringLiteral("no alert is visible");
                return false;
            }
            *state = QStringLiteral("the visible alert is '%1'").arg(alert->title());
            // A part of the title or message is enough, so an empty text accepts whichever alert
            // is up.
            return alert->title().contains(text) || alert->message().contains(text);
        });
        return false;
    }
    if (command == QLatin1String("wait-visible") || command == QLatin1String("wait-gone")) {
        const QString path = args.at(0);
        const bool gone = command == QLatin1String("wait-gone");
        waitFor(seconds(1), [path, gone](QString *state) {
            const Found found = find(path);
            *state = gone ? QStringLiteral("'%1' is still visible").arg(path) : found.error;
            // Gone means that the path no longer leads to a visible widget. A hidden parent is
            // enough, and row[2] is gone as soon as fewer than three rows show.
            return gone ? found.widget == nullptr : found.widget != nullptr;
        });
        return false;
    }
    if (command == QLatin1String("press-alert"))
        return pressAlert(args.at(0));
    if (command == QLatin1String("screenshot"))
        return screenshot(args.at(0));
    if (command == QLatin1String("pause")) {
        // milliseconds() stops at 1e9, which still fits an int.
        later(int(milliseconds(*number(args.at(0)))), [this] { advance(); });
        return false;
    }
    if (command == QLatin1String("background")) {
        platform::Application::shared().enterBackground();
        return true;
    }
    if (command == QLatin1String("foreground")) {
        platform::Application::shared().enterForeground();
        return true;
    }
    if (command == QLatin1String("quit")) {
        // Problems found since the last report fail the run here, on the quit step's own line.
        if (!screensPassed())
            return fail(m_error);
        finish(0);
        return false;
    }
    if (command == QLatin1String("expect-text"))
        return expectText(args.at(0), args.at(1));
    if (command == QLatin1String("type"))
        return typeText(args.at(0), args.at(1));
    if (command == QLatin1String("choose-file")) {
        // A file dialog is a window of its own, outside the application's window.
        const QString path = QFileInfo(args.at(0)).absoluteFilePath();
        // The path was made absolute from the working directory, so the folder the dialog happens
        // to show plays no part. The first visible file dialog is taken.
        waitFor(seconds(1), [path](QString *state) {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<QFileDialog *>(widget);
                if (!dialog || !dialog->isVisible())
                    continue;
                dialog->selectFile(path);
                // As the dialog's own accept button does.
                QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
                return true;
            }
            *state = QStringLiteral("no file dialog is open");
            return false;
        });
        return false;
    }
    // Reached only by a step that has a row in kSteps but no branch above.
    return fail(QStringLiteral("unknown step '%1'").arg(command));
}

// Follows a path from name to name, each looked for among the visible widgets below the one
// before. On failure the widget is null and error tells which name was missing, for fail() or a
// wait's time-out message.
ScriptRunner::Found ScriptRunner::find(const QString &path)
{
    Window *window = Window::keyWindow();
    if (!window)
        return {nullptr, QStringLiteral("there is no window")};
    QString why;
    const std::optional<QList<PathPart>> parts = parsePath(path, &why);
    if (!parts)
        return {nullptr, why};

    // The first name is looked for on the screen the user sees, then on an alert, then
    // anywhere in the window (presented screens included).
    QList<QWidget *> roots;
    if (Screen *top = window->topScreen())
        roots.append(top);
    if (QWidget *alert = AlertView::visibleAlert())
        roots.append(alert);
    roots.append(window);

    QWidget *current = nullptr;
    for (const PathPart &part : *parts) {
        QList<QWidget *> matches;
        if (!current) {
            // The first root with a match wins and matches are not added up over the roots. With
            // one ok on the top screen, ok[1] fails even if an alert holds another.
            for (QWidget *root : roots)
                if (!(matches = visibleMatches(root, part.name)).isEmpty())
                    break;
        } else {
            matches = visibleMatches(current, part.name);
        }
        // Also covers no match at all, since even index 0 is then out of range.
        if (part.index >= matches.size()) {
            const QString inside = current ? QStringLiteral(" inside '%1'").arg(current->objectName()) : QString();
            return {nullptr, QStringLiteral("no visible control named '%1'%2 (found %3)").arg(part.name, inside).arg(matches.size())};
        }
        current = matches.at(part.index);
    }
    return {current, {}};
}

// Finds a control and makes sure a pointer at its centre would reach it. The centre is given in
// the coordinates of the widget's top-level window, which is what nativeSpot() expects.
ScriptRunner::Found ScriptRunner::pointable(const QString &path, QPoint *centre) const
{
    Found found = find(path);
    QWidget *widget = found.widget;
    if (!widget)
        return found;
    if (!widget->isEnabled())
        return {nullptr, QStringLiteral("'%1' is not enabled").arg(path)};
    QWidget *top = widget->window();
    // Any point will do here, as only the presence of a native window is tested; a widget that was
    // never shown may have none.
    if (!nativeSpot(top, QPoint()).window)
        return {nullptr, QStringLiteral("'%1' has no native window").arg(path)};
    *centre = widget->mapTo(top, QPoint(widget->width() / 2, widget->height() / 2));
    if (!top->rect().contains(*centre))
        return {nullptr, QStringLiteral("the centre of '%1' is outside its window").arg(path)};
    // The event goes where a real pointer would land; a control under another one is not reachable.
    QWidget *hit = top->childAt(*centre);
    // childAt() gives null where no child covers the point, so the top-level widget itself is hit.
    if (!hit)
        hit = top;
    // A hit on something inside the control counts, such as a label laid on a button; a hit on a
    // sibling or parent does not.
    if (hit != widget && !widget->isAncestorOf(hit))
        return {nullptr, QStringLiteral("'%1' is covered at its centre by %2").arg(path, describe(hit))};
    return found;
}

bool ScriptRunner::tap(const QString &path)
{
    QPoint at;
    const Found found = pointable(path, &at);
    if (!found.widget)
        return fail(found.error);
    // Where, in the window's points, so that a run can be replayed with a real pointer.
    devLog(QStringLiteral("脚本：点按 %1，窗口坐标 %2,%3").arg(path).arg(at.x()).arg(at.y()));
    const NativeSpot spot = nativeSpot(found.widget->window(), at);
    // The move comes first, as a real pointer arrives before it presses, so hover handling sees it
    // too.
    sendMouse(spot, QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    sendMouse(spot, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    sendMouse(spot, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    return true;
}

// Presses at the control's centre, moves in ten even stages and releases where the last move
// ended. Offsets are in the window's points, before any scaling.
bool ScriptRunner::drag(const QString &path, double dx, double dy)
{
    QPoint start;
    const Found found = pointable(path, &start);
    if (!found.widget)
        return fail(found.error);
    QWidget *top = found.widget->window();
    sendMouse(nativeSpot(top, start), QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    sendMouse(nativeSpot(top, start), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    QPoint at = start;
    for (int i = 1; i <= kDragMoves; ++i) {
        // Reckoned from the start each time, so rounding does not add up. For dx = 25 the offsets
        // are 3, 5, 8 and so on to exactly 25, while ten rounded stages of 3 would end at 30.
        at = start + QPoint(int(std::lround(dx * i / kDragMoves)), int(std::lround(dy * i / kDragMoves)));
        sendMouse(nativeSpot(top, at), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
    }
    sendMouse(nativeSpot(top, at), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    return true;
}

bool ScriptRunner::wheel(const QString &path, const QList<int> &deltas, Qt::KeyboardModifiers modifiers)
{
    QPoint at;
    const Found found = pointable(path, &at);
    if (!found.widget)
        return fail(found.error);
    const NativeSpot spot = nativeSpot(found.widget->window(), at);
    for (int delta : deltas) {
        // A handler may have closed the window; the remaining notches are then dropped and the
        // step still counts as done.
        if (!spot.window)
            break;
        // Only the angle is filled in and the pixel delta stays null, as with a plain mouse wheel.
        QWheelEvent event(spot.at, spot.window->mapToGlobal(spot.at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(spot.window, &event);
    }
    return true;
}

// Looks once and wants the exact text, so a text that changes a little later needs wait-text
// instead.
bool ScriptRunner::expectText(const QString &path, const QString &text)
{
    const Found found = find(path);
    if (!found.widget)
        return fail(found.error);
    const std::optional<QString> actual = textOf(found.widget);
    if (!actual)
        return fail(QStringLiteral("'%1' is a %2, which shows no text").arg(path, shortClassName(found.widget)));
    if (*actual != text)
        return fail(QStringLiteral("text is '%1', expected '%2'").arg(*actual, text));
    return true;
}

// Gives the text as the widget holds it, so markup in a label or an ampersand marking a button's
// shortcut is part of the comparison. Multi-line editors give nothing here, although typeText()
// writes into them.
std::optional<QString> ScriptRunner::textOf(const QWidget *widget)
{
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text();
    return std::nullopt;
}

// What the field already holds is not cleared: the characters go in at the cursor, where the click
// left it.
bool ScriptRunner::typeText(const QString &path, const QString &text)
{
    const Found found = find(path);
    if (!found.widget)
        return fail(found.error);
    QWidget *field = found.widget;
    if (!qobject_cast<QLineEdit *>(field) && !qobject_cast<QPlainTextEdit *>(field) && !qobject_cast<QTextEdit *>(field))
        return fail(QStringLiteral("'%1' is a %2, which takes no text").arg(path, shortClassName(field)));
    // Clicked into first, as a user would; then one key per character, through the same event
    // path as a keyboard's (so a program that ignores input ignores these too).
    if (!tap(path))
        return false;
    // Handling the click or a key may delete the field, and the guard turns that into a failure
    // message instead of a use of a dead pointer.
    const QPointer<QWidget> target = field;
    for (const QChar c : text) {
        if (!target)
            return fail(QStringLiteral("'%1' went away while typing").arg(path));
        // Qt's editors insert the event's text, so the key code can stay unknown.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &release);
    }
    return true;
}

bool ScriptRunner::pressAlert(const QString &title)
{
    AlertView *alert = AlertView::visibleAlert();
    if (!alert)
        return fail(QStringLiteral("no alert is visible"));
    const QStringList titles = alert->buttonTitles();
    qsizetype index = titles.indexOf(title);
    // By its object name the button is the same in every language.
    static const QRegularExpression byName(QStringLiteral("^alertButton(\\d+)$"));
    // Only tried when no button has this very title. alertButton2 means index 2, the third button,
    // so an alert with two buttons fails with a message that gives their number.
    if (const QRegularExpressionMatch match = byName.match(title); index < 0 && match.hasMatch()) {
        index = match.captured(1).toInt();
        if (index >= titles.size())
            return fail(QStringLiteral("the alert '%1' has %2 buttons").arg(alert->title()).arg(titles.size()));
    }
    if (index < 0)
        return fail(QStringLiteral("the alert '%1' has no button '%2' (buttons: %3)")
                        .arg(alert->title(), title, titles.join(QStringLiteral(", "))));
    alert->pressButton(int(index));
    return true;
}

// Tells whether the recorder's screen check found anything since the last call, and leaves the
// message in m_error for the caller to report. Without a recorder there is nothing to check.
bool ScriptRunner::screensPassed()
{
    if (!m_recorder)
        return true;
    const QStringList problems = m_recorder->screenProblems();
    if (problems.size() <= m_problemsSeen)
        return true;
    // With three problems seen before and five now, the message quotes the fourth and counts 2.
    const qsizetype fresh = problems.size() - m_problemsSeen;
    m_error = QStringLiteral("screen check: %1 (%2 problem%3 in all, listed in the log)")
                  .arg(problems.at(m_problemsSeen))
                  .arg(fresh)
                  .arg(fresh == 1 ? QString() : QStringLiteral("s"));
    // Moved on so that the same problem is not reported a second time by a later call.
    m_problemsSeen = problems.size();
    return false;
}

bool ScriptRunner::screenshot(const QString &name)
{
    // With a recorder the picture joins its numbered series, and what the check finds on it fails
    // this step rather than a later one.
    if (m_recorder) {
        if (m_recorder->saveNow(name).isEmpty())
            return fail(QStringLiteral("the screenshot could not be saved"));
        if (!screensPassed())
            return fail(m_error);
        return true;
    }
    QString base = name;
    // Both shot and shot.PNG are saved as shot.png, in the working directory and without a number,
    // so a name used twice keeps only the last picture.
    if (base.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        base.chop(4);
    const QString path = QDir::current().filePath(base + QLatin1String(".png"));
    if (!ScreenshotRecorder::saveWindow(path))
        return fail(QStringLiteral("the screenshot could not be saved to %1").arg(path));
    devLog(QStringLiteral("screenshot: ") + path);
    return true;
}

} // namespace platform::ui
