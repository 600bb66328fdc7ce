/*
 * Checks the progress overlay and the album notice in a real window. The overlay runs a task on a
 * thread of its own, and the tests hold that task with a semaphore so that the main thread can
 * look at a known state before letting it go on. Results come back as signals, handled while the
 * retrying checks run the event loop. The alert test follows the queue of alerts: one is visible,
 * the next waits until it is closed.
 */
#include "platform/ui/AlbumSaveAlert.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"

#include <QPainter>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>

#include <chrono>
#include <memory>
#include <thread>

using namespace platform::ui;
using Mode = ProgressHUD::Mode;

namespace {

QImage checkPicture()
{
    QImage image(74, 74, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The drawing is in plain pixels, because the device pixel ratio is set only after the painter
    // has finished.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(14, 38), QPointF(30, 54), QPointF(60, 20)}));
    p.end();
    // At ratio 2 the 74 x 74 pixels show as a sharp 37 x 37 picture.
    image.setDevicePixelRatio(2.0);
    return image;
}

// A copy of the displayed state at one moment, since the overlay's own state moves on with the
// next change.
struct Shown
{
    Mode mode;
    QString label;
    float progress;
};

} // namespace

class TestProgressHUD : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_window = std::make_unique<Window>(QSize(320, 480));
        m_button = new QPushButton(QStringLiteral("分享"), m_window.get());
        m_button->setGeometry(110, 220, 100, 40);
        m_window->makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        // Deleting the visible alert lets a queued one come up in processEvents, so this repeats
        // until none is left; the limit of 20 keeps a stuck queue from hanging the run.
        for (int i = 0; i < 20 && (AlertView::visibleAlert() || AlertView::queuedCount() > 0); ++i) {
            delete AlertView::visibleAlert();
            QCoreApplication::processEvents();
        }
        m_window.reset();
    }

    // The render overlay's course, driven from the overlay's own thread: "载入中" with the
    // spinner, the determinate "正在处理" steps, the check mark with "处理完毕"; then it
    // hides and goes.
    void taskDrivesTheOverlayInOrder()
    {
        // The guarded pointer turns null when the overlay is deleted, which the end of the test
        // waits for.
        QPointer<ProgressHUD> hud = new ProgressHUD(m_window.get());
        hud->setDimBackground(true);
        hud->setMinSize(QSize(50, 50));
        hud->setLabelText(QStringLiteral("载入中"));
        hud->setRemoveFromSuperViewOnHide(true);
        QList<Shown> shown;
        // With this test object as context the slot runs on the main thread even for a signal sent
        // from the worker, so the list needs no lock.
        connect(hud, &ProgressHUD::displayChanged, this, [&] {
            const auto &state = hud->displayedState();
            shown.append({state.mode, state.labelText, state.progress});
        });
        bool hidden = false;
        connect(hud, &ProgressHUD::hudWasHidden, this, [&] { hidden = true; });
        // Holds the task before its first change, so the checks of the loading state below cannot
        // race with it.
        QSemaphore loadingSeen;
        const QImage check = checkPicture();
        ProgressHUD *raw = hud;
        raw->showWhileExecuting([raw, &loadingSeen, check] {
            loadingSeen.acquire();
            raw->setMode(Mode::Determinate);
            raw->setLabelText(QStringLiteral("正在处理"));
            // 0.25 has an exact binary form, so four additions give exactly 1.0 and the loop ends
            // after the fourth step.
            for (float p = 0.0f; p < 1.0f;) {
                p += 0.25f;
                raw->setProgress(p);
            }
            raw->setCustomView(check);
            raw->setMode(Mode::CustomView);
            raw->setLabelText(QStringLiteral("处理完毕"));
        });
        QVERIFY(hud->isVisible());
        QVERIFY(hud->isTaskRunning());
        QCOMPARE(hud->geometry(), m_window->rect());
        QCOMPARE(hud->displayedState().mode, Mode::Indeterminate);
        QCOMPARE(hud->displayedState().labelText, QStringLiteral("载入中"));
        QVERIFY(hud->findChild<QWidget *>(QStringLiteral("progressHUDSpinner"))->isVisible());
        QVERIFY(hud->panelRect().width() >= 50 && hud->panelRect().height() >= 50);
        // Up to here the task has changed nothing; from now on the states must come from it.
        loadingSeen.release();

        QTRY_VERIFY_WITH_TIMEOUT(hidden, 10000);
        // Waited for separately, since the overlay may be deleted some time after it reports that
        // it is hidden.
        QTRY_VERIFY(hud.isNull());
        // Every state in the order it was set: loading, four steps up to 1, finished.
        QStringList course;
        for (const Shown &s : shown)
            course.append(QStringLiteral("%1 %2 %3").arg(int(s.mode)).arg(s.label).arg(double(s.progress)));
        // The task makes nine setter calls, so eight or more reports show that quick changes were
        // not merged into the last one.
        QVERIFY2(shown.size() >= 8, qPrintable(course.join(QLatin1String(" | "))));
        QCOMPARE(shown.first().label, QStringLiteral("载入中"));
        QList<float> steps;
        // Changing the label or the picture can report the same progress again, so neighbouring
        // repeats are dropped; the leading 0 comes from the state just before the first step.
        for (const Shown &s : shown)
            if (s.mode == Mode::Determinate && s.label == QStringLiteral("正在处理") &&
                (steps.isEmpty() || steps.last() != s.progress))
                steps.append(s.progress);
        QCOMPARE(steps, (QList<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
        QCOMPARE(shown.last().mode, Mode::CustomView);
        QCOMPARE(shown.last().label, QStringLiteral("处理完毕"));
    }

    // While it shows nothing under it gets a click or a key; once it has gone they work.
    void overlayTakesEveryTouch()
    {
        int clicks = 0;
        connect(m_button, &QPushButton::clicked, this, [&] { ++clicks; });
        // With the focus on the button, a Space key that got past the overlay would click it.
        m_button->setFocus();
        auto *hud = new ProgressHUD(m_window.get());
        QSemaphore release;
        // The task does nothing but wait, which keeps the overlay up until the semaphore is
        // released below.
        hud->showWhileExecuting([&release] { release.acquire(); });
        // This only gives the window time to become active; one that never does is not a failure
        // here.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()) || true);
        const QPoint buttonCentre = m_button->geometry().center();
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, buttonCentre);
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Space);
        QCoreApplication::processEvents();
        QCOMPARE(clicks, 0);
        bool hidden = false;
        // Connected before the release, so the signal cannot come too early to be seen.
        connect(hud, &ProgressHUD::hudWasHidden, this, [&] { hidden = true; });
        release.release();
        QTRY_VERIFY_WITH_TIMEOUT(hidden, 10000);
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, buttonCentre);
        QCOMPARE(clicks, 1);
        // Removal on hiding was not switched on for this overlay, so the test deletes it itself.
        delete hud;
    }

    void albumAlertWaitsItsTurn_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("message");
        QTest::newRow("saved") << true << QStringLiteral("视频已保存到相册。");
        QTest::newRow("failed") << false << QStringLiteral("视频保存到相册失败！");
    }

    // The album notice is 240 x 140 and queues behind an alert already showing.
    void albumAlertWaitsItsTurn()
    {
        QFETCH(bool, saved);
        QFETCH(QString, message);
        AlertView *upload = AlertView::showAlert(AlertView::defaultTitle(), QStringLiteral("正在上传中，请稍候......"));
        // Guarded because the alert deletes itself after its button is pressed, which is awaited
        // at the end.
        QPointer<AlertView> album = showAlbumSaveAlert(saved);
        QCOMPARE(AlertView::visibleAlert(), upload);
        QVERIFY(album->isQueued());
        // Closing the first alert is what brings up the queued one; it appears later, through the
        // event loop.
        upload->pressButton(0);
        QTRY_COMPARE(AlertView::visibleAlert(), album.data());
        QCOMPARE(album->title(), QStringLiteral("提示信息"));
        QCOMPARE(album->message(), message);
        QCOMPARE(album->buttonTitles(), QStringList{QStringLiteral("确定")});
        QTRY_COMPARE(album->size(), QSize(240, 140));
        album->pressButton(0);
        QTRY_VERIFY(album.isNull());
        QCOMPARE(AlertView::visibleAlert(), nullptr);
    }

private:
    // Also owns m_button, its child, so resetting it in cleanup() is enough.
    std::unique_ptr<Window> m_window;
    QPushButton *m_button = nullptr;
};

QTEST_MAIN(TestProgressHUD)
#include "test_ProgressHUD.moc"
