/*
 * Builds small theme folders below a temporary home and checks what ThemeFolders lists, skips and
 * clears there. The home is one member shared by the tests, so init empties it before each of
 * them. Listings come back as maps from an entry's name to absolute paths, which the tests compare
 * with paths they put together themselves.
 */
#include "app/ThemeFolders.h"
#include "platform/foundation/HomeDirectory.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Makes the parent folders first. A failed QVERIFY in here leaves just this helper: the failure is
// recorded, but the calling test goes on.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// The entries of a folder in the order the file system hands them out.
QStringList rawListing(const QString &folder)
{
    QStringList names;
    // QDirIterator does not sort, unlike QDir::entryList, which would hide the order this helper
    // is meant to show.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        names << it.fileName();
    }
    return names;
}

bool isSorted(const QStringList &names)
{
    QStringList sorted = names;
    sorted.sort();
    return names == sorted;
}
} // namespace

class ThemeFoldersTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;
    QString theme(const QString &rest = {}) const
    {
        return m_home.path() + QStringLiteral("/Library/Caches/themes/新年主题") + rest;
    }

private slots:
    // The home folder itself is removed too and then made again under the same path, so m_home
    // stays usable for the next test.
    void init()
    {
        QVERIFY(m_home.isValid());
        platform::HomeDirectory::setPath(m_home.path());
        QDir(m_home.path()).removeRecursively();
        QDir().mkpath(m_home.path());
    }

    void themeListAndNames()
    {
        // The home is empty at this point, so the list cannot depend on themes being on disk. Its
        // first and last names pin the order.
        const QStringList list = ThemeFolders::themeThumbnails();
        QCOMPARE(list.size(), 6);
        QCOMPARE(list.first(), QStringLiteral("新年主题_thumb.png"));
        QCOMPARE(list.last(), QStringLiteral("快乐北传_thumb.png"));
        QCOMPARE(ThemeFolders::themeName(QStringLiteral("/res/小2B主题_thumb.png")), QStringLiteral("小2B主题"));
    }

    // A theme not downloaded yet is no error: each listing simply comes back empty.
    void missingThemeGivesEmptyMaps()
    {
        QVERIFY(ThemeFolders::listSubfolders(QStringLiteral("新年主题"), QStringLiteral("相框")).isEmpty());
        QVERIFY(ThemeFolders::listSubfolders(QStringLiteral("新年主题"), QStringLiteral("饰品")).isEmpty());
        QVERIFY(ThemeFolders::listMusic(QStringLiteral("新年主题")).isEmpty());
    }

    void framesSkipStrayFilesAndKeepHiddenEntries()
    {
        // Pictures made until the file system lists them out of name order (tmpfs lists the
        // newest first, ext4 by hash; either may happen to give name order for a few files).
        const QString lanternFolder = theme(QStringLiteral("/相框/灯笼/"));
        QStringList expected;
        touch(lanternFolder + QStringLiteral("aframe_灯笼.png"));
        for (int n = 12; n >= 1 && (expected.size() < 3 || isSorted(rawListing(lanternFolder))); --n) {
            // Padded to two digits so that text order equals number order: 09.png sorts before
            // 10.png.
            const QString name = QStringLiteral("%1.png").arg(n, 2, 10, QLatin1Char('0'));
            touch(lanternFolder + name);
            // The files are made from the highest number down, so prepending keeps the expected
            // list ascending.
            expected.prepend(lanternFolder + name);
        }
        // Letters sort after digits, which puts the thumbnail last.
        expected.append(lanternFolder + QStringLiteral("aframe_灯笼.png"));
        // If the raw listing were in name order already, the comparison below would pass without
        // any sorting in listSubfolders.
        QVERIFY2(!isSorted(rawListing(lanternFolder)), qPrintable(rawListing(lanternFolder).join(QLatin1Char(' '))));
        touch(theme(QStringLiteral("/相框/烟花/.hidden")));
        // Lies beside the subfolders and not in one, so it must not turn into a key.
        touch(theme(QStringLiteral("/相框/readme.txt")));

        const auto map = ThemeFolders::listSubfolders(QStringLiteral("新年主题"), QStringLiteral("相框"));
        QCOMPARE(QSet<QString>(map.keyBegin(), map.keyEnd()), (QSet<QString>{QStringLiteral("灯笼"), QStringLiteral("烟花")}));
        // Name order, whatever order the file system keeps.
        QCOMPARE(map.value(QStringLiteral("灯笼")), expected);
        QCOMPARE(map.value(QStringLiteral("烟花")), QStringList{theme(QStringLiteral("/相框/烟花/.hidden"))});
    }

    void musicMapsEachEntryToItsPath()
    {
        touch(theme(QStringLiteral("/音乐/欢乐.mp3")));
        touch(theme(QStringLiteral("/音乐/团圆.mp3")));
        const auto map = ThemeFolders::listMusic(QStringLiteral("新年主题"));
        QCOMPARE(map.size(), 2);
        QCOMPARE(map.value(QStringLiteral("欢乐.mp3")), QStringList{theme(QStringLiteral("/音乐/欢乐.mp3"))});
    }

    void clearingTheDataFolderKeepsPartialDownloads()
    {
        const QString data = m_home.path() + QStringLiteral("/Library/Caches/data");
        touch(data + QStringLiteral("/AAAA.zip"));
        touch(data + QStringLiteral("/BBBB.zip"));
        // A file inside a subfolder shows that clearing goes down the tree and does not stop at
        // the top level.
        touch(data + QStringLiteral("/nested/inner.bin"));
        const QString partial = m_home.path() + QStringLiteral("/tmp/Temp_Files/CCCC");
        touch(partial);

        ThemeFolders::clearDataFolder();

        // The data folder must remain, empty, with hidden entries counted as well.
        QVERIFY(QFileInfo(data).isDir());
        QVERIFY(QDir(data).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        QVERIFY(QFile::exists(partial));
    }
};

QTEST_GUILESS_MAIN(ThemeFoldersTest)
#include "test_theme_folders.moc"
