// The developer log's file: capped, one earlier file kept, no line or body beyond its bound.

#include "platform/foundation/HomeDirectory.h"
#include "platform/foundation/Log.h"
#include "support_LogLines.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using platform::Log;

// Both tests share one home folder and so one log file. The second test finds what the first one
// wrote, which is why it reads through LogLines instead of opening the file.
class LogTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;

private slots:
    void init() { platform::HomeDirectory::setPath(m_home.path()); }

    void fileIsCappedWithOneEarlierFileKept()
    {
        Log::setVerbose(false); // four megabytes need not scroll by
        const QString line(1000, QLatin1Char('x'));
        const qint64 lines = 3 * Log::kMaximumFileBytes / 1000; // enough for two turns
        for (qint64 i = 0; i < lines; ++i)
            platform::devLog(line);
        platform::devLog(QStringLiteral("last line"));

        const QString path = Log::filePath();
        QCOMPARE(path, m_home.filePath(QStringLiteral("Library/Logs/miravelt.log")));
        // The cap may be passed by one line, here 1000 characters and a newline, 1001 bytes. The
        // earlier file must be larger than the cap, since a file is set aside only once it has
        // outgrown it.
        QVERIFY(QFileInfo(path).size() <= Log::kMaximumFileBytes + 1001);
        QVERIFY(QFileInfo(path + QStringLiteral(".1")).size() > Log::kMaximumFileBytes);
        // Comparing the whole listing shows that the second turn replaced the first earlier file
        // instead of adding a third.
        QCOMPARE(QDir(m_home.filePath(QStringLiteral("Library/Logs"))).entryList(QDir::Files),
                 (QStringList{QStringLiteral("miravelt.log"), QStringLiteral("miravelt.log.1")}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().endsWith("last line\n"));
    }

    void bodiesAndLinesAreBounded()
    {
        // Each of these characters takes three bytes in UTF-8, so the text and byte forms of the
        // body differ threefold in length, yet both excerpts keep to the same bound.
        const QString body = QStringLiteral("春").repeated(2 * 1024 * 1024);
        const QString excerpt = platform::logExcerpt(body);
        QVERIFY(excerpt.startsWith(body.left(Log::kExcerptCharacters)));
        QVERIFY(excerpt.size() < Log::kExcerptCharacters + 100);
        QVERIFY(excerpt.endsWith(QStringLiteral("(%1 more characters)").arg(body.size() - Log::kExcerptCharacters)));
        const QByteArray bytes = body.toUtf8();
        QVERIFY(platform::logExcerpt(bytes).size() < Log::kExcerptCharacters + 100);
        QCOMPARE(platform::logExcerpt(QStringLiteral("short")), QStringLiteral("short"));

        // A line written whole is still cut at the line bound.
        LogLines log;
        // The reader above has to exist before this call: it notes the file's size when made and
        // returns only what follows.
        platform::devLog(body);
        const QStringList lines = log.lines();
        // The body holds no newline, so cutting it must leave one line and not wrap the rest onto
        // others.
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().size() < Log::kMaximumLineCharacters + 100);
    }
};

QTEST_GUILESS_MAIN(LogTest)
#include "test_log.moc"
