/*
 * Checks that alerts appear one at a time, in the order they were shown, and that answers reach
 * the callback or delegate. AlertView keeps the visible alert and the queue as state shared by the
 * whole process, so cleanup() has to drain both before the next test. Tests that need a window
 * call makeWindow() first and then look for the overlay inside it; one begins without a window on
 * purpose. The last test checks the percentage arithmetic of ProgressAlertView, which needs
 * neither window nor queue.
 */
#include "platform/ui/AlertView.h"
#include "platform/ui/ProgressAlertView.h"
#include "platform/ui/Window.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace platform::ui;

namespace {

// Gives null when the window holds no overlay, which the tests use to see that an alert is gone.
// The window itself must exist.
QWidget *overlayIn(QWidget *window) { return window->findChild<QWidget *>(QStringLiteral("alertView")); }

// Buttons that exist but are not visible are left out, so the list is what a user could press.
QStringList buttonTextsIn(QWidget *overlay)
{
    QStringList texts;
    for (QPushButton *button : overlay->findChildren<QPushButton *>())
        if (button->isVisible())
            texts.append(button->text());
    return texts;
}

// Keeps the pressed indexes in order, so a test sees a missing call as well as a repeated one.
struct RecordingDelegate : AlertViewDelegate
{
    QList<int> indexes;
    void alertViewClickedButtonAtIndex(AlertView *, int index) override { indexes.append(index); }
};

} // namespace

class TestAlertView : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // Deleting the visible alert lets a queued one move up, perhaps not before events are
        // processed, so this repeats until both are empty. The limit of 20 rounds keeps a stuck
        // queue from hanging the run, and deleting a null pointer does nothing.
        for (int i = 0; i < 20 && (AlertView::visibleAlert() || AlertView::queuedCount() > 0); ++i) {
            delete AlertView::visibleAlert();
            QCoreApplication::processEvents();
        }
        // The window goes after the alerts. It must be gone before the next test, as one of them
        // starts by requiring that there is no key window.
        m_window.reset();
        QCoreApplication::processEvents();
    }

    void queueShowsOneAlertAtATime()
    {
        makeWindow();
        QList<int> firstPressed;
        auto *first = new AlertView(QStringLiteral("新版本"), QStringLiteral("是否下载？"), nullptr, QStringLiteral("取消"),
                                    {QStringLiteral("下载")});
        // Makes the alert delete itself once it is closed; the guard pointer below turns null when
        // that has happened.
        first->setAttribute(Qt::WA_DeleteOnClose);
        first->setCallback([&](AlertView *, int index) { firstPressed.append(index); });
        QPointer<AlertView> firstGuard(first);
        first->show();
        QPointer<AlertView> second = AlertView::showAlert(AlertView::defaultTitle(), QStringLiteral("请在连网状态下操作。"));

        QCOMPARE(AlertView::visibleAlert(), first);
        QCOMPARE(AlertView::queuedCount(), 1);
        QWidget *overlay = overlayIn(m_window.get());
        QVERIFY(overlay && overlay->isVisible());
        // The overlay fills the whole window, so it covers the screen beneath the alert.
        QCOMPARE(overlay->geometry(), m_window->rect());
        QCOMPARE(overlay->findChild<QLabel *>(QStringLiteral("alertTitle"))->text(), QStringLiteral("新版本"));
        QCOMPARE(overlay->findChild<QLabel *>(QStringLiteral("alertMessage"))->text(), QStringLiteral("是否下载？"));
        QCOMPARE(buttonTextsIn(overlay), (QStringList{QStringLiteral("取消"), QStringLiteral("下载")}));
        QVERIFY(!second->isVisible());

        // A real click on the second button: index 1, then the queued alert takes its place.
        QPushButton *download = nullptr;
        for (QPushButton *button : overlay->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("下载"))
                download = button;
        // The checks that follow do not wait, so the callback and the change to the queued alert
        // must both be done when the click returns.
        QTest::mouseClick(download, Qt::LeftButton);
        QCOMPARE(firstPressed, QList<int>{1});
        QCOMPARE(AlertView::visibleAlert(), second.data());
        QCOMPARE(AlertView::queuedCount(), 0);
        // Looked up again because the second alert has to be inside the overlay that is now
        // showing.
        QWidget *next = overlayIn(m_window.get());
        QVERIFY(next && next->isVisible() && next->isAncestorOf(second));
        QCOMPARE(next->findChild<QLabel *>(QStringLiteral("alertMessage"))->text(), QStringLiteral("请在连网状态下操作。"));
        // No titles were passed for this alert, so it gets a single default button.
        QCOMPARE(second->buttonTitles(), QStringList{AlertView::defaultButtonTitle()});
        QTRY_VERIFY(!firstGuard); // it deletes itself once dismissed

        second->pressButton(0);
        QCOMPARE(AlertView::visibleAlert(), nullptr);
        QTRY_VERIFY(!overlayIn(m_window.get()));
        QTRY_VERIFY(!second);
    }

    // Pressing A with B queued makes the queue B, C, because the callback adds C at the end. B
    // therefore shows next and C last.
    void callbackAlertWaitsBehindQueuedOnes()
    {
        makeWindow();
        QStringList order;
        // Shown at once, as nothing else is up. The callback given here is replaced below, before
        // the alert is pressed.
        auto *queued = AlertView::showAlert(QStringLiteral("A"), {}, {QStringLiteral("确定")},
                                            [&](AlertView *, int) { order.append(QStringLiteral("A")); });
        AlertView::showAlert(QStringLiteral("B"), {}, {QStringLiteral("确定")},
                             [&](AlertView *, int) { order.append(QStringLiteral("B")); });
        // Pressing A shows C from its callback; B was waiting first and shows first.
        queued->setCallback([&](AlertView *, int) {
            order.append(QStringLiteral("A"));
            AlertView::showAlert(QStringLiteral("C"), {}, {QStringLiteral("确定")},
                                 [&](AlertView *, int) { order.append(QStringLiteral("C")); });
            QCOMPARE(AlertView::visibleAlert(), nullptr); // nothing shows until the callback returns
        });
        AlertView::visibleAlert()->pressButton(0);
        QCOMPARE(AlertView::visibleAlert()->title(), QStringLiteral("B"));
        AlertView::visibleAlert()->pressButton(0);
        QCOMPARE(AlertView::visibleAlert()->title(), QStringLiteral("C"));
        AlertView::visibleAlert()->pressButton(0);
        QCOMPARE(order, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    }

    void delegateIsReachedAndForgottenWhenDestroyed()
    {
        makeWindow();
        // Lives on the stack and so must not delete itself on closing, which is also why it can be
        // shown twice.
        AlertView alert(AlertView::defaultTitle(), QStringLiteral("m"), nullptr, QStringLiteral("取消"), {QStringLiteral("好")});
        RecordingDelegate kept;
        alert.setDelegate(&kept);
        alert.show();
        alert.pressButton(1);
        QCOMPARE(kept.indexes, QList<int>{1});

        auto gone = std::make_unique<RecordingDelegate>();
        alert.setDelegate(gone.get());
        gone.reset();
        // The alert notices that its delegate is gone and reports null, without anyone calling
        // setDelegate again.
        QCOMPARE(alert.delegate(), nullptr);
        alert.show(); // an owned alert can be shown again
        QCOMPARE(AlertView::visibleAlert(), &alert);
        alert.pressButton(0); // must not reach the destroyed delegate
        QCOMPARE(AlertView::visibleAlert(), nullptr);
    }

    void alertStaysAboveScreensAddedLater()
    {
        makeWindow();
        AlertView::showAlert(QStringLiteral("t"), QStringLiteral("m"));
        // A child added to the window later is stacked above its older siblings, so the overlay
        // has to be raised again to stay on top.
        auto *screen = new QWidget(m_window.get());
        screen->setGeometry(m_window->rect());
        screen->show();
        QWidget *overlay = overlayIn(m_window.get());
        const QPoint corner(5, 5);
        // The topmost widget at the corner may be the overlay or something inside it, and both
        // count. It is polled because the overlay may be raised a little later.
        QTRY_VERIFY(overlay->isAncestorOf(m_window->childAt(corner)) || m_window->childAt(corner) == overlay);
    }

    void ownerDestroyedWhileShowingTakesItsAlertAway()
    {
        makeWindow();
        auto owner = std::make_unique<QWidget>();
        bool called = false;
        // The owner is passed as the parent. Showing moves the alert into the window, so Qt's
        // deletion of children alone would not remove it along with its owner.
        QPointer<AlertView> alert = new AlertView(QStringLiteral("t"), QStringLiteral("m"), nullptr, QStringLiteral("确定"),
                                                  {}, owner.get());
        alert->setCallback([&](AlertView *, int) { called = true; });
        alert->show();
        AlertView *next = AlertView::showAlert(QStringLiteral("next"), {});
        QCOMPARE(AlertView::visibleAlert(), alert.data());
        QVERIFY(alert->parentWidget() != owner.get()); // it sits in the window while shown

        owner.reset();
        QTRY_VERIFY(!alert);
        QTRY_COMPARE(AlertView::visibleAlert(), next);
        // Losing the owner is not an answer, so the callback must stay silent while the next alert
        // moves up.
        QVERIFY(!called);
    }

    // Without a window an alert still counts as visible, can be pressed and lets the next one
    // follow. Once a window becomes key, the waiting alert gets an overlay in it.
    void withoutWindowItQueuesAndJoinsALaterWindow()
    {
        QCOMPARE(Window::keyWindow(), nullptr);
        int pressed = -1;
        AlertView::showAlert(QStringLiteral("first"), {}, {QStringLiteral("确定")}, [&](AlertView *, int i) { pressed = i; });
        AlertView *second = AlertView::showAlert(QStringLiteral("second"), {});
        QCOMPARE(AlertView::visibleAlert()->title(), QStringLiteral("first"));
        QCOMPARE(AlertView::queuedCount(), 1);
        AlertView::visibleAlert()->pressButton(0);
        QCOMPARE(pressed, 0);
        QCOMPARE(AlertView::visibleAlert(), second);

        makeWindow();
        QTRY_VERIFY(overlayIn(m_window.get()) && overlayIn(m_window.get())->isVisible());
        QVERIFY(overlayIn(m_window.get())->isAncestorOf(second));
    }

    void progressPercentage_data()
    {
        QTest::addColumn<QList<double>>("fractions");
        QTest::addColumn<int>("percent");
        QTest::newRow("half") << QList<double>{0.5} << 50;
        // 0.299 gives 29.9, and the fraction is dropped.
        QTest::newRow("whole part, no rounding up") << QList<double>{0.299} << 29;
        // In floating point 0.29 * 100 comes out just below 29, so simply cutting off the fraction
        // would show 28.
        QTest::newRow("product just under a whole number") << QList<double>{0.29} << 29;
        QTest::newRow("complete") << QList<double>{0.2, 1.0} << 100;
        // A value above 1 is ignored and the earlier 40 stays, whereas the negative one in the
        // next row is taken as 0.
        QTest::newRow("above 100 keeps the value") << QList<double>{0.4, 1.5} << 40;
        QTest::newRow("below 0 shows 0") << QList<double>{0.3, -0.2} << 0;
    }

    void progressPercentage()
    {
        QFETCH(QList<double>, fractions);
        QFETCH(int, percent);
        ProgressAlertView alert(QStringLiteral("正在上传中，请稍候......"), {}, nullptr);
        // The values are set in turn and only the final state is checked, which shows how a value
        // out of range treats the one before it.
        for (double f : fractions)
            alert.setProgress(f);
        QCOMPARE(alert.percentage(), percent);
        QCOMPARE(alert.findChild<QProgressBar *>(QStringLiteral("alertProgress"))->value(), percent);
        QCOMPARE(alert.findChild<QLabel *>(QStringLiteral("alertPercent"))->text(), QStringLiteral("%1%").arg(percent));
        // A progress alert made without button titles has no button at all, unlike showAlert,
        // which adds a default one.
        QCOMPARE(alert.numberOfButtons(), 0);
    }

private:
    // A failing QVERIFY here leaves this helper only; the calling test goes on.
    void makeWindow()
    {
        m_window = std::make_unique<Window>(QSize(320, 480));
        m_window->makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Null until makeWindow() is called, and null again after cleanup().
    std::unique_ptr<Window> m_window;
};

QTEST_MAIN(TestAlertView)
#include "test_AlertView.moc"
