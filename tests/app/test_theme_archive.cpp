/*
 * Unpacks zip files made on the spot and checks the result code together with what is on disk
 * afterwards. The cases are a good archive laid over an existing theme, archives with an entry
 * that points outside the root, and bytes that are no usable archive. For the last two, a data
 * function builds the rows and the test of the same name writes the archive into a fresh temporary
 * folder before calling unpack. CannotOpen stands for a file that is refused as a whole, Failed
 * for one that opens but has a bad entry.
 */
#include "support/TestZip.h"
#include "app/ThemeArchive.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// QtTest passes table columns through the meta-type system, so both types are declared to it.
Q_DECLARE_METATYPE(QList<ZipMember>)
Q_DECLARE_METATYPE(ThemeArchive::Result)

namespace {
// A file that cannot be opened gives a marker text instead of an empty array, so a comparison can
// tell a missing file from an empty one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Includes folders, hidden entries and broken links, so that any leftover shows. Sorted, because
// the iterator promises no order.
QStringList filesBelow(const QString &dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(dir).relativeFilePath(it.next());
    files.sort();
    return files;
}
} // namespace

class ThemeArchiveTest : public QObject
{
    Q_OBJECT

private slots:
    void unpacksUtf8NamesAndReplacesExistingFiles()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("themes"));
        QVERIFY(QDir().mkpath(root + QStringLiteral("/新年主题/相框/灯笼")));
        QFile old(root + QStringLiteral("/新年主题/相框/灯笼/01.png"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Longer than the new content "new": an overwrite that did not truncate would leave a tail
        // and fail the comparison.
        old.write("an older and longer picture than the new one");
        old.close();
        QFile kept(root + QStringLiteral("/新年主题/keep.txt"));
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.close();

        const QString archive = dir.filePath(QStringLiteral("theme.zip"));
        // The archive has no entry for the music folder, so unpack must create missing parents
        // itself. The last entry is an empty folder, which exists afterwards only if folder
        // entries are honoured too.
        QVERIFY(writeTestZip(archive, {
            {QStringLiteral("新年主题/").toUtf8(), {}},
            {QStringLiteral("新年主题/相框/").toUtf8(), {}},
            {QStringLiteral("新年主题/相框/灯笼/01.png").toUtf8(), "new"},
            {QStringLiteral("新年主题/相框/灯笼/aframe_灯笼.png").toUtf8(), "thumb"},
            // Archivers on Windows write backslashes: they are folder separators.
            {QStringLiteral("新年主题\\音乐\\春节.mp3").toUtf8(), "music"},
            {QStringLiteral("新年主题/饰品/").toUtf8(), {}},
        }));

        QCOMPARE(ThemeArchive::unpack(archive, root), ThemeArchive::Result::Unpacked);
        QCOMPARE(readAll(root + QStringLiteral("/新年主题/相框/灯笼/01.png")), QByteArray("new"));
        QCOMPARE(readAll(root + QStringLiteral("/新年主题/相框/灯笼/aframe_灯笼.png")), QByteArray("thumb"));
        QCOMPARE(readAll(root + QStringLiteral("/新年主题/音乐/春节.mp3")), QByteArray("music"));
        QVERIFY(QFileInfo(root + QStringLiteral("/新年主题/饰品")).isDir());
        QVERIFY(QFile::exists(root + QStringLiteral("/新年主题/keep.txt"))); // nothing is removed
    }

    void refusesEntriesThatWouldLeaveTheRoot_data()
    {
        QTest::addColumn<QList<ZipMember>>("members");
        // Comes first in each row. Code that checked one entry at a time would have written this
        // file before it met the bad one, and the empty root demanded below would catch that.
        const ZipMember fine{QStringLiteral("新年主题/相框/ok.png").toUtf8(), "fine"};
        QTest::newRow("parent folder") << QList<ZipMember>{fine, {"../escape.txt", "x"}};
        // One folder down and two up ends one level above the root, although the name starts
        // harmlessly.
        QTest::newRow("parent inside the path") << QList<ZipMember>{fine, {QStringLiteral("新年主题/../../escape.txt").toUtf8(), "x"}};
        QTest::newRow("parent with backslashes") << QList<ZipMember>{fine, {"..\\escape.txt", "x"}};
        // A placeholder, since the temporary folder is not known until the test itself runs.
        QTest::newRow("absolute") << QList<ZipMember>{fine, {"/ABSOLUTE/escape.txt", "x"}};
        QTest::newRow("drive letter") << QList<ZipMember>{fine, {"C:\\escape.txt", "x"}};
        // The link's data is its target. The second entry has a plain name without any "..", and
        // would leave the root only by way of the link.
        QTest::newRow("symbolic link then a file through it")
            << QList<ZipMember>{fine, {QStringLiteral("新年主题/link").toUtf8(), "OUTSIDE", true},
                                {QStringLiteral("新年主题/link/escape.txt").toUtf8(), "x"}};
    }

    void refusesEntriesThatWouldLeaveTheRoot()
    {
        QFETCH(QList<ZipMember>, members);
        QTemporaryDir dir;
        const QString outside = dir.filePath(QStringLiteral("outside"));
        // Nested four levels deep so that "../escape.txt" would land in home/Library/Caches, still
        // inside the temporary folder, where the last listing finds it.
        const QString root = dir.filePath(QStringLiteral("home/Library/Caches/themes"));
        QVERIFY(QDir().mkpath(outside));
        QVERIFY(QDir().mkpath(root));
        // QFETCH makes a local copy, so filling in the placeholders leaves the table's rows as
        // they were.
        for (ZipMember &member : members) {
            member.name.replace("/ABSOLUTE", QFile::encodeName(outside));
            member.data.replace("OUTSIDE", QFile::encodeName(outside));
        }
        const QString archive = dir.filePath(QStringLiteral("theme.zip"));
        QVERIFY(writeTestZip(archive, members));

        QCOMPARE(ThemeArchive::unpack(archive, root), ThemeArchive::Result::Failed);
        // Refused before anything was written, inside the root or out of it.
        QCOMPARE(filesBelow(root), QStringList());
        QCOMPARE(filesBelow(outside), QStringList());
        QCOMPARE(filesBelow(dir.path()), (QStringList{QStringLiteral("home"), QStringLiteral("home/Library"),
                                                       QStringLiteral("home/Library/Caches"),
                                                       QStringLiteral("home/Library/Caches/themes"),
                                                       QStringLiteral("outside"), QStringLiteral("theme.zip")}));
    }

    void failsOnArchivesThatCannotBeUnpacked_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<ThemeArchive::Result>("expected");
        QTest::newRow("not an archive") << QByteArray("<html>404 Not Found</html>") << ThemeArchive::Result::CannotOpen;
        QTest::newRow("empty file") << QByteArray() << ThemeArchive::Result::CannotOpen;

        // This folder is gone when the rows run, which is why they carry the archive's bytes and
        // not its path.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.zip"));
        QFile::remove(path);
        writeTestZip(path, {});
        // minizip refuses to open an archive that holds nothing; the theme stays resumable either way.
        QTest::newRow("archive without entries") << readAll(path) << ThemeArchive::Result::CannotOpen;

        QFile::remove(path);
        // The numbers run 0, 919, 838 and so on. They compress poorly enough that the entry's data
        // reaches well past the bytes damaged below.
        QByteArray text;
        for (int i = 0; i < 2000; ++i)
            text += QByteArray::number(i * 7919 % 1000) + ' ';
        writeTestZip(path, {{"新年主题/a.txt", text}});
        QByteArray damaged = readAll(path);
        // A local header has 30 fixed bytes and then the name: four characters of three bytes plus
        // six of one make 18. With no extra field the data starts at 48, and the loop changes
        // bytes 68 to 107. The headers stay intact, so the archive opens and fails when the entry
        // is read.
        const qsizetype data = 30 + qsizetype(QByteArray("新年主题/a.txt").size()); // after the local header
        for (qsizetype i = data + 20; i < data + 60; ++i)
            damaged[i] = char(damaged[i] ^ 0x5a);
        QTest::newRow("damaged entry") << damaged << ThemeArchive::Result::Failed;
    }

    void failsOnArchivesThatCannotBeUnpacked()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(ThemeArchive::Result, expected);
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("download.zip"));
        QFile file(archive);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closed before unpacking, because written bytes may still sit in the file's buffer until
        // then.
        file.close();
        QCOMPARE(ThemeArchive::unpack(archive, dir.filePath(QStringLiteral("themes"))), expected);
    }
};

QTEST_GUILESS_MAIN(ThemeArchiveTest)
#include "test_theme_archive.moc"
