#include "app/ThemeFolders.h"
#include "platform/foundation/HomeDirectory.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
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
    void init()
    {
        QVERIFY(m_home.isValid());
        platform::HomeDirectory::setPath(m_home.path());
        QDir(m_home.path()).removeRecursively();
        QDir().mkpath(m_home.path());
    }

    void themeListAndNames()
    {
        const QStringList list = ThemeFolders::themeThumbnails();
        QCOMPARE(list.size(), 6);
        QCOMPARE(list.first(), QStringLiteral("新年主题_thumb.png"));
        QCOMPARE(list.last(), QStringLiteral("快乐北传_thumb.png"));
        QCOMPARE(ThemeFolders::themeName(QStringLiteral("/res/小2B主题_thumb.png")), QStringLiteral("小2B主题"));
    }

    void missingThemeGivesEmptyMaps()
    {
        QVERIFY(ThemeFolders::listSubfolders(QStringLiteral("新年主题"), QStringLiteral("相框")).isEmpty());
        QVERIFY(ThemeFolders::listSubfolders(QStringLiteral("新年主题"), QStringLiteral("饰品")).isEmpty());
        QVERIFY(ThemeFolders::listMusic(QStringLiteral("新年主题")).isEmpty());
    }

    void framesSkipStrayFilesAndKeepHiddenEntries()
    {
        for (const char *file : {"aframe_灯笼.png", "02.png", "01.png"})
            touch(theme(QStringLiteral("/相框/灯笼/") + QString::fromUtf8(file)));
        touch(theme(QStringLiteral("/相框/烟花/.hidden")));
        touch(theme(QStringLiteral("/相框/readme.txt")));

        const auto map = ThemeFolders::listSubfolders(QStringLiteral("新年主题"), QStringLiteral("相框"));
        QCOMPARE(QSet<QString>(map.keyBegin(), map.keyEnd()), (QSet<QString>{QStringLiteral("灯笼"), QStringLiteral("烟花")}));
        const QStringList lantern = map.value(QStringLiteral("灯笼"));
        QCOMPARE(lantern.size(), 3);
        for (const QString &path : lantern)
            QVERIFY2(path.startsWith(theme(QStringLiteral("/相框/灯笼/"))), qPrintable(path));
        // Name order, whatever order the file system keeps.
        QCOMPARE(lantern, (QStringList{theme(QStringLiteral("/相框/灯笼/01.png")), theme(QStringLiteral("/相框/灯笼/02.png")),
                                       theme(QStringLiteral("/相框/灯笼/aframe_灯笼.png"))}));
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
        touch(data + QStringLiteral("/nested/inner.bin"));
        const QString partial = m_home.path() + QStringLiteral("/tmp/Temp_Files/CCCC");
        touch(partial);

        ThemeFolders::clearDataFolder();

        QVERIFY(QFileInfo(data).isDir());
        QVERIFY(QDir(data).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        QVERIFY(QFile::exists(partial));
    }
};

QTEST_GUILESS_MAIN(ThemeFoldersTest)
#include "test_theme_folders.moc"
