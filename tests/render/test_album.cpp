/*
 * Checks PhotoAlbum with real files in a temporary folder: which paths it accepts as videos, how
 * it names copies, and what it reports when a save fails. initTestCase() encodes one short clip
 * that the other tests use as their source, so it must succeed first. Saves are judged by returned
 * paths and by file contents read back from disk. The failing saves go through the asynchronous
 * call, whose report arrives by callback.
 */
#include "platform/foundation/HomeDirectory.h"
#include "platform/media/PhotoAlbum.h"
#include "support_media.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <optional>

using platform::PhotoAlbum;

namespace {

// A file that cannot be opened reads as empty, so compare against contents known not to be empty.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestAlbum : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_video = m_dir.filePath(QStringLiteral("0123ABCD.mp4"));
        bool ok = false;
        // One second of test pattern at 5 frames a second. The container is QuickTime in spite of
        // the .mp4 name, so the accepted row below does not rest on name and container agreeing.
        testmedia::run(QStringLiteral("ffmpeg"),
                       {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                        QStringLiteral("-i"), QStringLiteral("testsrc=size=320x480:rate=5:duration=1"),
                        QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-f"), QStringLiteral("mov"),
                        m_video},
                       &ok);
        QVERIFY(ok);
    }

    void compatibleMeansAVideoLibavformatOpens_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("compatible");
        QTest::newRow("H.264 in QuickTime") << "video" << true;
        QTest::newRow("sound only") << "voice" << false;
        QTest::newRow("text named .mp4") << "text" << false;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("missing") << "missing" << false;
    }

    void compatibleMeansAVideoLibavformatOpens()
    {
        QFETCH(QString, kind);
        QFETCH(bool, compatible);
        // The "video" row keeps this path; the other kinds replace it.
        QString path = m_video;
        if (kind == QLatin1String("voice")) {
            path = m_dir.filePath(QStringLiteral("voice.caf"));
            QVERIFY(testmedia::writeCafVoice(path, 0.5));
        } else if (kind == QLatin1String("text")) {
            path = m_dir.filePath(QStringLiteral("note.mp4"));
            writeFile(path, "not a video at all\n");
        } else if (kind == QLatin1String("folder")) {
            // The folder carries a video's extension, so the name alone cannot decide the answer.
            path = m_dir.filePath(QStringLiteral("folder.mp4"));
            QDir().mkpath(path);
        } else if (kind == QLatin1String("missing")) {
            path = m_dir.filePath(QStringLiteral("missing.mp4"));
        }
        QCOMPARE(PhotoAlbum::videoAtPathIsCompatibleWithSavedPhotosAlbum(path), compatible);
    }

    // Copies land under the video's own name, then "NAME (2).mp4" and on: nothing in the
    // album is ever replaced and no temporary file stays behind.
    void savingNeverReplacesAFile()
    {
        // Neither folder level exists yet; the first save has to create them.
        const QString folder = m_dir.filePath(QStringLiteral("Videos/Miravelt"));
        const PhotoAlbum album(folder);
        QString error;
        const QString first = album.saveVideo(m_video, &error);
        QCOMPARE(first, QDir(folder).filePath(QStringLiteral("0123ABCD.mp4")));
        QCOMPARE(contents(first), contents(m_video));

        // Taking number 3 beforehand makes a gap: the next save gets (2), and the one after must
        // step over (3) to (4).
        writeFile(QDir(folder).filePath(QStringLiteral("0123ABCD (3).mp4")), "someone else's file");
        QCOMPARE(album.saveVideo(m_video, &error), QDir(folder).filePath(QStringLiteral("0123ABCD (2).mp4")));
        QCOMPARE(album.saveVideo(m_video, &error), QDir(folder).filePath(QStringLiteral("0123ABCD (4).mp4")));
        QCOMPARE(contents(QDir(folder).filePath(QStringLiteral("0123ABCD (3).mp4"))), QByteArray("someone else's file"));
        QCOMPARE(contents(first), contents(m_video));
        // The plain name, (2), (3) and (4) make four. Hidden files are listed too, so a leftover
        // temporary file with a dot name would be counted.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 4);
    }

    void failedSavesSayWhy_data()
    {
        QTest::addColumn<bool>("albumIsAFile");
        QTest::newRow("album folder is a file") << true;
        QTest::newRow("video is missing") << false;
    }

    // The asynchronous save reports on the main thread, with an empty path and a reason.
    void failedSavesSayWhy()
    {
        QFETCH(bool, albumIsAFile);
        // Only one thing is wrong per row: either a plain file sits where the album folder should
        // be, or the folder path is free and the source does not exist.
        const QString folder = m_dir.filePath(albumIsAFile ? QStringLiteral("album-file") : QStringLiteral("album-ok"));
        if (albumIsAFile)
            writeFile(folder, "in the way");
        const QString source = albumIsAFile ? m_video : m_dir.filePath(QStringLiteral("gone.mp4"));
        // Empty until the callback runs, which tells "no report yet" from a report with empty
        // strings.
        std::optional<std::pair<QString, QString>> report;
        bool onMain = false;
        QObject context;
        // The album is a temporary that ends with this statement, so the pending save cannot count
        // on it. The callback writes to locals by reference, hence the wait below before they are
        // read.
        PhotoAlbum(folder).writeVideoAtPathToSavedPhotosAlbum(
            source,
            [&](const QString &saved, const QString &error) {
                // The thread has to be checked inside the callback, as the test body runs on the
                // main thread anyway.
                onMain = QThread::currentThread() == qApp->thread();
                report = std::make_pair(saved, error);
            },
            &context);
        QTRY_VERIFY(report.has_value());
        QVERIFY(onMain);
        QCOMPARE(report->first, QString());
        QVERIFY(!report->second.isEmpty());
        // A failed save must leave the file in the way as it was.
        if (albumIsAFile)
            QCOMPARE(contents(folder), QByteArray("in the way"));
    }

private:
    // Holds every file of the test and removes them all when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_video;
};

QTEST_MAIN(TestAlbum)
#include "test_album.moc"
