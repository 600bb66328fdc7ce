/*
 * Runs small scripts against a real window with two screens and checks the exit code, the error
 * text and what the controls received. The run helper writes the text to a temporary file, starts
 * a ScriptRunner on it and waits for its finished signal. FirstScreen's buttons record their
 * clicks in a shared list, while SecondScreen's pad records pointer and wheel events. The window
 * is made anew before each test or data row and the click list is emptied, but a test that needs
 * screens must call showWindow before it runs a script.
 */
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/script/ScreenshotRecorder.h"
#include "platform/ui/script/ScriptRunner.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

using namespace platform::ui;

namespace {

// Writes down the pointer events it gets, as a gesture view would see them.
class Pad : public QWidget
{
public:
    using QWidget::QWidget;
    // One string per event in order of arrival, such as "press 20,20", "move 24,18" or "wheel
    // shift 120", with positions relative to the pad.
    QStringList events;

protected:
    void mousePressEvent(QMouseEvent *e) override { note("press", e); }
    void mouseMoveEvent(QMouseEvent *e) override { note("move", e); }
    void mouseReleaseEvent(QMouseEvent *e) override { note("release", e); }
    void wheelEvent(QWheelEvent *e) override
    {
        // Compares the whole modifier set, so Shift and Ctrl held together would be noted as
        // "plain".
        const char *kind = e->modifiers() == Qt::ShiftModifier ? "shift" : e->modifiers() == Qt::ControlModifier ? "ctrl" : "plain";
        events.append(QStringLiteral("wheel %1 %2").arg(QLatin1String(kind)).arg(e->angleDelta().y()));
    }

private:
    void note(const char *kind, QMouseEvent *e)
    {
        events.append(QStringLiteral("%1 %2,%3").arg(QLatin1String(kind)).arg(e->position().x()).arg(e->position().y()));
    }
};

// Holds "name@tag" for clicks on buttons made by the function below. It outlives a single test, so
// init() has to empty it.
QStringList g_clicked;

// The name serves as both label and object name. The tag is read at the moment of the click, so
// callers can set it after this returns; without one the entry ends in "@".
QPushButton *button(QWidget *parent, const QString &name, QRect geometry)
{
    auto *b = new QPushButton(name, parent);
    b->setObjectName(name);
    b->setGeometry(geometry);
    QObject::connect(b, &QPushButton::clicked, b, [b] { g_clicked.append(b->objectName() + "@" + b->property("tag").toString()); });
    return b;
}

} // namespace

// Pushed by FirstScreen's "next" button. The label, the pad and the line edit are targets for the
// text and gesture steps.
class SecondScreen : public Screen
{
    Q_OBJECT
public:
    // Null until loadView has run; the widget is a child of the screen and goes with it.
    Pad *pad = nullptr;

protected:
    void loadView() override
    {
        // The class selector keeps the colour off the child widgets. The screenshot test tells the
        // two screens apart by it.
        setStyleSheet("SecondScreen { background: rgb(0, 0, 200); }");
        auto *title = new QLabel("Second screen", this);
        title->setObjectName("title");
        title->setGeometry(10, 10, 200, 30);
        pad = new Pad(this);
        pad->setObjectName("pad");
        // A size of 40 by 40 puts the centre at 20,20 in the pad's own coordinates, where the
        // recorded drag starts.
        pad->setGeometry(140, 300, 40, 40);
        auto *name = new QLineEdit(this);
        name->setObjectName("name");
        name->setGeometry(10, 200, 200, 30);
    }
};

// Lays out the cases a path lookup has to tell apart: equal names, hidden, disabled, nested and
// covered controls. Positions and order of creation are part of the test data.
class FirstScreen : public Screen
{
    Q_OBJECT
protected:
    void loadView() override
    {
        setStyleSheet("FirstScreen { background: rgb(200, 0, 0); }");
        auto *title = new QLabel("First", this);
        title->setObjectName("title");
        title->setGeometry(10, 10, 200, 30);
        QPushButton *next = button(this, "next", {10, 50, 100, 30});
        connect(next, &QPushButton::clicked, this, [this] { navigationController()->pushViewController(new SecondScreen, false); });

        // Three controls share a name, the middle one hidden; another sits in a box.
        button(this, "cell", {10, 90, 60, 30})->setProperty("tag", "a");
        // Made between "a" and "b", so that counting hidden controls by mistake would shift
        // cell[1] from "b" to this one.
        QPushButton *hiddenCell = button(this, "cell", {80, 90, 60, 30});
        hiddenCell->setProperty("tag", "hidden");
        hiddenCell->hide();
        auto *box = new QWidget(this);
        box->setObjectName("box");
        box->setGeometry(10, 130, 300, 40);
        button(box, "cell", {0, 0, 60, 30})->setProperty("tag", "boxed");
        // Created after the boxed cell yet expected before it, since a breadth-first search looks
        // at the screen's own children before those of the box.
        button(this, "cell", {150, 90, 60, 30})->setProperty("tag", "b");

        button(this, "hidden", {10, 180, 60, 30})->hide();
        button(this, "off", {80, 180, 60, 30})->setEnabled(false);
        button(this, "under", {150, 180, 60, 30});
        // Created after "under", so it is stacked above it. It spans x 140 to 239 and y 170 to
        // 229, which takes in the centre of "under" near (180, 195) but stops short of "off",
        // whose last column is x 139.
        auto *cover = new QWidget(this);
        cover->setObjectName("cover");
        cover->setGeometry(140, 170, 100, 60);
    }
};

class TestScriptRunner : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Owned by the fixture: init() creates it and cleanup() deletes it.
    Window *m_window = nullptr;

    // Needs the window from init(). A failing QVERIFY in here returns from this helper only, not
    // from the test that called it. The navigation bar is hidden so that it takes no part in the
    // layout or the screenshots.
    void showWindow()
    {
        auto *navigation = new NavigationController(new FirstScreen);
        navigation->setNavigationBarHidden(true);
        m_window->setRootViewController(navigation);
        m_window->makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    // Runs script text to its end; returns the exit code, or -1 when it never finished.
    int run(const QString &script, QString *error = nullptr, ScreenshotRecorder *recorder = nullptr)
    {
        // Each run reuses this file, and opening with Truncate drops the text of the run before.
        const QString path = m_dir.filePath("test.script");
        QFile file(path);
        // An unwritable file gives the same -1 as a run that does not finish in time.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return -1;
        file.write(script.toUtf8());
        file.close();
        // Constructed after the file is closed, so the buffered text is on disk by the time the
        // runner reads it.
        ScriptRunner runner(path);
        runner.setRecorder(recorder);
        // Has to be attached before start(). The wait below counts only signals that arrive while
        // it waits, so it relies on finished coming from the event loop, which
        // unreadableScriptFails checks.
        QSignalSpy finished(&runner, &ScriptRunner::finished);
        runner.start();
        if (!finished.wait(20000))
            return -1;
        if (error)
            *error = runner.errorString();
        // The first argument of the first finished signal is the exit code.
        return finished.at(0).at(0).toInt();
    }

    QString topScreen() const { return shortClassName(m_window->topScreen()); }

private slots:
    // Runs before each test function and, for tests with data, before each row.
    void init()
    {
        QVERIFY(m_dir.isValid());
        g_clicked.clear();
        m_window = new Window(QSize(320, 480));
    }
    void cleanup()
    {
        // Some rows end with the alert still up, for instance when a step names a button it does
        // not have. Dismissing it here keeps it out of the next row.
        if (AlertView *alert = AlertView::visibleAlert())
            alert->dismiss();
        delete m_window;
        m_window = nullptr;
    }

    // An expected text that begins with "script line" marks a row that must fail to parse; any
    // other is the first step's command and arguments.
    void parse_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected"); // words joined by '|', or the error line

        // A comment or blank line yields no step and no error, so the joined words are empty.
        QTest::newRow("comment and blank") << "  # tap x" << "";
        QTest::newRow("quoted spaces") << "expect-text a/b[1] \"two  words\" # note" << "expect-text|a/b[1]|two  words";
        // Without the C++ escaping the line reads: expect-text "say \"hi\" \\" "". The last, empty
        // argument still counts as a word, hence the '|' at the end of the expected text.
        QTest::newRow("escapes and empty") << "expect-text \"say \\\"hi\\\" \\\\\" \"\"" << "expect-text|say \"hi\" \\|";
        // A '#' opens a comment at the start of a word; inside one it is an ordinary character.
        QTest::newRow("hash inside word") << "wait-alert a#b" << "wait-alert|a#b";
        // Errors are built as line number, the line's text, then the reason, which the rows below
        // share.
        QTest::newRow("unterminated") << "tap \"next" << "script line 1: tap \"next: unterminated quote";
        QTest::newRow("unknown") << "frob x" << "script line 1: frob x: unknown step 'frob'";
        QTest::newRow("too few") << "drag pad 3" << "script line 1: drag pad 3: usage: drag PATH DX DY";
        QTest::newRow("too many") << "wait-screen A 1 2" << "script line 1: wait-screen A 1 2: usage: wait-screen CLASSNAME [SECONDS]";
        QTest::newRow("not a number") << "turn pad left" << "script line 1: turn pad left: 'left' is not a number";
        QTest::newRow("negative wait") << "pause -1" << "script line 1: pause -1: '-1' is not a number of seconds";
        QTest::newRow("zero factor") << "pinch pad 0" << "script line 1: pinch pad 0: '0' is not a factor above 0";
        QTest::newRow("bad index") << "tap cell[x]" << "script line 1: tap cell[x]: 'cell[x]' is not NAME or NAME[INDEX]";
        QTest::newRow("empty path part") << "tap a//b" << "script line 1: tap a//b: empty name in path 'a//b'";
        QTest::newRow("name leaves folder") << "screenshot ../x" << "script line 1: screenshot ../x: '../x' is not a plain file name";
    }
    void parse()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QString error;
        // The result tests false on a parse error and the reason is in error; an empty list of
        // steps is a success.
        const auto steps = ScriptRunner::parse(line, &error);
        if (expected.startsWith("script line")) {
            QVERIFY(!steps);
            QCOMPARE(error, expected);
            return;
        }
        QVERIFY2(steps, qPrintable(error));
        QStringList words;
        // Looks at the first step only, which is enough because each row holds a single line.
        if (!steps->isEmpty())
            words = QStringList{steps->first().command} + steps->first().args;
        QCOMPARE(words.join('|'), expected);
    }

    // The tag after '@' tells which of the equally named cells was hit. Indexes start at 0, and a
    // path without one means the first match.
    void tapFindsControl_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("clicked");
        QTest::newRow("first visible") << "cell" << "cell@a";
        QTest::newRow("breadth first") << "cell[1]" << "cell@b";
        QTest::newRow("deeper match last") << "cell[2]" << "cell@boxed";
        QTest::newRow("chain") << "box/cell" << "cell@boxed";
    }
    void tapFindsControl()
    {
        QFETCH(QString, path);
        QFETCH(QString, clicked);
        showWindow();
        QString error;
        QCOMPARE(run("tap " + path, &error), 0);
        // Comparing the whole list also fails if a second button was clicked.
        QCOMPARE(g_clicked, QStringList{clicked});
    }

    // The forward path of a real run: tap, wait, check, gestures and screenshots.
    void runsScreensWithRecorder()
    {
        const QString shots = m_dir.filePath("shots");
        ScreenshotRecorder recorder(shots);
        showWindow();
        // The recorder takes this picture without a script step. Waiting for it before the run
        // fixes the numbering, so that the "screenshot start" step gets 002.
        QTRY_VERIFY(QFile::exists(shots + "/001-FirstScreen.png"));

        const QString script = "# the forward path\n"
                               "wait-screen FirstScreen 2\n"
                               "screenshot start\n"
                               "tap next\n"
                               "wait-screen SecondScreen\n"
                               "expect-text title \"Second screen\"\n"
                               "type name \"王 小明\"\n"
                               "expect-text name \"王 小明\"\n"
                               "drag pad 40 -20\n"
                               "turn pad 30\n"
                               "turn pad -20\n"
                               "pinch pad 1.21\n"
                               "pinch pad 0.9\n";
        QString error;
        QCOMPARE(run(script, &error, &recorder), 0);
        QCOMPARE(error, QString());
        QCOMPARE(topScreen(), QString("SecondScreen"));
        // The file may arrive after the script has ended, so this keeps the event loop turning
        // until it exists.
        QTRY_VERIFY(QFile::exists(shots + "/003-SecondScreen.png"));
        // An exact list: typing, dragging and the wheel steps must not add pictures of their own.
        QCOMPARE(QDir(shots).entryList(QDir::Files, QDir::Name),
                 (QStringList{"001-FirstScreen.png", "002-start.png", "003-SecondScreen.png"}));
        const struct { const char *file; QRgb colour; } expected[] = {
            {"001-FirstScreen.png", qRgb(200, 0, 0)}, {"002-start.png", qRgb(200, 0, 0)}, {"003-SecondScreen.png", qRgb(0, 0, 200)}};
        for (const auto &shot : expected) {
            const QImage image(shots + "/" + shot.file);
            QCOMPARE(image.size(), QSize(320, 480));
            // The point (300, 460) lies clear of the child controls on both screens, so it shows
            // the bare background. The mask drops the alpha byte from the comparison.
            QCOMPARE(image.pixel(300, 460) & 0xffffff, shot.colour & 0xffffff);
        }

        // The cast is valid because the class of the top screen was compared above.
        const Pad *pad = static_cast<SecondScreen *>(m_window->topScreen())->pad;
        QStringList expectedEvents{"press 20,20"}; // the hover move before it goes nowhere: no tracking
        // The drag of 40,-20 arrives as ten equal moves of 4,-2 from the centre: 24,18 first and
        // 60,0 last. That end is outside the 40 pixel wide pad, which must still receive it.
        for (int i = 1; i <= 10; ++i)
            expectedEvents << QStringLiteral("move %1,%2").arg(20 + 4 * i).arg(20 - 2 * i);
        // Wheel angles count eighths of a degree, so 30 degrees are 240, sent as two steps of 120,
        // and -20 degrees are -160, sent as -120 and -40. Pinching goes in whole steps of a factor
        // of about 1.1, so 0.9, close to 1/1.1, becomes one step back.
        expectedEvents << "release 60,0"
                       << "wheel shift 120" << "wheel shift 120"  // 30 degrees
                       << "wheel shift -120" << "wheel shift -40" // -20 degrees
                       << "wheel ctrl 120" << "wheel ctrl 120"    // 1.1 squared
                       << "wheel ctrl -120";
        QCOMPARE(pad->events.join("; "), expectedEvents.join("; "));
    }

    void stopsAtFailingStep_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        const QString at = "script line 3: ";
        QTest::newRow("no such control") << "tap nope" << 1 << at + "tap nope: no visible control named 'nope' (found 0)";
        // Three cells are visible, so the valid indexes are 0 to 2 and 3 is the first one past the
        // end.
        QTest::newRow("index past matches") << "tap cell[3]" << 1 << at + "tap cell[3]: no visible control named 'cell' (found 3)";
        // A control named "next" exists, but on the screen and not inside the box, so the chain
        // must not fall back to it.
        QTest::newRow("chain misses") << "tap box/next" << 1 << at + "tap box/next: no visible control named 'next' inside 'box' (found 0)";
        QTest::newRow("hidden") << "tap hidden" << 1 << at + "tap hidden: no visible control named 'hidden' (found 0)";
        QTest::newRow("disabled") << "tap off" << 1 << at + "tap off: 'off' is not enabled";
        QTest::newRow("covered") << "tap under" << 1 << at + "tap under: 'under' is covered at its centre by 'cover' (QWidget)";
        QTest::newRow("wait times out") << "wait-screen SecondScreen 0.2" << 1
                                        << at + "wait-screen SecondScreen 0.2: timed out after 0.2 s (top screen is FirstScreen)";
        QTest::newRow("wait-gone times out") << "wait-gone title 0.1" << 1 << at + "wait-gone title 0.1: timed out after 0.1 s ('title' is still visible)";
        QTest::newRow("text differs") << "expect-text title Nope" << 1 << at + "expect-text title Nope: text is 'First', expected 'Nope'";
        QTest::newRow("type into a label") << "type title x" << 1 << at + "type title x: 'title' is a QLabel, which takes no text";
        QTest::newRow("no alert") << "press-alert OK" << 1 << at + "press-alert OK: no alert is visible";
        QTest::newRow("parse error") << "pause soon" << 1 << at + "pause soon: 'soon' is not a number of seconds";
        // Ends the script early as a success: exit code 0, no error, and the tap that follows is
        // not carried out.
        QTest::newRow("quit") << "quit" << 0 << "";
    }
    void stopsAtFailingStep()
    {
        QFETCH(QString, step);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        showWindow();
        QString message;
        // The extra "tap next" would push SecondScreen if the run went on, which is what the last
        // check looks for.
        QCOMPARE(run("# comment\n\n" + step + "\ntap next\n", &message), exitCode);
        QCOMPARE(message, error);
        QCOMPARE(topScreen(), QString("FirstScreen")); // nothing after the step ran
    }

    // In the pressed column -1 means that the alert's callback did not run. Index 0 is 取消 and
    // index 1 is 确定.
    void handlesAlerts_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("pressed");
        QTest::addColumn<QString>("error");
        QTest::newRow("press by title") << "press-alert 确定" << 0 << 1 << "";
        // The object names number the buttons from 0, so alertButton1 is the same button as in the
        // row above.
        QTest::newRow("press by object name") << "press-alert alertButton1" << 0 << 1 << "";
        QTest::newRow("tap its button") << "tap alertButton0" << 0 << 0 << "";
        QTest::newRow("no such button") << "press-alert Later" << 1 << -1
                                        << "script line 2: press-alert Later: the alert '提示信息' has no button 'Later' (buttons: 取消, 确定)";
        // The button exists and is enabled, but the alert's overlay lies over it, so the tap is
        // refused and the alert stays unanswered.
        QTest::newRow("screen under it") << "tap next" << 1 << -1
                                         << "script line 2: tap next: 'next' is covered at its centre by 'alertView' (QWidget)";
    }
    void handlesAlerts()
    {
        QFETCH(QString, steps);
        QFETCH(int, exitCode);
        QFETCH(int, pressed);
        QFETCH(QString, error);
        showWindow();
        // The callback writes to this local by reference; -1 is kept apart from the real indexes 0
        // and 1.
        int pressedIndex = -1;
        // Shown a moment after the run starts, so that wait-alert has to wait for it.
        QTimer::singleShot(400, this, [&pressedIndex] {
            AlertView::showAlert(AlertView::defaultTitle(), "Saved to the album", {"取消", "确定"},
                                 [&pressedIndex](AlertView *, int index) { pressedIndex = index; });
        });
        QString message;
        QCOMPARE(run("wait-alert album 5\n" + steps + "\n", &message), exitCode);
        QCOMPARE(message, error);
        QCOMPARE(pressedIndex, pressed);
    }

    void unreadableScriptFails()
    {
        // Constructing a runner on a missing file reports nothing yet; the failure shows up after
        // start() as exit code 1.
        ScriptRunner runner(m_dir.filePath("missing.script"));
        QSignalSpy finished(&runner, &ScriptRunner::finished);
        runner.start();
        QCOMPARE(finished.size(), 0); // always from the event loop
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.at(0).at(0).toInt(), 1);
        // Compares the start only, leaving open whatever follows "cannot read".
        QVERIFY(runner.errorString().startsWith("script " + m_dir.filePath("missing.script") + ": cannot read"));
    }
};

QTEST_MAIN(TestScriptRunner)
#include "test_ScriptRunner.moc"
