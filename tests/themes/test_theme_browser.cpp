/*
 * Drives the theme browser against a server process on this machine and follows a tap from the
 * slot button through the download task and the unpacking to the stored status and the badges on
 * screen. One content folder and one server are set up before the first test and shared by the
 * tests, while application data lives in a fresh home folder per test. Faults are switched on in
 * the shared server to pause or cut a transfer, so they must be switched off again between tests.
 * Downloads go on in the background, so their results are waited for with time limits.
 */
#include "support/QuickExitTestMain.h"
#include "support_themes.h"
#include "support/ThreadIo.h"

#include "app/ThemeFolders.h"
#include "app/shared/HomePaths.h"
#include "platform/foundation/Settings.h"
#include "platform/net/HTTPRequest.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PageIndicator.h"
#include "platform/ui/PagedListView.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Window.h"
#include "server/support_ServerProcess.h"
#include "store/MGZStoreManager.h"
#include "themes/screens/PicFrameViewController.h"
#include "themes/screens/SlotCell.h"
#include "themes/screens/ThemeViewController.h"
#include "transfer/HTTPFileManager.h"

#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

namespace {

// The six themes on the server: most unpack; 电影主题 carries an entry that climbs out of the
// theme root and 文艺主题 is no archive at all.
const QStringList kThemes{QStringLiteral("新年主题"), QStringLiteral("浪漫主题"), QStringLiteral("电影主题"),
                          QStringLiteral("小2B主题"), QStringLiteral("文艺主题"), QStringLiteral("快乐北传")};
// An index into kThemes, like kNotAnArchiveTheme below; reordering the list means changing both.
constexpr int kUnsafeTheme = 2;
// The first theme also carries a long piece of music (noise, which no packing shrinks).
constexpr qint64 kLargeMemberBytes = 4 * 1024 * 1024;

// The seed is fixed, so the bytes are the same on each run. They are filled as 32-bit words, so
// the size must be a multiple of 4 or the tail stays uninitialised; 4 MiB makes 1048576 words.
QByteArray noise(qint64 bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    QRandomGenerator(42).fillRange(reinterpret_cast<quint32 *>(data.data()), bytes / 4);
    return data;
}
constexpr int kNotAnArchiveTheme = 4;

// What one slot shows at a moment. The defaulted comparison lets a test check the four together,
// so a badge that should be hidden counts as much as one that should show.
struct Badges
{
    bool progress;
    bool resume;
    bool download;
    bool spinning;
    bool operator==(const Badges &) const = default;
};

using Shown = std::optional<Badges>; // none: no visible cell shows the theme

// QCOMPARE finds this overload through the namespace of Badges and prints both sides with it when
// they differ.
char *toString(const Shown &shown)
{
    if (!shown)
        return QTest::toString(QStringLiteral("no visible cell"));
    const Badges &b = *shown;
    return QTest::toString(QStringLiteral("progress %1 resume %2 download %3 spinning %4")
                               .arg(b.progress).arg(b.resume).arg(b.download).arg(b.spinning));
}

SlotTableViewController *themeList(ThemeViewController *browser) { return browser->themeTableViewController(); }

// The badges theme index shows now, on whichever cell holds its page.
Shown badgesOf(ThemeViewController *browser, int themeIndex)
{
    // Four themes share a page, so theme 5 is looked up in row 1. A row without a cell, or a cell
    // that does not hold the theme, gives none instead of another theme's badges.
    SlotCell *cell = slotCell(themeList(browser)->tableView, themeIndex / 4);
    if (!cell || cell->slotOf(themeIndex) < 0)
        return std::nullopt;
    const int k = cell->slotOf(themeIndex);
    // isHidden() tells what was set on the widget itself, whatever its parents do. The spinner
    // counts only when it is both shown and turning.
    return Badges{!cell->progressView[k]->isHidden(), !cell->refreshImage[k]->isHidden(), !cell->downloadImage[k]->isHidden(),
                  !cell->activityIndicator[k]->isHidden() && cell->activityIndicator[k]->isAnimating()};
}

// The button is found by its object name, so the result is null when no button carries the name of
// this theme, for example while its page is not shown.
platform::ui::Button *slotButton(ThemeViewController *browser, int themeIndex)
{
    return browser->findChild<platform::ui::Button *>(QStringLiteral("themeSlot%1").arg(themeIndex));
}

// Store ids count from 1 and theme indexes from 0, so theme 0 has id 1. A missing row becomes a
// text that equals no flag, so the comparison fails with a readable message.
QString statusOf(ThemeLibrary &app, int themeIndex)
{
    return app.storeManager->getStatusById(themeIndex + 1).value_or(QStringLiteral("<no status>"));
}

// Download tasks (size requests aside) made from the catalogue URL of theme themeIndex.
int tasksFor(ThemeLibrary &app, int themeIndex)
{
    // Without a catalogue DataArray is null, and there is no URL to compare with.
    if (!app.httpFileManager || !app.DataArray)
        return 0;
    const auto tasks = app.httpFileManager->getDownloadTaskQueue();
    int count = 0;
    // Tasks are matched by the URL kept in their user info. A missing queue counts as an empty
    // one, and a size request for the same theme is left out.
    for (const platform::HTTPRequest *task : tasks.value_or(QList<platform::HTTPRequest *>()))
        count += !task->isSizeRequest() && task->userInfo().value(QStringLiteral("url")) == app.DataArray->at(themeIndex).downloadUrl();
    return count;
}

// Hidden entries are listed too, so a stray file cannot escape the comparison by its name. Paths
// are relative to the folder.
QStringList everythingBelow(const QString &dir)
{
    QStringList found;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(dir).relativeFilePath(it.next());
    return found;
}

} // namespace

// Needed for Shown to be a column type of test data and to be read back with QFETCH.
Q_DECLARE_METATYPE(Shown)

class ThemeBrowserTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_content;
    ServerProcess m_server;

    // A theme library whose catalogue has arrived, with the theme browser on screen.
    struct Session
    {
        // Declared before the fixture and therefore destroyed after it, so the folder still exists
        // while the library shuts down.
        QTemporaryDir home;
        std::unique_ptr<ThemesFixture> fixture;
        ThemeViewController *browser = nullptr;
        ThemeLibrary &app() { return fixture->library(); }
    };

    // Returns true once the browser is the top screen. With an empty server address there is no
    // catalogue to wait for, so that step is left out.
    bool open(Session &session, const QString &server)
    {
        session.fixture = std::make_unique<ThemesFixture>(session.home.path(), server);
        if (!server.isEmpty() && !session.fixture->waitForCatalogue())
            return false;
        session.browser = session.fixture->openThemeBrowser();
        return session.fixture->topScreen() == session.browser;
    }

private slots:
    void initTestCase()
    {
        for (int i = 0; i < kThemes.size(); ++i) {
            const QString path = m_content.filePath(kThemes[i] + QStringLiteral(".zip"));
            QList<ZipMember> members = themeArchive(kThemes[i], {QStringLiteral("灯笼"), QStringLiteral("烟花")});
            // The 4 MiB member makes it measurable which thread writes the unpacked files.
            if (i == 0)
                members.append({kThemes[i].toUtf8() + "/音乐/long.mp3", noise(kLargeMemberBytes)});
            // From the theme's folder the first step up reaches the theme root and the second one
            // leaves it, so the file would land beside the theme root.
            if (i == kUnsafeTheme)
                members.append({kThemes[i].toUtf8() + "/../../escape.txt", "out"});
            // The file keeps its .zip name and downloads like the others, so that the failure
            // comes from the unpacking and not from the transfer.
            if (i == kNotAnArchiveTheme) {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("<html><body>not an archive</body></html>");
            } else {
                QVERIFY(writeTestZip(path, members));
            }
        }
        QVERIFY2(m_server.start({QStringLiteral("--content"), m_content.path()}), "miravelt-server did not start");
    }

    // Runs after each test function and each data row, failed ones included, so a fault left on by
    // one test cannot reach the next.
    void cleanup() { setServerFault(m_server.baseUrl(), QStringLiteral("mode=off")); }

    // Rows are 320 long: 159.5 is still nearer to row 0, 160 is the tie that goes to row 1, and
    // 470 is nearer to 320 than to 640. A negative offset from a bounce must give 0, not -1.
    void pageRestsOnTheNearestRow_data()
    {
        QTest::addColumn<float>("offset");
        QTest::addColumn<int>("page");
        QTest::newRow("start") << 0.0f << 0;
        QTest::newRow("just short of half-way") << 159.5f << 0;
        QTest::newRow("half-way counts as the next") << 160.0f << 1;
        QTest::newRow("second page") << 320.0f << 1;
        QTest::newRow("past the second page") << 470.0f << 1;
        QTest::newRow("bounced before the start") << -40.0f << 0;
    }

    void pageRestsOnTheNearestRow()
    {
        QFETCH(float, offset);
        QFETCH(int, page);
        QCOMPARE(restingPage(offset, 320.0f), page);
    }

    // Six themes at four a page make two rows, the second with two empty slots.
    void sixThemesFillTwoPagesAndTheDotsFollowTheRest()
    {
        Session s;
        QVERIFY(open(s, m_server.baseUrl()));
        platform::ui::PagedListView *list = themeList(s.browser)->tableView;
        QCOMPARE(list->objectName(), QStringLiteral("themeTable"));
        QCOMPARE(list->numberOfRows(), 2);
        QCOMPARE(s.browser->pageControl->numberOfPages(), 2);
        QCOMPARE(s.browser->pageControl->currentPage(), 0);
        QCOMPARE(list->visibleRows(), QList<int>{0});
        saveShot(s.fixture->window(), QStringLiteral("themes-page1"));

        // A wheel notch turns the page; the dots follow once it has come to rest.
        const QPointF centre(list->width() / 2.0, list->height() / 2.0);
        // One notch is 120 units, and the negative sign scrolls forward.
        QWheelEvent notch(centre, list->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(list, &notch);
        // The page turns over time, so the dots are polled; the visible rows are checked after
        // that, when the page has settled.
        QTRY_COMPARE(s.browser->pageControl->currentPage(), 1);
        QCOMPARE(list->visibleRows(), QList<int>{1});
        SlotCell *second = slotCell(list, 1);
        QVERIFY(second);
        QCOMPARE(second->slotContents().size(), 2);
        QCOMPARE(second->labelText[0]->text(), QStringLiteral("文艺主题"));
        QCOMPARE(second->labelText[1]->text(), QStringLiteral("快乐北传"));
        // A cell has four sets of widgets whatever it shows, so slots 2 and 3 of the last page
        // must be hidden and not just left empty.
        for (int k = 0; k < 4; ++k)
            QCOMPARE(second->tmpBtn[k]->isHidden(), k >= 2);
        QVERIFY(second->bgFrameImage[3]->isHidden() && second->labelText[3]->isHidden());
        saveShot(s.fixture->window(), QStringLiteral("themes-page2"));
    }

    void slotShowsTheBadgesOfItsStoredStatus_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<Shown>("badges");
        QTest::newRow("finished") << QStringLiteral("finished") << Shown(Badges{false, false, false, false});
        QTest::newRow("to be continued") << QStringLiteral("continue") << Shown(Badges{false, true, false, false});
        QTest::newRow("never downloaded") << QStringLiteral("undownload") << Shown(Badges{false, false, true, false});
        // A token no rule writes (a damaged row, a store of another build) reads as never downloaded.
        QTest::newRow("unknown token") << QStringLiteral("0123456789ABCDEF0123456789ABCDEF")
                                       << Shown(Badges{false, false, true, false});
    }

    void slotShowsTheBadgesOfItsStoredStatus()
    {
        QFETCH(QString, status);
        QFETCH(Shown, badges);
        Session s;
        QVERIFY(open(s, m_server.baseUrl()));
        ThemeLibrary &app = s.app();
        // The data rows name the flags in words because the real tokens belong to the library,
        // which exists only after open(). A status that is none of the three words goes into the
        // store as it stands.
        const QString token = status == QLatin1String("finished") ? app.finishedFlag
                              : status == QLatin1String("continue") ? app.continueFlag
                              : status == QLatin1String("undownload") ? app.undownloadFlag
                                                                      : status;
        // Id 2 is theme 1, which has a neighbour on either side in the same cell. The store is
        // changed behind the list's back, so the list is reloaded before the badges are read.
        app.storeManager->updateDownLoadStatusInfo(MGZStoreManager::statusRecord(2, token));
        themeList(s.browser)->tableView->reloadData();
        QCOMPARE(badgesOf(s.browser, 1), badges);
        // The neighbours keep the catalogue's first status.
        QCOMPARE(badgesOf(s.browser, 0), (Shown(Badges{false, false, true, false})));
        QCOMPARE(badgesOf(s.browser, 2), (Shown(Badges{false, false, true, false})));
        saveShot(s.fixture->window(), QStringLiteral("themes-status-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
    }

    void tapDownloadsUnpacksAndFinishesTheTheme()
    {
        Session s;
        QVERIFY(open(s, m_server.baseUrl()));
        ThemeLibrary &app = s.app();
        QCOMPARE(statusOf(app, 0), app.undownloadFlag);
        // The archive pauses half-way, so the downloading state can be seen.
        QVERIFY(setServerFault(m_server.baseUrl(), QStringLiteral("mode=stall&seconds=1.5")));

        SlotCell *cell = slotCell(themeList(s.browser)->tableView, 0);
        QVERIFY(cell);
        // The spy is set before the tap so that it records the whole sequence of values, including
        // a full bar that may be gone before a poll could see it.
        QSignalSpy progress(cell->progressView[0], &platform::ui::ProgressBar::progressChanged);
        // The main thread's count of written bytes before the tap, compared below with the count
        // after the unpacking.
        const ThreadIo tapped = ThreadIo::mainThread();
        slotButton(s.browser, 0)->click();
        // The theme is marked as to be continued at the tap itself, before the download has
        // succeeded. The status alone therefore cannot tell a running download from a broken one;
        // the bar and the spinner do.
        QCOMPARE(statusOf(app, 0), app.continueFlag);
        QCOMPARE(badgesOf(s.browser, 0), (Shown(Badges{true, false, false, true})));
        QCOMPARE(tasksFor(app, 0), 1);
        // Half the archive arrives before the pause: the slot's bar shows it.
        QTRY_VERIFY_WITH_TIMEOUT(cell->progressView[0]->progress() > 0.0, 5000);
        saveShot(s.fixture->window(), QStringLiteral("themes-downloading"));

        // A second tap while it downloads asks for nothing more.
        slotButton(s.browser, 0)->click();
        QCOMPARE(tasksFor(app, 0), 1);

        // The finished status also covers the unpacking, so the files below can be checked at
        // once.
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(app, 0), app.finishedFlag, 15000);
        const ThreadIo unpacked = ThreadIo::mainThread();
        QCOMPARE(badgesOf(s.browser, 0), (Shown(Badges{false, false, false, false})));
        // The archive was written out by another thread than the main one.
        QCOMPARE(QFileInfo(HomePaths::themeRoot() + QStringLiteral("/新年主题/音乐/long.mp3")).size(), kLargeMemberBytes);
        // Unpacking on the main thread would add at least the 4 MiB of long.mp3 to its count, well
        // over the 2 MiB allowed here; smaller writes fit under the limit. Where the count is not
        // known, the check is left out.
        if (tapped.known())
            QVERIFY2(unpacked.written - tapped.written < kLargeMemberBytes / 2,
                     qPrintable(QString::number(unpacked.written - tapped.written)));
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().first().toDouble(), 0.0); // the reload after the unpacking
        // The last value is 0 again, so the full bar has to be looked for among the earlier ones.
        bool reachedWhole = false;
        for (const QList<QVariant> &value : progress)
            reachedWhole = reachedWhole || value.first().toDouble() == 1.0;
        QVERIFY(reachedWhole);
        const QString frames = HomePaths::themeRoot() + QStringLiteral("/新年主题/相框/灯笼/");
        QVERIFY(QFile::exists(frames + QStringLiteral("aframe_灯笼.png")));
        QVERIFY(QFile::exists(frames + QStringLiteral("02.png")));
        QCOMPARE(ThemeFolders::listSubfolders(QStringLiteral("新年主题"), QStringLiteral("相框")).size(), 2);

        // Now the theme opens its frame picker.
        s.fixture->greeting().nThemeIndex = 3;
        // The greeting's index was set to 3 just before, so the 0 read afterwards must come from
        // this tap.
        slotButton(s.browser, 0)->click();
        QCOMPARE(s.fixture->greeting().nThemeIndex, 0);
        auto *picker = qobject_cast<PicFrameViewController *>(s.fixture->topScreen());
        QVERIFY(picker);
        // The archive was packed with two frames, and both must be offered.
        QCOMPARE(picker->curFrameDict.size(), 2);
    }

    void failedDownloadTurnsResumableAndTheNextTapResumesIt()
    {
        Session s;
        QVERIFY(open(s, m_server.baseUrl()));
        ThemeLibrary &app = s.app();
        QVERIFY(setServerFault(m_server.baseUrl(), QStringLiteral("mode=cut&after=300")));
        slotButton(s.browser, 3)->click();
        // The status has been "continue" since the tap, so waiting for it would succeed at once.
        // The end of the failed download shows in its task leaving the queue.
        QTRY_COMPARE_WITH_TIMEOUT(tasksFor(app, 3), 0, 15000);
        QCOMPARE(statusOf(app, 3), app.continueFlag);
        QCOMPARE(badgesOf(s.browser, 3), (Shown(Badges{false, true, false, false})));
        saveShot(s.fixture->window(), QStringLiteral("themes-resumable"));

        QVERIFY(setServerFault(m_server.baseUrl(), QStringLiteral("mode=off")));
        // The search for a 206 answer below must see the second download alone. 206 is the HTTP
        // status for partial content, sent when a client asks for a range.
        m_server.log(); // forget the earlier requests
        slotButton(s.browser, 3)->click();
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(app, 3), app.finishedFlag, 15000);
        QCOMPARE(badgesOf(s.browser, 3), (Shown(Badges{false, false, false, false})));
        QVERIFY(QFile::exists(HomePaths::themeRoot() + QStringLiteral("/小2B主题/相框/烟花/01.png")));
        // The kept bytes were continued, not fetched again.
        QVERIFY2(m_server.log().contains(" 206 "), m_server.log().constData());
    }

    void archiveThatDoesNotUnpackLeavesTheThemeResumable_data()
    {
        QTest::addColumn<int>("themeIndex");
        QTest::newRow("entry outside the theme root") << kUnsafeTheme;
        QTest::newRow("not an archive") << kNotAnArchiveTheme;
    }

    void archiveThatDoesNotUnpackLeavesTheThemeResumable()
    {
        QFETCH(int, themeIndex);
        Session s;
        QVERIFY(open(s, m_server.baseUrl()));
        ThemeLibrary &app = s.app();
        const QStringList homeBefore = everythingBelow(s.home.path());
        // Themes 4 and up are on the second page, and their buttons can be found only while a cell
        // shows them.
        if (themeIndex >= 4)
            themeList(s.browser)->tableView->scrollToPage(1, false);
        QVERIFY(slotButton(s.browser, themeIndex));
        slotButton(s.browser, themeIndex)->click();
        // No task left means that the transfer is over, not that the unpacking is; hence the
        // second wait, for the resume badge.
        QTRY_COMPARE_WITH_TIMEOUT(tasksFor(app, themeIndex), 0, 15000);
        // The unpacking comes after the download: it too must have ended.
        QTRY_COMPARE_WITH_TIMEOUT(badgesOf(s.browser, themeIndex), (Shown(Badges{false, true, false, false})), 15000);
        QCOMPARE(statusOf(app, themeIndex), app.continueFlag);
        // Nothing of the archive was unpacked, least of all beside the theme root.
        QVERIFY(!QFile::exists(s.home.filePath(QStringLiteral("Library/escape.txt"))));
        QVERIFY(!QFileInfo::exists(HomePaths::themeRoot() + QLatin1Char('/') + kThemes[themeIndex]));
        // The theme root must be empty, so members that came before the bad one may not stay
        // behind either.
        QCOMPARE(everythingBelow(HomePaths::themeRoot()), QStringList());
        // What the test added to the home folder is the list now minus the list before. Other new
        // entries are allowed; one with "escape" in its path is not, wherever it lies.
        QStringList added = everythingBelow(s.home.path());
        for (const QString &entry : homeBefore)
            added.removeAll(entry);
        QVERIFY2(added.filter(QStringLiteral("escape")).isEmpty(), qPrintable(added.join(QLatin1Char(' '))));
    }

    void withoutNetworkATapOnlyAlerts()
    {
        Session s;
        QVERIFY(open(s, m_server.baseUrl()));
        ThemeLibrary &app = s.app();
        // Changed only after open(), so the catalogue has already arrived and the tap alone meets
        // the missing network.
        platform::Settings::instance().setValue("probe-host", QString());
        slotButton(s.browser, 0)->click();
        platform::ui::AlertView *alert = platform::ui::AlertView::visibleAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("提示信息"));
        QCOMPARE(alert->message(), QStringLiteral("请在连网状态下操作。"));
        QCOMPARE(alert->buttonTitles(), QStringList{QStringLiteral("确定")});
        saveShot(s.fixture->window(), QStringLiteral("themes-no-network"));
        alert->pressButton(0);
        QVERIFY(!app.httpFileManager->getDownloadTaskQueue());
        QCOMPARE(statusOf(app, 0), app.undownloadFlag);
        QCOMPARE(badgesOf(s.browser, 0), (Shown(Badges{false, false, true, false})));
    }

    // Progress belongs to a theme, not to the cell that showed it when the download began:
    // with the pages turned, the cell now showing another theme must not show this one's bytes.
    void progressStaysWithItsThemeWhenCellsAreReused()
    {
        Session s;
        QVERIFY(open(s, m_server.baseUrl()));
        ThemeLibrary &app = s.app();
        QVERIFY(setServerFault(m_server.baseUrl(), QStringLiteral("mode=stall&seconds=1.5")));
        platform::ui::PagedListView *list = themeList(s.browser)->tableView;
        SlotCell *first = slotCell(list, 0);
        QVERIFY(first);
        slotButton(s.browser, 0)->click();
        // Theme 0 must have received bytes before the page turns, or there would be no progress
        // that could show up in the wrong slot.
        QTRY_VERIFY_WITH_TIMEOUT(app.downloadProgress(0).value_or(0.0) > 0.0, 5000);

        // Page 2 reuses the cell of page 1; theme 4 waits behind theme 0.
        list->scrollToPage(1, false);
        SlotCell *second = slotCell(list, 1);
        QVERIFY(second);
        // The same cell object now serves page 2. If it were another one, the rest of the test
        // would prove nothing.
        QCOMPARE(second, first);
        slotButton(s.browser, 4)->click();
        QCOMPARE(badgesOf(s.browser, 4), (Shown(Badges{true, false, false, true})));
        // Theme 4 takes slot 0 of the second page, so this is the very bar that showed theme 0 a
        // moment ago.
        platform::ui::ProgressBar *bar = second->progressView[second->slotOf(4)];
        QStringList wrong;
        // Checks each change of the bar as it happens, since a wrong value may last only until the
        // next update. More than theme 4's own progress must belong to another theme; the small
        // margin absorbs rounding.
        connect(bar, &platform::ui::ProgressBar::progressChanged, this, [&](double shown) {
            const double own = app.downloadProgress(4).value_or(0.0);
            if (shown > own + 1e-9)
                wrong << QStringLiteral("%1 shown, theme 4 at %2").arg(shown).arg(own);
        });
        // Theme 0 finishes while its old cell shows theme 4, so its last progress and the reload
        // after unpacking fall within the watch.
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(app, 0), app.finishedFlag, 15000);
        QCOMPARE(statusOf(app, 4), app.continueFlag);
        // The watch goes on until theme 4's own transfer has ended. Its file is no archive, so
        // waiting for a finished status would time out.
        QTRY_COMPARE_WITH_TIMEOUT(tasksFor(app, 4), 0, 15000);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }

    void withoutACatalogueItemATapDoesNothing()
    {
        // Outlives both fixtures below, so that the second run finds what the first one stored.
        QTemporaryDir home;
        {
            // The first run stores the catalogue's items.
            ThemesFixture fixture(home.path(), m_server.baseUrl());
            ThemeLibrary &app = fixture.library();
            QVERIFY(fixture.waitForCatalogue());
            QCOMPARE(statusOf(app, 5), app.undownloadFlag);
            ThemeViewController *browser = fixture.openThemeBrowser();

            // A catalogue shorter than the theme list has no archive for the later themes.
            app.DataArray->resize(3);
            themeList(browser)->tableView->scrollToPage(1, false);
            // The catalogue was cut to three items just before, so index 5 lies beyond its end;
            // the tap must notice that before it looks up a URL.
            slotButton(browser, 5)->click();
            QCOMPARE(app.httpFileManager->getDownloadTaskCount(), 0);
            QCOMPARE(statusOf(app, 5), app.undownloadFlag);
        }
        // The next run gets no catalogue: the stored themes cannot be downloaded.
        ThemesFixture fixture(home.path(), QString());
        ThemeLibrary &app = fixture.library();
        QVERIFY(!app.DataArray);
        ThemeViewController *browser = fixture.openThemeBrowser();
        // The slots are filled from the store of the first run, even though this run has no
        // catalogue.
        QCOMPARE(badgesOf(browser, 0), (Shown(Badges{false, false, true, false})));
        slotButton(browser, 0)->click();
        // A tap without an item is silent: no alert, no task, no change of status, and the browser
        // stays on top.
        QVERIFY(!platform::ui::AlertView::visibleAlert());
        QVERIFY(!app.httpFileManager->getDownloadTaskQueue());
        QCOMPARE(statusOf(app, 0), app.undownloadFlag);
        QCOMPARE(fixture.topScreen(), browser);
    }
};

MIRAVELT_QUICK_EXIT_TEST_MAIN(ThemeBrowserTest)
#include "test_theme_browser.moc"
