/*
 * Tests the frame picker on real files: folders of one-colour pictures are written under the theme
 * root, the theme is tapped in the browser, and then a frame is tapped in the picker. The usual
 * order is launch(), makeFrames(), openTheme(), then a click on frameButton(). The loaded pictures
 * end up in the greeting's framePictures, where their colours tell which files were read and in
 * what order. Opening the picker takes effect within the click, while the capture screen follows a
 * background load and has to be waited for.
 */
#include "support/QuickExitTestMain.h"
#include "support_themes.h"
#include "support/ThreadIo.h"

#include "app/ThemeFolders.h"
#include "app/shared/HomePaths.h"
#include "capture/screens/TakePhotoViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NoticePanel.h"
#include "platform/ui/PageIndicator.h"
#include "platform/ui/PagedListView.h"
#include "platform/ui/Window.h"
#include "themes/FrameFiles.h"
#include "themes/screens/PicFrameViewController.h"
#include "themes/screens/SlotCell.h"
#include "themes/screens/ThemeViewController.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

namespace {

// The slot number in the browser and the folder name below belong to the same theme, so they have
// to be changed together.
constexpr int kTheme = 1; // 浪漫主题
const QString kThemeName = QStringLiteral("浪漫主题");

// Each picture is one colour, so a loaded picture tells which file it came from.
QRgb colourOf(const QString &file)
{
    // Only the file name is hashed, so a bare name and a full path give the same colour, and
    // 01.png looks the same in every frame folder. Two names whose hashes agree modulo 360 could
    // not be told apart.
    return QColor::fromHsv(int(qHash(QFileInfo(file).fileName()) % 360), 180, 220).rgba();
}

void writePicture(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(pngBytes(32, 48, QColor::fromRgba(colourOf(path))));
}

// Frame folders of the theme, by frame name -> file names ("/" at the end: a folder).
void makeFrames(const QMap<QString, QStringList> &frames)
{
    // Needs launch() to have run, since the fixture sets the home directory. The root is made even
    // for an empty map, because the stray file goes into it.
    const QString root = HomePaths::themeRoot() + QLatin1Char('/') + kThemeName + QStringLiteral("/相框/");
    QDir().mkpath(root);
    QFile stray(root + QStringLiteral("readme.txt")); // a file beside the frame folders is no frame
    stray.open(QIODevice::WriteOnly);
    for (auto it = frames.cbegin(); it != frames.cend(); ++it) {
        QDir().mkpath(root + it.key());
        for (const QString &name : it.value()) {
            const QString path = root + it.key() + QLatin1Char('/') + name;
            // The ending decides what is made: "more/" becomes a folder, "01.png" a picture in its
            // own colour, and "notes.txt" an empty file.
            if (name.endsWith(QLatin1Char('/')))
                QDir().mkpath(path);
            else if (name.endsWith(QStringLiteral(".png")))
                writePicture(path);
            else
                QFile(path).open(QIODevice::WriteOnly);
        }
    }
}

QList<QRgb> coloursOf(const QList<QImage> &pictures)
{
    QList<QRgb> colours;
    // The centre pixel stands for the whole picture. A null picture gives 0, which matches no
    // file's colour, as those are opaque and have alpha 255.
    for (const QImage &picture : pictures)
        colours.append(picture.isNull() ? 0 : picture.pixel(picture.width() / 2, picture.height() / 2));
    return colours;
}

QList<QRgb> coloursOf(const QStringList &files)
{
    // The expected side of a comparison, worked out from the names alone without opening the
    // files. The order is kept, so a sequence loaded in the wrong order fails too.
    QList<QRgb> colours;
    for (const QString &file : files)
        colours.append(colourOf(file));
    return colours;
}

} // namespace

class FramePickerTest : public QObject
{
    Q_OBJECT

    // The theme has no stored status (no catalogue on this device), so a tap opens its frames.
    struct Session
    {
        // Declared before the fixture and so destroyed after it: the temporary folder is still
        // there while the screens and the library are torn down.
        QTemporaryDir home;
        std::unique_ptr<ThemesFixture> fixture;
        // Borrowed: the fixture creates the browser and sees to its end.
        ThemeViewController *browser = nullptr;
        Greeting &app() { return fixture->greeting(); }
    };

    static void launch(Session &s)
    {
        // The empty server base means that no catalogue is fetched. This has to come before
        // makeFrames() and openTheme(), which use the home directory and the browser set up here.
        s.fixture = std::make_unique<ThemesFixture>(s.home.path(), QString());
        s.browser = s.fixture->openThemeBrowser();
    }

    static PicFrameViewController *openTheme(Session &s, int themeIndex)
    {
        // Null when the slot's button does not exist, and also when the tap brought up something
        // other than a frame picker, so tests check the result before going on.
        auto *button = s.browser->findChild<platform::ui::Button *>(QStringLiteral("themeSlot%1").arg(themeIndex));
        if (!button)
            return nullptr;
        button->click();
        return qobject_cast<PicFrameViewController *>(s.fixture->topScreen());
    }

    static platform::ui::Button *frameButton(PicFrameViewController *picker, int frameNumber)
    {
        return picker->findChild<platform::ui::Button *>(QStringLiteral("frameSlot%1").arg(frameNumber));
    }

private slots:
    void framesFillPagesAndATapLoadsOnlyTheSequence()
    {
        Session s;
        launch(s);
        // The folders cover the different contents a frame can have: 心动 mixes a thumbnail,
        // sequence pictures, a text file and a subfolder, 星光 has only a thumbnail, and 玫瑰 has no
        // thumbnail.
        makeFrames({
            {QStringLiteral("心动"), {QStringLiteral("aframe_心动.png"), QStringLiteral("01.png"), QStringLiteral("02.png"),
                                    QStringLiteral("Aframe_大写.png"), QStringLiteral("notes.txt"), QStringLiteral("more/")}},
            {QStringLiteral("星光"), {QStringLiteral("aframe_星光.png")}},
            {QStringLiteral("月光"), {QStringLiteral("aframe_月光.png"), QStringLiteral("01.png")}},
            {QStringLiteral("烛光"), {QStringLiteral("aframe_烛光.png"), QStringLiteral("01.png")}},
            {QStringLiteral("玫瑰"), {QStringLiteral("01.png"), QStringLiteral("02.png")}},
        });
        Greeting &app = s.app();
        PicFrameViewController *picker = openTheme(s, kTheme);
        QVERIFY(picker);
        QCOMPARE(app.nThemeIndex, kTheme);
        // Five and not six: the readme.txt that makeFrames() puts beside the folders must not be
        // counted.
        QCOMPARE(picker->curFrameDict.size(), 5);
        QVERIFY(!picker->findChild<platform::ui::NoticePanel *>(QStringLiteral("noFramesNotice")));

        // Five frames: two pages, the second with one slot.
        platform::ui::PagedListView *list = picker->frameTableViewController()->tableView;
        QCOMPARE(list->objectName(), QStringLiteral("frameTable"));
        QCOMPARE(list->numberOfRows(), 2);
        QCOMPARE(picker->pageControl->numberOfPages(), 2);
        SlotCell *first = slotCell(list, 0);
        QVERIFY(first);
        // Slots follow this list: names 0 to 3 fill the first page, and name 4 is slot 0 of the
        // second.
        const QStringList names = picker->frameNames();
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(first->labelText[k]->text(), names[k]);
            QVERIFY(!first->tmpBtn[k]->isHidden());
        }
        // The button shows the frame thumbnail.
        const int heart = int(names.indexOf(QStringLiteral("心动")));
        const QImage thumb = frameButton(picker, heart)->image(platform::ui::Button::State::Normal);
        QCOMPARE(thumb.pixel(5, 5), colourOf(QStringLiteral("aframe_心动.png")));
        saveShot(s.fixture->window(), QStringLiteral("frames-page1"));

        // One notch of an ordinary wheel is 120 units. The delta is vertical although the pages
        // lie side by side, so this also checks that a plain mouse can turn them.
        QWheelEvent notch(QPointF(160, 200), list->mapToGlobal(QPointF(160, 200)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list, &notch);
        // The page may turn over several frames of an animation, so the check retries while events
        // run.
        QTRY_COMPARE(picker->pageControl->currentPage(), 1);
        SlotCell *second = slotCell(list, 1);
        QVERIFY(second);
        QCOMPARE(second->labelText[0]->text(), names[4]);
        for (int k = 0; k < 4; ++k)
            QCOMPARE(second->tmpBtn[k]->isHidden(), k >= 1);
        saveShot(s.fixture->window(), QStringLiteral("frames-page2"));

        // Back to the first page; the tap loads the sequence pictures, in listing order.
        list->scrollToPage(0, false);
        // The expected order is taken from the picker's own listing, not written out here. Of the
        // six entries in the folder, the thumbnail, notes.txt and the subfolder must fall out,
        // which leaves three.
        const QStringList files = picker->curFrameDict.value(QStringLiteral("心动"));
        QStringList sequence;
        for (const QString &file : files)
            if (FrameFiles::isSequencePicture(file))
                sequence << file;
        QCOMPARE(sequence.size(), 3); // 01, 02 and the capitalised one: the name test is case-sensitive
        frameButton(picker, heart)->click();
        QTRY_VERIFY(qobject_cast<TakePhotoViewController *>(s.fixture->topScreen()));
        auto *capture = qobject_cast<TakePhotoViewController *>(s.fixture->topScreen());
        QCOMPARE(app.nPicFrameIndex, heart);
        QCOMPARE(coloursOf(app.framePictures->snapshot()), coloursOf(sequence));
        // The capture screen starts on the first picture of the sequence, not on the thumbnail.
        QCOMPARE(coloursOf({capture->frameImageView->image()}), coloursOf(QStringList{sequence.first()}));
        QTest::qWait(50);
        saveShot(s.fixture->window(), QStringLiteral("frames-capture"));

        // Back and the same frame again: one copy of the sequence, not two.
        capture->backBtn->click();
        QCOMPARE(s.fixture->topScreen(), picker);
        frameButton(picker, heart)->click();
        QTRY_VERIFY(qobject_cast<TakePhotoViewController *>(s.fixture->topScreen()));
        QCOMPARE(app.framePictures->count(), sequence.size());
    }

    void framesWithoutASequenceOrAThumbnail_data()
    {
        // "pictures" is how many must be in framePictures after the tap, and "still" is the file
        // the capture screen must show. With no sequence the thumbnail takes its place on the
        // screen, but is not counted as a sequence picture.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("pictures");
        QTest::addColumn<QString>("still");
        QTest::newRow("only a thumbnail") << QStringList{QStringLiteral("aframe_星光.png")} << 0
                                          << QStringLiteral("aframe_星光.png");
        QTest::newRow("no thumbnail") << QStringList{QStringLiteral("01.png"), QStringLiteral("02.png")} << 2
                                      << QStringLiteral("01.png");
    }

    void framesWithoutASequenceOrAThumbnail()
    {
        QFETCH(QStringList, files);
        QFETCH(int, pictures);
        QFETCH(QString, still);
        Session s;
        launch(s);
        makeFrames({{QStringLiteral("星光"), files}});
        Greeting &app = s.app();
        // With this one in the list beforehand, a tap that only appended would end with 1 picture
        // instead of 0 in the first row, and 3 instead of 2 in the second.
        app.framePictures->append(QImage(4, 4, QImage::Format_ARGB32_Premultiplied)); // left from an earlier frame
        PicFrameViewController *picker = openTheme(s, kTheme);
        QVERIFY(picker);
        platform::ui::Button *button = frameButton(picker, 0);
        QVERIFY(button);
        // Without a thumbnail the button keeps the picture its layout gave it: none.
        QCOMPARE(button->image(platform::ui::Button::State::Normal).isNull(), !files.first().startsWith(QStringLiteral("aframe_")));
        button->click();
        QTRY_VERIFY(qobject_cast<TakePhotoViewController *>(s.fixture->topScreen()));
        auto *capture = qobject_cast<TakePhotoViewController *>(s.fixture->topScreen());
        QCOMPARE(app.framePictures->count(), pictures);
        QCOMPARE(coloursOf({capture->frameImageView->image()}), coloursOf(QStringList{still}));
    }

    // A frame's pictures are read off the main thread; a second tap while they load opens no
    // second capture screen.
    void framePicturesAreReadOffTheMainThread()
    {
        Session s;
        launch(s);
        makeFrames({{QStringLiteral("心动"), {QStringLiteral("aframe_心动.png")}}});
        // Noise, which PNG cannot squeeze: the pictures' bytes stand out from whatever else the
        // main thread reads meanwhile.
        const QString folder = HomePaths::themeRoot() + QLatin1Char('/') + kThemeName + QStringLiteral("/相框/心动/");
        // The fixed seed gives the same noise, and so the same file sizes, on every run.
        QRandomGenerator noise(3);
        qint64 bytes = 0;
        for (const QString &name : {QStringLiteral("01.png"), QStringLiteral("02.png"), QStringLiteral("03.png")}) {
            // Each picture holds 320 x 480 x 3 = 460,800 bytes of colour that hardly shrink, so
            // the three files come to about 1.38 MB. A quarter of that, some 345 KB, is the limit
            // below: less than a single picture, so reading even one on the main thread fails the
            // test.
            QImage picture(320, 480, QImage::Format_RGB32);
            for (int y = 0; y < picture.height(); ++y)
                noise.fillRange(reinterpret_cast<quint32 *>(picture.scanLine(y)), picture.width());
            QVERIFY(picture.save(folder + name));
            bytes += QFileInfo(folder + name).size();
        }
        PicFrameViewController *picker = openTheme(s, kTheme);
        QVERIFY(picker);
        // Taken after the picker is open, so that the thumbnail and whatever else opening it reads
        // are not counted.
        const ThreadIo before = ThreadIo::mainThread();
        frameButton(picker, 0)->click();
        // No events run between the two clicks, so the first load cannot have been reported back
        // yet when the second tap arrives.
        frameButton(picker, 0)->click();
        QTRY_VERIFY(qobject_cast<TakePhotoViewController *>(s.fixture->topScreen()));
        const ThreadIo after = ThreadIo::mainThread();
        QCOMPARE(s.app().framePictures->count(), 3);
        // Where the kernel gives no figures both stay at -1 and the comparison is skipped; the
        // checks on the pictures and screens still count.
        if (before.known())
            QVERIFY2(after.read - before.read < bytes / 4, qPrintable(QString::number(after.read - before.read)));
        // Had the second tap loaded too, its capture screen would come now, over the first.
        QTest::qWait(200);
        auto *capture = qobject_cast<TakePhotoViewController *>(s.fixture->topScreen());
        QVERIFY(capture);
        // One step back must reach the picker. Had two capture screens been stacked, this would
        // uncover the first of them instead.
        capture->backBtn->click();
        QCOMPARE(s.fixture->topScreen(), picker);
    }

    void themeWithoutFramesHasNothingToTap()
    {
        Session s;
        launch(s);
        PicFrameViewController *picker = openTheme(s, 0); // never downloaded: no 相框 folder
        QVERIFY(picker);
        QCOMPARE(s.app().nThemeIndex, 0);
        QVERIFY(picker->curFrameDict.isEmpty());
        // No frames means no rows, no cells and no pages, rather than one page of empty slots.
        QCOMPARE(picker->frameTableViewController()->tableView->numberOfRows(), 0);
        QVERIFY(picker->frameTableViewController()->tableView->visibleCells().isEmpty());
        QCOMPARE(picker->pageControl->numberOfPages(), 0);
        // The empty page says why and what to do, inside the screen and clear of its title bar.
        auto *notice = picker->findChild<platform::ui::NoticePanel *>(QStringLiteral("noFramesNotice"));
        QVERIFY2(notice && notice->isVisibleTo(picker), "an empty frame page says nothing");
        QVERIFY(!notice->headline().isEmpty() && !notice->advice().isEmpty());
        QVERIFY(QRect(0, picker->backBtn->geometry().bottom(), picker->width(), picker->height()).contains(notice->geometry()));
        saveShot(s.fixture->window(), QStringLiteral("frames-none"));

        // Back shows the theme browser again; the next tap makes a new picker.
        QPointer<PicFrameViewController> gone(picker);
        picker->backBtn->click();
        QCOMPARE(s.fixture->topScreen(), s.browser);
        QTRY_VERIFY(!gone);
        QVERIFY(openTheme(s, 0));
    }
};

MIRAVELT_QUICK_EXIT_TEST_MAIN(FramePickerTest)
#include "test_frame_picker.moc"
