// The window on a desktop: its size against the desktop's screen, the keys that stand in
// for the phone's gestures, and the same in a real X window through X's own input.

#include "support_desktop.h"

#include "screens/support_launch.h"

#include "platform/foundation/HomeDirectory.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PagingScrollView.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowScale.h"
#include "screens/ViewController.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace desktoptest;
using platform::ui::Window;

namespace {

// Gives the class name of the screen on top without its namespaces, so "a::b::Name" becomes
// "Name". Without a window or a screen the result is empty, which lets the polling checks go on
// waiting instead of crashing.
QString topScreenName(Window *window)
{
    platform::ui::Screen *top = window ? window->topScreen() : nullptr;
    return top ? QString::fromLatin1(top->metaObject()->className()).section(QStringLiteral("::"), -1) : QString();
}

// A loop, because closing one alert can bring up the next in the queue. Button 0 is pressed, the
// cancel button in the two-button alerts of this file.
void dismissAlerts()
{
    while (platform::ui::AlertView *alert = platform::ui::AlertView::visibleAlert())
        alert->pressButton(0);
}

} // namespace

// One launched program serves the whole class, so the tests depend on each other's end state:
// those that open another screen go back to the main menu, and most start by clearing alerts and
// checking that the menu is on top.
class WindowKeysTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;
    // Held by pointer because the server and home have to be set before the launch, which happens
    // in initTestCase().
    std::unique_ptr<LaunchedApp> m_app;

    Window *window() { return m_app->delegate().window; }
    // Null when the delegate's controller is of another class.
    ViewController *menu() { return dynamic_cast<ViewController *>(m_app->delegate().viewController); }

    // A key as the desktop delivers it: to the window, routed to whatever has the focus.
    void press(Qt::Key key) { QTest::keyClick(window()->windowHandle(), key); }

private slots:
    void initTestCase()
    {
        // Nothing answers: a fresh home meets the first-use alert.
        platform::Settings::instance().setServer(QStringLiteral("http://127.0.0.1:1"));
        // The path comes before reload(), so that the defaults are read from the temporary home
        // and not from the user's own.
        platform::HomeDirectory::setPath(m_home.path());
        platform::UserDefaults::standard().reload();
        platform::UserDefaults::standard().setBool(QStringLiteral("everLaunched"), true);
        m_app = std::make_unique<LaunchedApp>(m_home.path());
        window()->activateWindow();
        // Key presses follow the focus, and focus needs an active window. Without this the first
        // key test could lose its keys.
        QVERIFY(QTest::qWaitForWindowActive(window()));
    }
    // The program ends here, while its temporary home and the application object still exist.
    void cleanupTestCase() { m_app.reset(); }

    // Sizes limited by height, by width and by neither. On the laptop the pad is limited by
    // height, 740 against 1024; in the narrow space by width, where 500 / 768 allows at most 0.65
    // although the height would allow 1.86. The phone5 row is close: 552 is just under 568.
    void fittingKeepsTheAspectAndOnlyShrinks_data()
    {
        QTest::addColumn<QSize>("points");
        QTest::addColumn<QSize>("available");
        QTest::newRow("phone on a laptop") << QSize(320, 480) << QSize(1366, 740);
        QTest::newRow("pad on a laptop") << QSize(768, 1024) << QSize(1366, 740);
        QTest::newRow("pad on a full HD screen") << QSize(768, 1024) << QSize(1920, 1050);
        QTest::newRow("pad on a portrait screen") << QSize(768, 1024) << QSize(1080, 1870);
        QTest::newRow("pad in a narrow space") << QSize(768, 1024) << QSize(500, 1900);
        QTest::newRow("phone5 on a small screen") << QSize(320, 568) << QSize(800, 552);
    }
    void fittingKeepsTheAspectAndOnlyShrinks()
    {
        QFETCH(QSize, points);
        QFETCH(QSize, available);
        const double factor = platform::ui::WindowScale::fitting(points, available);
        QVERIFY(factor > 0 && factor <= 1.0);
        const QSizeF drawn = QSizeF(points) * factor;
        // What is left for the contents once the window's frame has had its share of the available
        // space.
        const QSize room(available.width() - platform::ui::WindowScale::kFrameAllowanceWidth,
                         available.height() - platform::ui::WindowScale::kFrameAllowanceHeight);
        // The hundredth only absorbs rounding in the floating-point product.
        QVERIFY2(drawn.width() <= room.width() + 0.01 && drawn.height() <= room.height() + 0.01, "does not fit");
        if (factor < 1.0) {
            // As large as it can be: within a pixel of one side of the room.
            QVERIFY(room.width() - drawn.width() < 1.5 || room.height() - drawn.height() < 1.5);
            // Whole pixels in height, so Qt does not round the aspect away.
            QCOMPARE(drawn.height(), std::round(drawn.height()));
        } else {
            // Full size is right only when the points fit unscaled, so a factor of 1 cannot hide a
            // window that is too large.
            QVERIFY(points.width() <= room.width() && points.height() <= room.height());
        }
    }

    void enterPressesTheDefaultButtonAndEscapeTheCancelButton()
    {
        // The alert comes after a failed fetch, not at once, hence the long wait.
        QTRY_VERIFY_WITH_TIMEOUT(platform::ui::AlertView::visibleAlert(), 15000);
        QVERIFY(platform::ui::AlertView::visibleAlert()->message().contains(QStringLiteral("首次使用")));
        press(Qt::Key_Return);
        QTRY_VERIFY(!platform::ui::AlertView::visibleAlert());
        dismissAlerts(); // a second failed fetch may have queued another

        QList<int> pressed;
        // Button 0 cancels and button 1 downloads. The handler writes to a local list by
        // reference, so an alert shown here has to be answered before the test function returns.
        const auto ask = [&pressed] {
            platform::ui::AlertView::showAlert(QStringLiteral("提示信息"), QStringLiteral("下载吗？"),
                                               {QStringLiteral("取消"), QStringLiteral("下载")},
                                               [&pressed](platform::ui::AlertView *, int index) { pressed << index; });
        };
        ask();
        QTRY_VERIFY(platform::ui::AlertView::visibleAlert());
        press(Qt::Key_Enter);
        // The list holds every press so far, so the comparison also fails when one key counts
        // twice.
        QTRY_COMPARE(pressed, QList<int>{1});
        ask();
        QTRY_VERIFY(platform::ui::AlertView::visibleAlert());
        press(Qt::Key_Escape);
        // The earlier 1 stays in front; Escape adds 0, the cancel button.
        QTRY_COMPARE(pressed, (QList<int>{1, 0}));
        QCOMPARE(topScreenName(window()), QStringLiteral("ViewController")); // Escape did not go on to the screen
    }

    // The first column is the object name of the menu button to click, the second the class name
    // of the screen it opens.
    void escapeGoesBackWhereTheScreenHasAWayBack_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("screen");
        QTest::newRow("theme browser") << QStringLiteral("startBtn") << QStringLiteral("ThemeViewController");
        QTest::newRow("about page") << QStringLiteral("aboutBtn") << QStringLiteral("InfoViewController");
    }
    void escapeGoesBackWhereTheScreenHasAWayBack()
    {
        QFETCH(QString, button);
        QFETCH(QString, screen);
        // An alert on top would take the Escape for its own cancel button, and the screen below
        // would not be tested.
        dismissAlerts();
        QTRY_COMPARE(topScreenName(window()), QStringLiteral("ViewController"));
        // The main menu has no way back: Escape leaves it where it is.
        press(Qt::Key_Escape);
        // That nothing happens cannot be polled for, so a fixed time is given in which a wrong
        // step back would show.
        QTest::qWait(200);
        QCOMPARE(topScreenName(window()), QStringLiteral("ViewController"));

        auto *control = menu()->findChild<QPushButton *>(button);
        QVERIFY(control);
        control->click();
        QTRY_COMPARE(topScreenName(window()), screen);
        // The way back is waited for separately, because the screen's name can be right before its
        // control is in place.
        QTRY_VERIFY(Window::backControl(window()->topScreen()));
        // Opening a screen can bring up another alert, which would catch the Escape meant for the
        // screen.
        dismissAlerts();
        press(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(topScreenName(window()), QStringLiteral("ViewController"), 10000);
    }

    // Tab goes round the main menu's buttons with a mark on the one it reached; Space and Enter press it.
    void tabReachesTheMenuButtonsAndSpaceOrEnterPresses_data()
    {
        // The key travels as an int and is turned back into a Qt::Key when it is pressed.
        QTest::addColumn<int>("key");
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("enter") << int(Qt::Key_Return);
    }
    void tabReachesTheMenuButtonsAndSpaceOrEnterPresses()
    {
        QFETCH(int, key);
        dismissAlerts();
        QTRY_COMPARE(topScreenName(window()), QStringLiteral("ViewController"));
        // Puts the focus on the window itself, so the first Tab has a known start and reaches the
        // first button.
        window()->setFocus();
        const QStringList order{QStringLiteral("startBtn"), QStringLiteral("myDesignBtn"), QStringLiteral("aboutBtn"),
                                QStringLiteral("rateBtn"), QStringLiteral("feedbackBtn")};
        QStringList reached;
        // One Tab more than there are buttons: six for five, so the last one shows the wrap to the
        // first.
        for (int i = 0; i < order.size() + 1; ++i) {
            press(Qt::Key_Tab);
            QWidget *focused = QApplication::focusWidget();
            QVERIFY(focused);
            reached << focused->objectName();
            auto *mark = window()->findChild<QWidget *>(QStringLiteral("focusMark"));
            QVERIFY2(mark && mark->isVisible(), "no focus mark after Tab");
            // The button's corner is mapped to window coordinates first, since its own position is
            // relative to its parent. The mark has to surround the button completely.
            QVERIFY(mark->geometry().contains(QRect(focused->mapTo(window(), QPoint()), focused->size())));
        }
        QCOMPARE(reached, order + QStringList{order.first()}); // round and back to the first
        // The focus is back on the first button here, so one step backwards has to wrap to the
        // last.
        press(Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget()->objectName(), order.last());

        // From feedbackBtn this takes three Tabs, over startBtn and myDesignBtn. The loop ends
        // because the order was checked above.
        while (QApplication::focusWidget()->objectName() != QLatin1String("aboutBtn"))
            press(Qt::Key_Tab);
        // Opening the about page proves that the button reached was pressed, and not some default
        // one.
        press(Qt::Key(key));
        QTRY_COMPARE(topScreenName(window()), QStringLiteral("InfoViewController"));
        dismissAlerts();
        press(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(topScreenName(window()), QStringLiteral("ViewController"), 10000);
    }

    // In a picker Tab reaches the slots of the page in view; Right turns the page and hands the
    // focus to its first slot, Left turns back.
    void tabReachesAPickersSlotsAndArrowsTurnItsPages()
    {
        dismissAlerts();
        QTRY_COMPARE(topScreenName(window()), QStringLiteral("ViewController"));
        menu()->findChild<QPushButton *>(QStringLiteral("startBtn"))->click();
        QTRY_COMPARE(topScreenName(window()), QStringLiteral("ThemeViewController"));
        dismissAlerts();
        auto *table = window()->topScreen()->findChild<platform::ui::PagingScrollView *>(QStringLiteral("themeTable"));
        QVERIFY(table);
        // The pages may be filled after the screen is shown, and turning one needs at least two.
        QTRY_VERIFY(table->numberOfPages() > 1);
        window()->setFocus();
        QStringList slotNames;
        // Eight Tabs are more than the four slots of a page, so the focus goes on past the last
        // slot. Other controls and repeated slots are left out, but a slot of the next page would
        // be added and fail the comparison.
        for (int i = 0; i < 8; ++i) {
            press(Qt::Key_Tab);
            const QString name = QApplication::focusWidget()->objectName();
            if (name.startsWith(QLatin1String("themeSlot")) && !slotNames.contains(name))
                slotNames << name;
        }
        QCOMPARE(slotNames, (QStringList{QStringLiteral("themeSlot0"), QStringLiteral("themeSlot1"), QStringLiteral("themeSlot2"),
                                     QStringLiteral("themeSlot3")}));
        press(Qt::Key_Right);
        // Page and focus are compared without waiting: both have to be changed by the time the key
        // press returns.
        QCOMPARE(table->currentPage(), 1);
        // Pages count from 0 and hold four slots here, so page 1 begins with themeSlot4.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("themeSlot4"));
        QVERIFY(window()->findChild<QWidget *>(QStringLiteral("focusMark"))->isVisible());
        press(Qt::Key_Left);
        QCOMPARE(table->currentPage(), 0);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("themeSlot0"));
        // Back to the main menu, where the next test expects to start.
        press(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(topScreenName(window()), QStringLiteral("ViewController"), 10000);
    }

    // Under an alert Tab goes round its buttons only, and Space or Enter presses the one reached,
    // not the default one.
    void tabStaysInAnAlertAndPressesTheButtonReached()
    {
        dismissAlerts();
        QTRY_COMPARE(topScreenName(window()), QStringLiteral("ViewController"));
        QList<int> pressed;
        const auto ask = [&pressed] {
            platform::ui::AlertView::showAlert(QStringLiteral("提示信息"), QStringLiteral("下载吗？"),
                                               {QStringLiteral("取消"), QStringLiteral("下载")},
                                               [&pressed](platform::ui::AlertView *, int index) { pressed << index; });
        };
        ask();
        QTRY_VERIFY(platform::ui::AlertView::visibleAlert());
        QStringList reached;
        // Two buttons and three Tabs: the third has to come back to alertButton0 and not leave the
        // alert.
        for (int i = 0; i < 3; ++i) {
            press(Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(reached, (QStringList{QStringLiteral("alertButton0"), QStringLiteral("alertButton1"), QStringLiteral("alertButton0")}));
        press(Qt::Key_Return); // on the cancel button
        // Without a focused button Enter gives 1, as an earlier test shows. The 0 proves that
        // focus goes before the default.
        QTRY_COMPARE(pressed, QList<int>{0});
        ask();
        QTRY_VERIFY(platform::ui::AlertView::visibleAlert());
        // The alert is new and no button has been reached yet, so going backwards starts at the
        // last one.
        press(Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("alertButton1"));
        press(Qt::Key_Space);
        QTRY_COMPARE(pressed, (QList<int>{0, 1}));
        // The Space was used up by the alert and pressed nothing on the menu below.
        QCOMPARE(topScreenName(window()), QStringLiteral("ViewController"));
    }

    // X's own pointer and keyboard on a window drawn one and a half times as large.
    void realWindowTakesScaledMouseAndKeys()
    {
        dismissAlerts();
        QTRY_COMPARE(topScreenName(window()), QStringLiteral("ViewController"));
        // The program in this process serves as a ruler: its menu has the same layout, so the
        // button's centre in points can be read here and scaled for the other process.
        QPushButton *start = menu()->startBtn;
        QVERIFY(start);
        const QPoint startPoint = start->mapTo(window(), start->rect().center());

        XServer x;
        QVERIFY2(x.start(QSize(1024, 768)), "Xvfb did not start");
        QTemporaryDir home;
        const QString scriptPath = home.filePath(QStringLiteral("keys.mvs"));
        QFile script(scriptPath);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // Script and test take turns. A screenshot tells the test that a screen is ready, and the
        // wait after it holds the script until X input has done its work: Return closes the alert,
        // a click on the start button opens the themes, Escape leads back to the menu.
        script.write("wait-alert 首次使用 15\n"
                     "screenshot alert\n"
                     "wait-gone alertView 20\n"
                     "tap gotoMainViewBtn\n"
                     "wait-screen ViewController 10\n"
                     "pause 3.5\n"
                     "screenshot menu\n"
                     "wait-screen ThemeViewController 20\n"
                     "pause 1\n"
                     "screenshot themes\n"
                     "wait-screen ViewController 20\n"
                     "quit\n");
        // Closed so that the whole text is on disk before the other process reads it.
        script.close();
        QTemporaryDir shots;
        AppProcess app;
        QVERIFY(app.start({QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("--scale"),
                           QStringLiteral("1.5"), QStringLiteral("--home"), home.filePath(QStringLiteral("home")),
                           QStringLiteral("--screenshots"), shots.path(), QStringLiteral("--script"), scriptPath,
                           QStringLiteral("--server"), QStringLiteral("http://127.0.0.1:1")},
                          x.environment()));

        QVERIFY2(app.waitForLine(QStringLiteral("-alert.png"), 30000), qPrintable(app.failureSummary()));
        const auto shown = x.findWindow(QStringLiteral("Miravelt"));
        QVERIFY(shown);
        // 320 x 480 points times 1.5, which still fits the 768 pixels of this screen's height.
        QCOMPARE(shown->geometry.size(), QSize(480, 720));
        // X sends keys to the window that has the focus, and --sync waits until it has arrived.
        // Otherwise the Return could go nowhere.
        QVERIFY(x.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), shown->id}));
        QVERIFY(x.xdotool({QStringLiteral("key"), QStringLiteral("Return")}));

        QVERIFY2(app.waitForLine(QStringLiteral("-menu.png"), 30000), qPrintable(app.failureSummary()));
        // Points become pixels by the factor 1.5, then the window's corner is added. A centre at
        // (160, 300) would lie 240 right of and 450 below that corner.
        const QPoint onScreen = shown->geometry.topLeft() + startPoint * 1.5;
        QVERIFY(x.xdotool({QStringLiteral("mousemove"), QString::number(onScreen.x()), QString::number(onScreen.y()),
                           QStringLiteral("click"), QStringLiteral("1")}));

        QVERIFY2(app.waitForLine(QStringLiteral("-themes.png"), 30000), qPrintable(app.failureSummary()));
        QVERIFY(x.xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        // The script reaches its quit only after the menu is back, so a clean exit confirms the
        // Escape as well.
        QCOMPARE(app.waitForExit(30000), 0);
    }

    // A device larger than the desktop: the window shrinks to fit, keeps its aspect, cannot
    // be resized, and carries its title and icon.
    void realWindowFitsASmallDesktop()
    {
        // The pad is 1024 points high and this screen 768 pixels, so full size is impossible.
        XServer x;
        QVERIFY2(x.start(QSize(1024, 768)), "Xvfb did not start");
        QTemporaryDir home;
        QTemporaryDir shots;
        const QString scriptPath = home.filePath(QStringLiteral("fit.mvs"));
        QFile script(scriptPath);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("wait-screen AppStartController 10\npause 0.5\nscreenshot fitted\nquit\n");
        script.close();
        AppProcess app;
        app.holdAtSnapshots();
        QVERIFY(app.start({QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("--device"),
                           QStringLiteral("pad"), QStringLiteral("--home"), home.filePath(QStringLiteral("home")),
                           QStringLiteral("--screenshots"), shots.path(), QStringLiteral("--script"), scriptPath,
                           QStringLiteral("--server"), QStringLiteral("http://127.0.0.1:1")},
                          x.environment()));
        // The window is looked at while the program holds still at its snapshot.
        QVERIFY2(app.waitForLine(QStringLiteral("snapshot held"), 30000), qPrintable(app.failureSummary()));
        const auto shown = x.findWindow(QStringLiteral("Miravelt"));
        QVERIFY(shown);
        // Taken before resume(), to be compared with the picture the program saves of the same
        // moment.
        const QImage screen = x.grabScreen();

        const QSize size = shown->geometry.size();
        // Narrower than 768 means that it was shrunk at all; the height must not exceed the
        // screen's.
        QVERIFY2(size.width() < 768 && size.height() <= 768, qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        QVERIFY2(QRect(0, 0, 1024, 768).contains(shown->geometry), "the window leaves the screen");
        // A height of 740 goes with a width of 555, as 555 x 4 / 3 = 740. Half a pixel of rounding
        // in the width moves the result by about 0.7, which the tolerance covers.
        QVERIFY(std::abs(size.width() * 1024.0 / 768.0 - size.height()) <= 1.5); // the pad's 3 : 4
        // 80 percent of the screen is 614.4 pixels, leaving room for a frame but not for a
        // needlessly small window.
        QVERIFY(size.height() > 768 * 0.8); // shrunk to fit, not more

        // Equal minimum and maximum sizes are how a window tells X that it cannot be resized, and
        // both have to match the size measured above.
        const QString hints = x.property(shown->id, QStringLiteral("WM_NORMAL_HINTS"));
        const QString sizeText = QStringLiteral("%1 by %2").arg(size.width()).arg(size.height());
        QVERIFY2(hints.contains(QStringLiteral("minimum size: ") + sizeText) &&
                     hints.contains(QStringLiteral("maximum size: ") + sizeText),
                 qPrintable(QStringLiteral("window %1, hints: %2").arg(sizeText, hints)));
        // The quotes belong to the text searched for, so a longer title that merely contains the
        // name does not pass.
        QVERIFY(x.property(shown->id, QStringLiteral("_NET_WM_NAME")).contains(QStringLiteral("\"Miravelt\"")));
        const QString icon = x.property(shown->id, QStringLiteral("_NET_WM_ICON"));
        QVERIFY2(icon.contains(QStringLiteral("Icon (144 x 144)")), qPrintable(icon.left(200)));
        // The program writes its screenshot line after it is let go, so waiting for that line
        // first would run into the timeout.
        app.resume();
        const auto line = app.waitForLine(QStringLiteral("screenshot: "), 30000); // the picture of that moment
        QVERIFY2(line, qPrintable(app.failureSummary()));

        // What the program draws at that size is what X shows.
        const QImage own(line->section(QStringLiteral("screenshot: "), 1));
        // The grab covers the whole screen and is cut to the window before the comparison.
        const Difference difference = compare(own, screen.copy(shown->geometry));
        QVERIFY2(isSamePicture(difference), qPrintable(describe(difference)));
        QCOMPARE(app.waitForExitResuming(30000), 0);
    }
};

// Unlike the tests that only start other processes, this one shows widgets itself and needs a full
// QApplication.
QTEST_MAIN(WindowKeysTest)
#include "test_window_keys.moc"
