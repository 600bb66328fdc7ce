/*
 * Walks from the theme browser through the frame picker to the capture screen and back, for three
 * device models, comparing each screen's geometry with the window's. Each data row builds its own
 * fixture and writes one frame with a thumbnail and a sequence picture. The walk is done twice,
 * because the browser is created on the first visit and the same object is pushed again on the
 * second.
 */
#include "support/QuickExitTestMain.h"
#include "support_themes.h"

#include "app/ThemeFolders.h"
#include "app/shared/HomePaths.h"
#include "capture/screens/TakePhotoViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/PagedListView.h"
#include "platform/ui/Window.h"
#include "themes/screens/PicFrameViewController.h"
#include "themes/screens/SlotCell.h"
#include "themes/screens/ThemeViewController.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// QFile does not create missing folders, so the path is made first. A file that cannot be opened
// is passed over silently.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// The list can be dragged where a script drags it: at its centre, nothing lies on top of it.
bool reachableAtItsCentre(platform::ui::Window *window, QWidget *list)
{
    // childAt() gives the deepest visible child at the point. A viewport or cell inside the list
    // passes through isAncestorOf(), a sibling lying over the list does not, and a point with no
    // child gives null, which counts as unreachable.
    QWidget *hit = window->childAt(list->mapTo(window, list->rect().center()));
    return hit && (hit == list || list->isAncestorOf(hit));
}
} // namespace

// Every screen of the theme and frame choice fills the device's screen from its first visit,
// and the pickers' pages grow with it.
class DeviceScreensTest : public QObject
{
    Q_OBJECT

private slots:
    void screensFillTheDeviceScreen_data()
    {
        QTest::addColumn<QString>("device");
        QTest::newRow("phone") << QStringLiteral("phone");
        QTest::newRow("phone5") << QStringLiteral("phone5");
        QTest::newRow("pad") << QStringLiteral("pad");
    }

    void screensFillTheDeviceScreen()
    {
        QFETCH(QString, device);
        QTemporaryDir home;
        // No catalogue on this device: every theme opens its frames.
        ThemesFixture fixture(home.path(), QString(), device);
        // themeRoot() is asked only after the fixture has set the home directory, and the files
        // are written before the first tap on the theme.
        const QString frame = HomePaths::themeRoot() + QStringLiteral("/新年主题/相框/灯笼/");
        writeFile(frame + QStringLiteral("aframe_灯笼.png"), pngBytes(40, 40, Qt::red));
        writeFile(frame + QStringLiteral("01.png"), pngBytes(320, 480, Qt::blue));
        platform::ui::Window *window = fixture.window();
        const QRect screen = window->rect();
        // The expected sizes below are for a screen 320 points wide. A width of 768 would give a
        // scale of 2.4, so a 112-point button should measure qRound(268.8) = 269.
        const double scale = screen.width() / 320.0;

        for (int visit = 1; visit <= 2; ++visit) {
            ThemeViewController *browser = fixture.openThemeBrowser();
            QCOMPARE(fixture.topScreen(), browser);
            QCOMPARE(browser->geometry(), screen);
            platform::ui::PagedListView *list = browser->themeTableViewController()->tableView;
            QVERIFY(reachableAtItsCentre(window, list));
            SlotCell *cell = slotCell(list, 0);
            QVERIFY(cell);
            QCOMPARE(cell->width(), screen.width());
            QCOMPARE(cell->tmpBtn[0]->width(), qRound(112 * scale));
            // Below the title bar lies the light page, not a stretched copy of the title.
            const QColor belowTitle = browser->grab().toImage().pixelColor(20, 60);
            QVERIFY2(belowTitle.green() > 220 && belowTitle.blue() > 200, qPrintable(belowTitle.name()));
            saveShot(window, QStringLiteral("themes-%1-visit%2").arg(device).arg(visit));

            browser->findChild<platform::ui::Button *>(QStringLiteral("themeSlot0"))->click();
            auto *picker = qobject_cast<PicFrameViewController *>(fixture.topScreen());
            QVERIFY(picker);
            QCOMPARE(picker->geometry(), screen);
            QVERIFY(reachableAtItsCentre(window, picker->frameTableViewController()->tableView));
            SlotCell *frames = slotCell(picker->frameTableViewController()->tableView, 0);
            QVERIFY(frames);
            QCOMPARE(frames->tmpBtn[0]->width(), qRound(112 * scale));
            saveShot(window, QStringLiteral("frames-%1-visit%2").arg(device).arg(visit));

            picker->findChild<platform::ui::Button *>(QStringLiteral("frameSlot0"))->click();
            // The picker is on top as soon as the click returns, but the capture screen comes only
            // once the frame's pictures are loaded, so this check retries while events run.
            QTRY_VERIFY(qobject_cast<TakePhotoViewController *>(fixture.topScreen()));
            auto *capture = qobject_cast<TakePhotoViewController *>(fixture.topScreen());
            QCOMPARE(capture->geometry(), screen);

            // Back to the main menu for the next visit.
            capture->backBtn->click();
            QCOMPARE(fixture.topScreen(), picker);
            picker->backBtn->click();
            QCOMPARE(fixture.topScreen(), browser);
            browser->backBtn->click();
            QVERIFY(fixture.topScreen() != browser);
        }
    }
};

MIRAVELT_QUICK_EXIT_TEST_MAIN(DeviceScreensTest)
#include "test_device_screens.moc"
