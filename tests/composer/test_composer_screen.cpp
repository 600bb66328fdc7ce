// The composer screen driven as a user would: tabs, accessory strip and gestures, recording,
// next and back.
#include "support/QuickExitTestMain.h"
#include "app/shared/HomePaths.h"
#include "composer/VoiceAndMusic.h"
#include "composer/screens/DIYViewController.h"
#include "composer/screens/StripPicker.h"
#include "composer/screens/WaveView.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Timer.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/StripView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Window.h"
#include "share/screens/ShareViewController.h"
#include "support_composer.h"
#include "support_signal.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

#include <numbers>

using platform::ui::AlertView;

namespace {

// Finds a strip item by object name, also when its panel is hidden, so a test can tap music while
// the accessories tab is open. A missing item fails the test, but QVERIFY2 returns only from this
// helper and the caller runs on.
void tapItem(DIYViewController *composer, const QString &name)
{
    auto *item = composer->findChild<QAbstractButton *>(name);
    QVERIFY2(item, qPrintable(name));
    item->click();
}

// Shift+wheel turns (15 degrees a notch), Ctrl+wheel pinches (x 1.1 a notch), at the centre of the window.
void wheel(platform::ui::Window *window, Qt::KeyboardModifiers modifiers, int notches)
{
    // The events go to the native window rather than to a widget, so they take the window's own
    // route to whatever lies under its centre. The handle exists only once the window has been
    // created, which the fixture sees to by showing it.
    QWindow *handle = window->windowHandle();
    const QPointF at(window->width() / 2.0, window->height() / 2.0);
    for (int i = 0; i < std::abs(notches); ++i) {
        // Qt counts wheel travel in eighths of a degree, and 120 is one notch of an ordinary
        // wheel. The sign of notches gives the direction, its size the number of events.
        QWheelEvent event(at, handle->mapToGlobal(at), QPoint(), QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(handle, &event);
    }
}

// A press (or a double-click's second press) at `from`, moves to `to`, release.
void drag(QWidget *widget, QPointF from, QPointF to, bool doubleTap = false)
{
    // sendEvent delivers at once and straight to the given widget, so the effect of a drag can be
    // checked on the next line without running the event loop.
    const auto send = [widget](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    };
    if (doubleTap) {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, from, Qt::LeftButton, Qt::NoButton);
        // Qt reports the second press of a double-click as MouseButtonDblClick in place of a
        // press, so a full press and release has to come before it.
        send(QEvent::MouseButtonDblClick, from, Qt::LeftButton, Qt::LeftButton);
    } else {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    }
    // Five equal steps, the last one exactly at `to`: from x = 100 to 140 they are 108, 116, 124,
    // 132 and 140. A move names no button of its own but lists the left one as held.
    for (int step = 1; step <= 5; ++step)
        send(QEvent::MouseMove, from + (to - from) * step / 5.0, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// For a turn with an even scale, m11 is scale times cosine and m12 scale times sine. The quotient
// drops the scale, and the hypotenuse below drops the angle: 30 degrees at scale 2 gives 1.732 and
// 1, hence 0.5236 radians and 2.
double angleOf(const QTransform &t) { return std::atan2(t.m12(), t.m11()); }
double scaleOf(const QTransform &t) { return std::hypot(t.m11(), t.m12()); }

// Mean absolute difference per channel over two pictures of one size.
double meanDifference(const QImage &a, const QImage &b)
{
    // Both pictures are brought to one format first, so a grab and a composed picture can be
    // compared by colour whatever format each came in. The loops run over the first picture's
    // size; the second must be at least as large.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    // The result is in colour levels from 0 to 255. If a single channel is 30 off everywhere, the
    // mean is 10. An empty picture gives 0 / 0, which is not a number and fails a bound in either
    // direction.
    return sum / (3.0 * x.width() * x.height());
}

// The microphone becomes a file in dir that plays a 1250 Hz tone for the given seconds.
bool useToneMicrophone(const QTemporaryDir &dir, int seconds)
{
    const QString microphone = dir.filePath(QStringLiteral("voice.wav"));
    if (!signal::writeSound(microphone, signal::tone(1250, 0.5, seconds), 2, 44100, SF_FORMAT_WAV))
        return false;
    // Call this after the fixture is made, because its constructor resets the settings and would
    // drop the path. The folder must also live as long as the recording that reads from it.
    platform::Settings::instance().setValue("microphone", microphone);
    return true;
}

} // namespace

// Every test builds its own fixture, so the home, the greeting and the screens start fresh each
// time. A test that goes on to the share screen needs a voice file first, either recorded from a
// tone file or written directly with writeVoice.
class ComposerScreenTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function and data row, failed ones included. Without it an
    // alert left open would be found by the next test's visibleAlert. The loop counts on button 0
    // taking the alert away.
    void cleanup()
    {
        while (AlertView *alert = AlertView::visibleAlert())
            alert->pressButton(0);
    }

    void opensOnTheMusicTabWithoutAVoiceFile()
    {
        ComposerFixture::writeVoice(4); // left by an earlier run
        ComposerFixture f;
        DIYViewController *c = f.composer;
        QCOMPARE(f.topScreen(), c);
        QCOMPARE(c->currentTab(), DIYViewController::Tab::Music);
        QVERIFY(c->musicTabBtn->isSelected() && !c->recordTabBtn->isSelected());
        QVERIFY(c->musicView->isVisible() && !c->recordView->isVisible() && !c->accessoriesView->isVisible());
        QVERIFY(c->headImageView->isAnimating() && c->frameImageView->isAnimating());
        QVERIFY(!c->accessoriesImageView->isVisible());
        QVERIFY(!QFileInfo::exists(HomePaths::voiceFile()));
        // One cycle per list at 0.15 s a picture.
        QCOMPARE(c->headImageView->animationDuration(), 5 * 0.15);
        // The lists differ in length on purpose of the check: 5 pictures take 0.75 s and 3 take
        // 0.45 s, so each layer must derive its cycle from its own list.
        QCOMPARE(c->frameImageView->animationDuration(), 3 * 0.15);
        // The strips: folder names sorted, music without its extension.
        QCOMPARE(c->accessoryTableViewController->tmpKeyArr, (QStringList{"bow", "empty"}));
        QCOMPARE(c->findChild<QLabel *>(QStringLiteral("musicTitle0"))->text(), QStringLiteral("song"));
    }

    // Which layer animates and which player runs on each tab, with music and an accessory.
    void tabTable()
    {
        ComposerFixture f;
        DIYViewController *c = f.composer;
        tapItem(c, QStringLiteral("musicItem0"));
        QVERIFY(c->voice().bgPlayer() && c->voice().bgPlayer()->isPlaying());
        QCOMPARE(c->voice().bgPlayer()->volume(), 0.2f);
        QCOMPARE(c->voice().bgPlayer()->numberOfLoops(), -1);
        // The same music again plays on; the mark stays on it.
        tapItem(c, QStringLiteral("musicItem0"));
        QVERIFY(c->voice().bgPlayer()->isPlaying());
        QCOMPARE(c->musicTableViewController->nSelectNumber, 0);
        c->accessoriesTabAction(nullptr);
        tapItem(c, QStringLiteral("accessoryItem0"));
        // The voice can be written only now: the fixture has set the home, and the composer starts
        // without a voice file. The preview rows below need it to have something to play.
        QVERIFY(ComposerFixture::writeVoice(4));

        struct Row
        {
            DIYViewController::Tab tab;
            platform::ui::Button *button;
            QWidget *panel;
            bool layersAnimate, accessoryAnimates, music, voice;
        };
        // The order matters, as each row starts from the state the row before it left. Preview
        // comes twice, so leaving it is tried towards Music and towards Record, and entering it
        // from Accessories shows that still layers start moving again.
        const QList<Row> rows{
            {DIYViewController::Tab::Preview, c->previewTabBtn, c->preView, true, true, false, true},
            {DIYViewController::Tab::Music, c->musicTabBtn, c->musicView, true, true, true, false},
            {DIYViewController::Tab::Accessories, c->accessoriesTabBtn, c->accessoriesView, false, false, true, false},
            {DIYViewController::Tab::Preview, c->previewTabBtn, c->preView, true, true, false, true},
            {DIYViewController::Tab::Record, c->recordTabBtn, c->recordView, true, true, true, false},
        };
        for (const Row &row : rows) {
            const int sounds = int(f.sounds.played.size());
            row.button->click();
            const QByteArray tab = row.button->objectName().toUtf8();
            // Exactly one click sound per tab change; a handler run twice would make it two.
            QCOMPARE(f.sounds.played.size(), sounds + 1);
            QVERIFY2(f.sounds.played.last().endsWith(QStringLiteral("功能切换按钮.mp3")), tab);
            QCOMPARE(c->currentTab(), row.tab);
            for (platform::ui::Button *b : {c->musicTabBtn, c->recordTabBtn, c->accessoriesTabBtn, c->previewTabBtn})
                QCOMPARE(b->isSelected(), b == row.button);
            for (QWidget *panel : {c->musicView, c->recordView, c->accessoriesView, c->preView})
                QCOMPARE(panel->isVisible(), panel == row.panel);
            QVERIFY2(c->headImageView->isAnimating() == row.layersAnimate, tab);
            QVERIFY2(c->frameImageView->isAnimating() == row.layersAnimate, tab);
            QVERIFY2(c->accessoriesImageView->isVisible(), tab);
            QVERIFY2(c->accessoriesImageView->isAnimating() == row.accessoryAnimates, tab);
            QVERIFY2(c->voice().bgPlayer()->isPlaying() == row.music, tab);
            // The voice player may not exist on a tab that plays no voice, and a missing player
            // counts as silent.
            const bool voice = c->voice().recordAudioPlayer() && c->voice().recordAudioPlayer()->isPlaying();
            QVERIFY2(voice == row.voice, tab);
            // Standing still is not enough: both layers must rest on picture 0, whatever they
            // showed when the tab was opened, so the accessory is placed against a known picture.
            if (!row.layersAnimate) {
                QCOMPARE(c->headImageView->image(), ComposerFixture::headFrame(0));
                QCOMPARE(c->frameImageView->image(), ComposerFixture::framePicture(0));
            }
        }
    }

    void choosingAndRemovingAnAccessory()
    {
        ComposerFixture f;
        DIYViewController *c = f.composer;
        c->accessoriesTabAction(nullptr);
        // Where the empty accessory layer lies before anything is placed; a newly chosen accessory
        // has to appear here, and so does one chosen again after being moved.
        const QPointF home = c->accessoriesImageView->geometry().topLeft();
        QList<platform::Notification> posted;
        QObject observer;
        // One list takes both kinds of notification, so it records their order too: music first,
        // accessory second, one for each tap.
        for (const char *name : {"selectedAccessoryIndexNotification", "selectedMusicIndexNotification"})
            platform::NotificationCenter::defaultCenter().addObserver(
                &observer, QString::fromLatin1(name), [&posted](const platform::Notification &n) { posted.append(n); });
        tapItem(c, QStringLiteral("musicItem0"));
        tapItem(c, QStringLiteral("accessoryItem0"));
        QCOMPARE(posted.size(), 2);
        QCOMPARE(posted.at(0).userInfo.value(QStringLiteral("musicInfo")), (QVariantList{0, QStringLiteral("song")}));
        QCOMPARE(posted.at(1).userInfo.value(QStringLiteral("accessoryInfo")), (QVariantList{0, QStringLiteral("bow")}));
        QVERIFY(qobject_cast<platform::ui::StripItemCell *>(posted.at(1).object));
        // Thumbnail and notes are not pictures of the sequence: 1.png, 2.png.
        QCOMPARE(f.greeting.accessoryPictures->count(), 2);
        QCOMPARE(f.greeting.accessoryPictures->at(1), ComposerFixture::bowPicture(1));
        QVERIFY(c->accessoriesImageView->isVisible());
        QCOMPARE(c->accessoriesImageView->boundsSize(), QSizeF(60, 40));
        QCOMPARE(c->accessoriesImageView->geometry().topLeft(), home.toPoint());
        QCOMPARE(c->accessoryTableViewController->nSelectNumber, 0);

        // Placed, moved, turned; tapped again it goes; once more it comes back untouched.
        drag(c, QPointF(100, 100), QPointF(140, 130));
        wheel(f.window(), Qt::ShiftModifier, 2);
        QVERIFY(!c->accessoriesImageView->transform().isIdentity());
        tapItem(c, QStringLiteral("accessoryItem0"));
        // Removal has to show in several places at once: the layer is hidden, the flag is cleared,
        // the strip's mark is -1 and there is no placement. Any one left behind would disagree
        // with the screen.
        QVERIFY(!c->accessoriesImageView->isVisible());
        QVERIFY(!c->bAccessorySelected);
        QCOMPARE(c->accessoryTableViewController->nSelectNumber, -1);
        QVERIFY(!c->accessoryPlacement());
        tapItem(c, QStringLiteral("accessoryItem0"));
        QVERIFY(c->accessoriesImageView->transform().isIdentity());
        QCOMPARE(c->accessoriesImageView->geometry().topLeft(), home.toPoint());

        // A folder with no picture of its own places nothing.
        tapItem(c, QStringLiteral("accessoryItem1"));
        QVERIFY(!c->accessoriesImageView->isVisible());
        QVERIFY(f.greeting.accessoryPictures->isEmpty());
        QCOMPARE(c->accessoryTableViewController->nSelectNumber, -1);
        QVERIFY(!c->accessoryPlacement());
    }

    void gesturesActOnlyOnTheAccessoriesTab()
    {
        ComposerFixture f;
        DIYViewController *c = f.composer;
        c->accessoriesTabAction(nullptr);
        tapItem(c, QStringLiteral("accessoryItem0"));
        // Pointers to the tab actions let the same gestures be tried on each of the other three
        // tabs, with the accessory in place so that there is something they could wrongly change.
        for (auto tab : {&DIYViewController::musicTabAction, &DIYViewController::recordTabAction,
                         &DIYViewController::previewTabAction}) {
            (c->*tab)(nullptr);
            drag(c, QPointF(100, 100), QPointF(150, 120));
            wheel(f.window(), Qt::ShiftModifier, 2);
            wheel(f.window(), Qt::ControlModifier, 3);
            QVERIFY(c->accessoriesImageView->transform().isIdentity());
        }

        c->accessoriesTabAction(nullptr);
        // Turn and pinch in one go: both apply.
        wheel(f.window(), Qt::ShiftModifier, 2);
        wheel(f.window(), Qt::ControlModifier, 4);
        const QTransform turned = c->accessoriesImageView->transform();
        // Two notches of 15 degrees make 30 degrees, which is pi / 6 or about 0.5236. Four pinches
        // make 1.1 to the fourth, 1.4641. The pinch comes second, so the angle also shows that it
        // kept the turn.
        QVERIFY2(std::abs(angleOf(turned) - std::numbers::pi / 6) < 1e-6, qPrintable(QString::number(angleOf(turned))));
        QVERIFY(std::abs(scaleOf(turned) - std::pow(1.1, 4)) < 1e-6);

        // A drag that began as a double tap does nothing; a single one moves the accessory
        // by exactly the pointer's travel, whatever its turn and size.
        const QPointF before = c->accessoriesImageView->frame().center();
        drag(c, QPointF(100, 100), QPointF(160, 140), true);
        QCOMPARE(c->accessoriesImageView->transform(), turned);
        drag(c, QPointF(100, 100), QPointF(160, 140));
        // The travel must be applied in the screen's axes. Applied inside the picture's own,
        // turned by 30 degrees and scaled by 1.4641, a drag of (60, 40) would come out as about
        // (46.8, 94.6).
        const QPointF moved = c->accessoriesImageView->frame().center() - before;
        QVERIFY2(std::abs(moved.x() - 60) < 1e-6 && std::abs(moved.y() - 40) < 1e-6,
                 qPrintable(QStringLiteral("%1 %2").arg(moved.x()).arg(moved.y())));
        QVERIFY(std::abs(angleOf(c->accessoriesImageView->transform()) - std::numbers::pi / 6) < 1e-6);
    }

    // Through the file microphone: 2 s is thrown away with the alert, 5 s is kept.
    void shortRecordingsAreDeleted_data()
    {
        // Each row runs the test once with a fixture of its own. The two lengths lie on either
        // side of the limit for keeping a recording.
        QTest::addColumn<int>("milliseconds");
        QTest::addColumn<bool>("kept");
        QTest::newRow("2 s") << 2000 << false;
        QTest::newRow("5 s") << 5000 << true;
    }
    void shortRecordingsAreDeleted()
    {
        QFETCH(int, milliseconds);
        QFETCH(bool, kept);
        QTemporaryDir dir;
        ComposerFixture f;
        // A tone of 20 s outlasts the longer row's 5 s, so the end of the microphone file plays no
        // part in the measured length.
        QVERIFY(useToneMicrophone(dir, 20));
        DIYViewController *c = f.composer;
        c->recordTabAction(nullptr);
        c->recordBtn->click();
        QVERIFY(c->voice().isRecording());
        QVERIFY(c->recordBtn->isSelected());
        // The timer clicks the record button a second time, which ends the take. It is precise
        // because a coarse one may be 5% off, or 250 ms on the 5 s row, close to the 0.3 s allowed
        // below.
        QTimer::singleShot(milliseconds, Qt::PreciseTimer, c->recordBtn, &QAbstractButton::click);
        // Recording ends before its file is closed, so both states are awaited; looking for the
        // file earlier could find one that is still being written or about to be deleted.
        QTRY_VERIFY_WITH_TIMEOUT(!c->voice().isRecording() && !c->voice().isSavingVoice(), milliseconds + 10000);
        QVERIFY(!c->voice().recordTimer() && !c->voice().levelTimer());
        QCOMPARE(c->waveView->barLength(), 0.0);
        QCOMPARE(QFileInfo::exists(HomePaths::voiceFile()), kept);
        AlertView *alert = AlertView::visibleAlert();
        // The alert appears exactly when the take was thrown away, so a kept recording must not
        // raise one either.
        QCOMPARE(bool(alert), !kept);
        if (alert)
            QCOMPARE(alert->message(), QStringLiteral("亲，录音太短啦！"));
        if (kept) {
            const signal::Recording take = signal::read(HomePaths::voiceFile());
            QCOMPARE(take.sampleRate, 44100);
            QCOMPARE(take.channels, 2);
            QVERIFY2(std::abs(take.duration() - 5.0) <= 0.3, qPrintable(QString::number(take.duration())));
        }
    }

    // Next while recording ends the recording and goes on once its file is complete: the
    // share screen gets the whole voice.
    void nextWhileRecordingTakesTheWholeVoice()
    {
        QTemporaryDir dir;
        ComposerFixture f;
        QVERIFY(useToneMicrophone(dir, 20));
        DIYViewController *c = f.composer;
        c->recordTabAction(nullptr);
        c->recordBtn->click();
        // Waits on the recorder's own clock rather than on wall time, so a slow start of the
        // microphone does not leave the take too short to be kept.
        QTRY_VERIFY_WITH_TIMEOUT(c->voice().recorder()->currentTime() > 3.5, 15000);
        c->nextBtn->click();
        // These checks must follow the click directly. They catch the moment between the end of
        // the recording and the closing of its file, when the composer has to stay on top.
        QVERIFY(!c->voice().isRecording());
        QVERIFY(c->voice().isSavingVoice()); // the file is closed on the writer's thread meanwhile
        QCOMPARE(f.topScreen(), c);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ShareViewController *>(f.topScreen()), 10000);
        QVERIFY(!AlertView::visibleAlert());
        const signal::Recording take = signal::read(HomePaths::voiceFile());
        QVERIFY2(take.duration() > 3.5, qPrintable(QString::number(take.duration())));
        // The length alone would also fit a silent file; the share of power at 1250 Hz shows that
        // the tone itself was recorded.
        QVERIFY(signal::shareOfPower(take, 1250) > 0.3);
        auto *share = qobject_cast<ShareViewController *>(f.topScreen());
        // The share screen starts rendering as it opens, and a saved result shows that the voice
        // file was complete enough to be used.
        QTRY_VERIFY_WITH_TIMEOUT(share->renderResult(), 60000);
        QVERIFY2(share->renderResult()->savedToAlbum(), qPrintable(share->renderResult()->error));
    }

    // The countdown reads 29" at once and 00" last, and the 30th tick ends the recording
    // (the ticks are fired here rather than waited for).
    void stopsByItselfAfterThirtyTicks()
    {
        QTemporaryDir dir;
        ComposerFixture f;
        QVERIFY(useToneMicrophone(dir, 5));
        DIYViewController *c = f.composer;
        // The spy is set up before the recording starts, because the first title is sent from
        // within startRecord and would otherwise be missed.
        QSignalSpy titles(&c->voice(), &VoiceAndMusic::countdownTitleChanged);
        c->startRecord(nullptr);
        QCOMPARE(c->playBtn->title(), QStringLiteral("29\""));
        // These are ticks 1 to 29. Tick 1 brings the title from 29 to 28 and tick 29 to 00, with
        // the recording still running after it.
        for (int tick = 1; tick < 30; ++tick) {
            QVERIFY2(c->voice().isRecording(), qPrintable(QString::number(tick)));
            c->voice().recordTimer()->fire();
        }
        QCOMPARE(c->playBtn->title(), QStringLiteral("00\""));
        QVERIFY(c->voice().isRecording());
        // The 30th tick ends the recording instead of showing another title. The timer is gone
        // afterwards, so it must not be fired again.
        c->voice().recordTimer()->fire();
        QVERIFY(!c->voice().isRecording());
        QVERIFY(!c->voice().recordTimer() && !c->voice().levelTimer());
        QCOMPARE(c->voice().nSecondTime, VoiceAndMusic::kCountdownStart);
        QStringList shown;
        for (const QList<QVariant> &title : titles)
            shown.append(title.first().toString());
        // One title at the start and one for each of 29 ticks make 30. The title at index i shows
        // 29 - i, so index 19 is 10 and index 20 is 9, padded to two digits.
        QCOMPARE(shown.size(), 30);
        QCOMPARE(shown.at(0), QStringLiteral("29\""));
        QCOMPARE(shown.at(19), QStringLiteral("10\""));
        QCOMPARE(shown.at(20), QStringLiteral("09\""));
        QCOMPARE(shown.last(), QStringLiteral("00\""));
    }

    void levelBarLength_data()
    {
        QTest::addColumn<float>("decibels");
        QTest::addColumn<int>("length");
        // The expected lengths fit 3 units for each decibel above -40: -10 dB gives 30 x 3 = 90
        // and 0 dB gives 120. At -50 dB that would be -30, so the last row checks that the bar
        // stops at 0.
        QTest::newRow("-10 dB") << -10.0f << 90;
        QTest::newRow("0 dB") << 0.0f << 120;
        QTest::newRow("-40 dB") << -40.0f << 0;
        QTest::newRow("-50 dB") << -50.0f << 0;
    }
    void levelBarLength()
    {
        QFETCH(float, decibels);
        QFETCH(int, length);
        ComposerFixture f;
        WaveView *bar = f.composer->waveView;
        bar->setX(VoiceAndMusic::levelFor(decibels));
        QCOMPARE(bar->barLength(), double(length));
        // Drawn: yellow rows from the bottom up, half the stroke's width across.
        const QImage drawn = bar->grab().toImage();
        int rows = 0;
        int columns = 0;
        // One column through the bar gives its height and the bottom row gives its width. Only
        // pure yellow counts, so a blended edge pixel would make the numbers fall short.
        for (int y = 0; y < drawn.height(); ++y)
            rows += drawn.pixelColor(25, y) == QColor(255, 255, 0) ? 1 : 0;
        for (int x = 0; x < drawn.width(); ++x)
            columns += drawn.pixelColor(x, drawn.height() - 1) == QColor(255, 255, 0) ? 1 : 0;
        QCOMPARE(rows, length);
        QCOMPARE(columns, length ? 50 : 0);
        // The count of rows does not tell where they are; a yellow pixel in the bottom row shows
        // that the bar stands on the lower edge. At length 0 nothing may be drawn.
        if (length)
            QCOMPARE(drawn.pixelColor(25, drawn.height() - 1), QColor(255, 255, 0));
    }

    void nextWithoutARecordingAsksForOne()
    {
        ComposerFixture f;
        DIYViewController *c = f.composer;
        c->nextBtn->click();
        AlertView *alert = AlertView::visibleAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("提示信息"));
        QCOMPARE(alert->message(), QStringLiteral("亲，您还没有录音哦！"));
        // The refusal also moves the user from the Music tab to the Record tab, where the missing
        // step can be done.
        QCOMPARE(c->currentTab(), DIYViewController::Tab::Record);
        QCOMPARE(f.topScreen(), c);
        // The greeting must be untouched after a refusal, or a later attempt would start with
        // fewer pictures.
        QCOMPARE(f.greeting.headPictures->count(), 5);
    }

    // A recorder that cannot start: the button is idle again at once, no countdown runs, the
    // message says what is wrong and what to do, and no voice file is left for the next step.
    void aRecorderThatCannotStartSaysSo_data()
    {
        QTest::addColumn<QByteArray>("pulseServer");
        QTest::addColumn<QString>("microphone");
        // The reason travels as an int and is cast back in the test, which spares the enum a
        // meta-type declaration for use as a column.
        QTest::addColumn<int>("reason");
        QTest::newRow("no sound server") << QByteArray("unix:/nowhere") << QString()
                                         << int(platform::RecordingFailure::NoSoundServer);
        QTest::newRow("unreadable microphone file") << QByteArray() << QStringLiteral("/nowhere/voice.wav")
                                                    << int(platform::RecordingFailure::UnreadableFile);
    }
    void aRecorderThatCannotStartSaysSo()
    {
        QFETCH(QByteArray, pulseServer);
        QFETCH(QString, microphone);
        QFETCH(int, reason);
        const QByteArray server = qgetenv("PULSE_SERVER");
        // The guard restores the variable on every way out, including the early return of a failed
        // check; otherwise later tests would look for the missing server. It is declared before
        // the fixture, so the fixture is torn down first, with the changed value still in force.
        const auto restore = qScopeGuard([server] {
            if (server.isEmpty())
                qunsetenv("PULSE_SERVER");
            else
                qputenv("PULSE_SERVER", server);
        });
        // Set before the fixture is built, so whatever connects to the sound server while the
        // composer opens already sees the new address.
        if (!pulseServer.isEmpty())
            qputenv("PULSE_SERVER", pulseServer);
        ComposerFixture f;
        // Set after the fixture is built, since its constructor resets the settings.
        platform::Settings::instance().setValue("microphone", microphone);
        DIYViewController *c = f.composer;
        c->recordTabAction(nullptr);
        c->recordBtn->click();
        QTRY_VERIFY_WITH_TIMEOUT(AlertView::visibleAlert(), 10000);
        AlertView *alert = AlertView::visibleAlert();
        QCOMPARE(alert->title(), QStringLiteral("提示信息"));
        QCOMPARE(alert->message(), DIYViewController::recorderFailureText(platform::RecordingFailure(reason)));
        QVERIFY(!c->voice().isRecording());
        QVERIFY(!c->recordBtn->isSelected());
        QVERIFY(!c->voice().recordTimer() && !c->voice().levelTimer());
        // The idle title is 30, whereas a recording that starts shows 29 at once, so this tells
        // that no countdown is left on the button.
        QCOMPARE(c->playBtn->title(), QStringLiteral("30\""));
        QCOMPARE(c->voice().nSecondTime, VoiceAndMusic::kCountdownStart);
        QVERIFY(!QFileInfo::exists(HomePaths::voiceFile()));
        // The first message has to be closed before next is pressed, or visibleAlert could return
        // it in place of the new one.
        alert->pressButton(0);

        // The next step still asks for a recording.
        c->nextBtn->click();
        QVERIFY(AlertView::visibleAlert());
        QCOMPARE(AlertView::visibleAlert()->message(), QStringLiteral("亲，您还没有录音哦！"));
        QCOMPARE(f.topScreen(), c);
    }

    // A voice file without a single sound frame is no recording to go on with.
    void nextRefusesAVoiceWithoutSound()
    {
        ComposerFixture f;
        DIYViewController *c = f.composer;
        QVERIFY(ComposerFixture::writeVoice(0.0));
        // A sound file of no length still has a header, so its size is above zero. Neither the
        // file's existence nor its size can therefore decide whether there is a recording.
        QVERIFY(QFileInfo(HomePaths::voiceFile()).size() > 0);
        c->nextBtn->click();
        QVERIFY(AlertView::visibleAlert());
        QCOMPARE(AlertView::visibleAlert()->message(), QStringLiteral("亲，您还没有录音哦！"));
        QCOMPARE(f.topScreen(), c);
    }

    // The final pictures hold the accessory where the accessories tab showed it.
    void finalPictureMatchesTheScreen()
    {
        ComposerFixture f;
        DIYViewController *c = f.composer;
        c->accessoriesTabAction(nullptr);
        tapItem(c, QStringLiteral("accessoryItem0"));
        // Turn, size and position are all changed (30 degrees, 1.1 cubed or 1.331, and a move of
        // 70 by 110), so a mistake in carrying over any of them shifts the accessory in the final
        // picture.
        wheel(f.window(), Qt::ShiftModifier, 2);
        wheel(f.window(), Qt::ControlModifier, 3);
        drag(c, QPointF(100, 100), QPointF(170, 210));
        const QRect frameRect = c->frameImageView->geometry();
        // The level bar belongs to the screen and not to the greeting, so it is hidden while the
        // picture is taken and cannot count as a difference.
        c->waveView->hide();
        // Taken on the accessories tab, where the layers rest on their first pictures; that is
        // what makes it comparable with ready picture 0.
        const QImage onScreen = c->grab(frameRect).toImage();
        c->waveView->show();

        QVERIFY(ComposerFixture::writeVoice(4));
        c->nextBtn->click();
        auto *share = qobject_cast<ShareViewController *>(f.topScreen());
        QVERIFY(share);
        // One ready picture for each of the 5 head frames, although there are only 3 frame
        // pictures.
        QCOMPARE(f.greeting.readyPictures->count(), 5);
        const QImage first = f.greeting.readyPictures->at(0);
        QCOMPARE(first.size(), frameRect.size());
        const double difference = meanDifference(first, onScreen);
        // Some difference is allowed because the screen and the composed picture are drawn and
        // scaled in separate passes; 3 levels of 255 leave room for soft edges but not for a
        // misplaced accessory.
        QVERIFY2(difference < 3.0, qPrintable(QString::number(difference)));
        // The accessory is really in it: the plain head frame under the frame differs a lot.
        QImage without(frameRect.size(), QImage::Format_ARGB32_Premultiplied);
        // The new image has undefined pixels, and the opaque head frame covers them all. The
        // painter is a temporary that ends with the statement, so drawing is finished before the
        // image is read.
        QPainter(&without).drawImage(without.rect(), ComposerFixture::headFrame(0));
        QVERIFY(meanDifference(first, without) > difference + 3.0);
        // The share screen plays and renders these very pictures.
        const QList<QImage> shown = share->previewImageView->animationImages();
        QCOMPARE(shown.size(), 5);
        QCOMPARE(shown.first(), first);
        QTRY_VERIFY_WITH_TIMEOUT(share->renderResult(), 60000);
        QVERIFY2(share->renderResult()->savedToAlbum(), qPrintable(share->renderResult()->error));
        // The fixture points the album setting into its temporary home, so the rendered file
        // vanishes with it.
        QCOMPARE(QFileInfo(share->albumFilePath()).path(), f.home() + QStringLiteral("/album"));
    }

    // Back from the share screen, which empties the lists as it goes: next again composes the
    // same greeting anew from what the screen shows, accessory included, and never hands an
    // empty list on.
    void nextAgainMakesTheGreetingAnew()
    {
        ComposerFixture f;
        DIYViewController *c = f.composer;
        c->accessoriesTabAction(nullptr);
        tapItem(c, QStringLiteral("accessoryItem0"));
        drag(c, QPointF(100, 100), QPointF(140, 150));
        QVERIFY(ComposerFixture::writeVoice(4));
        c->nextBtn->click();
        auto *share = qobject_cast<ShareViewController *>(f.topScreen());
        QVERIFY(share);
        // A snapshot is needed because going back empties the live list, while these pictures are
        // still to be compared with the second round.
        const QList<QImage> first = f.greeting.readyPictures->snapshot();
        QCOMPARE(first.size(), 5);
        // The share screen left is gone (a new one may well take its place in memory, so its
        // address tells nothing).
        QPointer<ShareViewController> left = share;
        share->backBtn->click();
        QTRY_COMPARE(f.topScreen(), c);
        // Leaving the screen and deleting it are separate steps. The lists are emptied as it goes,
        // so pressing next before that could let the old screen clear the new greeting.
        QTRY_VERIFY(f.greeting.headPictures->isEmpty() && f.greeting.readyPictures->isEmpty());
        QTRY_VERIFY(!left);

        c->nextBtn->click();
        QVERIFY(!AlertView::visibleAlert());
        auto *again = qobject_cast<ShareViewController *>(f.topScreen());
        QVERIFY(again);
        const QList<QImage> second = f.greeting.readyPictures->snapshot();
        // Equal sizes are checked first, so the index below stays within both lists.
        QCOMPARE(second.size(), first.size());
        // The bound is 0.5 here, against 3.0 for a comparison with the screen, because both rounds
        // are composed pictures and should come out nearly alike.
        for (qsizetype i = 0; i < first.size(); ++i)
            QVERIFY2(meanDifference(second.at(i), first.at(i)) < 0.5, qPrintable(QString::number(i)));
        QCOMPARE(again->previewImageView->animationImages().size(), first.size());
        QTRY_VERIFY_WITH_TIMEOUT(again->renderResult(), 60000);
        QVERIFY2(again->renderResult()->savedToAlbum(), qPrintable(again->renderResult()->error));
    }

    // Without an accessory the head layer takes the composed pictures (the frame in them, its
    // own layer hidden): next again hands them on as they are, and an accessory placed then
    // goes on top of them, as the screen shows it.
    void nextAgainAfterAGreetingWithoutAnAccessory()
    {
        ComposerFixture f;
        DIYViewController *c = f.composer;
        const QRect frameRect = c->frameImageView->geometry();
        // Hidden for the whole test, so that the three grabs can be compared with one another and
        // with the composed pictures.
        c->waveView->hide();
        const QImage firstOnScreen = c->grab(frameRect).toImage();
        QVERIFY(ComposerFixture::writeVoice(4));
        c->nextBtn->click();
        auto *share = qobject_cast<ShareViewController *>(f.topScreen());
        QVERIFY(share);
        const QList<QImage> first = f.greeting.readyPictures->snapshot();
        QCOMPARE(first.size(), 5);
        // Without an accessory the composed pictures keep the 320 x 480 of their sources; once one
        // is placed, further down, they take the size of the frame on the screen.
        QCOMPARE(first.first().size(), QSize(320, 480));
        QTRY_VERIFY_WITH_TIMEOUT(share->renderResult(), 60000);
        share->backBtn->click();
        QTRY_COMPARE(f.topScreen(), c);
        QTRY_VERIFY(f.greeting.readyPictures->isEmpty());
        // isHidden tells that the layer itself was hidden, whereas isVisible would also be false
        // for a layer whose parent is not shown.
        QVERIFY(c->frameImageView->isHidden());
        c->accessoriesTabAction(nullptr); // the layers stand still on their first picture
        const QImage shown = c->grab(frameRect).toImage();
        const double sameLook = meanDifference(shown, firstOnScreen);
        QVERIFY2(sameLook < 3.0, qPrintable(QString::number(sameLook)));

        // Next is pressed from the Music tab, where the layers are moving again, so the result
        // must not depend on them standing still.
        c->musicTabAction(nullptr);
        c->nextBtn->click();
        share = qobject_cast<ShareViewController *>(f.topScreen());
        QVERIFY(share);
        const QList<QImage> second = f.greeting.readyPictures->snapshot();
        QCOMPARE(second.size(), first.size());
        // Exact equality is asked for, since the pictures are passed on and not composed again. A
        // second pass would draw the frame over a picture that already has it.
        for (qsizetype i = 0; i < first.size(); ++i)
            QVERIFY2(second.at(i) == first.at(i), qPrintable(QString::number(i)));
        QTRY_VERIFY_WITH_TIMEOUT(share->renderResult(), 60000);
        share->backBtn->click();
        QTRY_COMPARE(f.topScreen(), c);
        QTRY_VERIFY(f.greeting.readyPictures->isEmpty());

        c->accessoriesTabAction(nullptr);
        tapItem(c, QStringLiteral("accessoryItem0"));
        drag(c, QPointF(100, 100), QPointF(140, 150));
        const QImage withAccessory = c->grab(frameRect).toImage();
        c->nextBtn->click();
        share = qobject_cast<ShareViewController *>(f.topScreen());
        QVERIFY(share);
        QCOMPARE(f.greeting.readyPictures->count(), 5);
        const QImage third = f.greeting.readyPictures->at(0);
        // With an accessory the pictures are composed anew, now at the size of the frame on the
        // screen instead of 320 x 480.
        QCOMPARE(third.size(), frameRect.size());
        const double difference = meanDifference(third, withAccessory);
        QVERIFY2(difference < 3.0, qPrintable(QString::number(difference)));
        QImage without(frameRect.size(), QImage::Format_ARGB32_Premultiplied);
        // The picture to compare with is the first composed one, which already has the frame in
        // it, so what remains to differ is the accessory. That is why the margin below is smaller
        // than in the test above.
        QPainter(&without).drawImage(without.rect(), first.first());
        // The accessory is really in it (a small one: ~2 levels over the whole picture).
        QVERIFY(meanDifference(third, without) > difference + 1.0);
        QTRY_VERIFY_WITH_TIMEOUT(share->renderResult(), 60000);
        QVERIFY2(share->renderResult()->savedToAlbum(), qPrintable(share->renderResult()->error));
    }

    void leavingWhileRecordingKeepsNothing()
    {
        QTemporaryDir dir;
        ComposerFixture f;
        QVERIFY(useToneMicrophone(dir, 10));
        // The composer is deleted while this function runs. A QPointer becomes null then, where a
        // plain pointer would dangle.
        QPointer<DIYViewController> c = f.composer;
        c->recordTabAction(nullptr);
        c->recordBtn->click();
        QTRY_VERIFY_WITH_TIMEOUT(c->voice().recorder()->currentTime() > 0.5, 10000);
        // The timers are watched on their own, because one that outlived the composer could still
        // fire into it.
        QPointer<platform::Timer> countdown = c->voice().recordTimer();
        QPointer<platform::Timer> level = c->voice().levelTimer();
        c->backBtn->click();
        // The composer may already be gone after the click or may still await deletion; in the
        // second case it must have stopped recording.
        QVERIFY(!c || !c->voice().isRecording());
        QTRY_VERIFY(!c);
        QTRY_VERIFY(!countdown && !level);
        // The file is closed on another thread, so it may disappear only some time after the
        // screen has, hence the wait.
        QTRY_VERIFY(!QFileInfo::exists(HomePaths::voiceFile()));
        QVERIFY(f.greeting.headPictures->isEmpty()); // the composer's lists went with it
        // The take was only about half a second long, yet leaving must not raise the message about
        // short recordings.
        QVERIFY(!AlertView::visibleAlert());
    }

    void rendersOnEveryDevice()
    {
        for (const QString device : {"phone", "phone5", "pad"}) {
            // A fresh fixture for each device, because the window takes its size from the model
            // when it is built.
            ComposerFixture f(device);
            DIYViewController *c = f.composer;
            QCOMPARE(c->geometry(), f.window()->rect());
            // The frame's place is the same on all three devices: it is given in the page's own
            // units, while the geometry checked below is in window pixels.
            QCOMPARE(c->frameViewRect(), QRectF(8, 48, 240, 360));
            // The panels end at the foot of the page as on the short phone, with no empty band
            // under them; a taller phone gives its extra height to both sides of the picture.
            const QRect page(c->navBarView->pos(), c->backgroundImageView->size());
            // The bar is 44 page units high, so its height in pixels gives the scale. At 88 pixels
            // the scale is 2 and the tolerance of 8 units becomes 16 pixels.
            const double scale = c->navBarView->height() / 44.0;
            QVERIFY2(page.bottom() - c->musicView->geometry().bottom() <= 8 * scale, qPrintable(device));
            // QRect's bottom is the last row inside, y + height - 1, so both gaps come out one too
            // large and the extra pixel cancels in the difference.
            const int above = c->frameImageView->y() - c->navBarView->geometry().bottom();
            const int below = c->musicView->y() - c->frameImageView->geometry().bottom();
            QVERIFY2(std::abs(above - below) <= 8 * scale, qPrintable(QStringLiteral("%1: %2 above, %3 below").arg(device).arg(above).arg(below)));
            QCOMPARE(c->musicTabBtn->y() - c->frameImageView->y(), 0); // the tabs go with the picture
            c->accessoriesTabAction(nullptr);
            tapItem(c, QStringLiteral("accessoryItem0"));
            // The accessory keeps its size in page units on every device, so a placement means the
            // same whatever the screen.
            QCOMPARE(c->accessoryPlacement()->size, QSizeF(60, 40));
            const QString out = QStringLiteral(MIRAVELT_BUILD_DIR "/test-shots/composer-%1.png").arg(device);
            QDir().mkpath(QFileInfo(out).path());
            // The picture is written out for a person to look at; no check depends on it.
            f.window()->grab().save(out);
        }
    }
};

MIRAVELT_QUICK_EXIT_TEST_MAIN(ComposerScreenTest)
#include "test_composer_screen.moc"
