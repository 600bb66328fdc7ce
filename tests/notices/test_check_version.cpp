/*
 * Drives CheckVersionController through whole checks against a local server process and judges it
 * by the notices it asks for, the version file it leaves and the links it opens. A test writes the
 * document to be served and, where it matters, an older version file, then runs check() and
 * compares the results. The server is started once and shared by all tests, while init() gives
 * each test function and each data row a home directory of its own, so that no stored version
 * reaches the next one. ShownNotices stands in for the window: it records what is asked for and
 * presses nothing, so a test that wants an answer calls the button method itself.
 */
#include "app/shared/HomePaths.h"
#include "notices/CheckVersionController.h"
#include "platform/foundation/HomeDirectory.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/foundation/support_LogLines.h"
#include "server/support_ServerProcess.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using platform::PropertyList;

namespace {
// The version is spliced in as raw JSON, so the caller picks its type: 4 gives a number, 4.7 a
// real, and "10 beta" with its own quotes a string. Link and blessing go inside quotes without
// escaping and must not contain quotes or backslashes.
QByteArray pushDocument(const QByteArray &version, const QByteArray &link = "https://example.com/app",
                        const QByteArray &blessing = "新年快乐")
{
    return "{\"VERSION\": " + version + ", \"PUSH\": {\"NAME\": \"新版本\", \"TEXT\": \"快去下载吧！\", \"LINK\": \"" + link
           + "\"}, \"BLESSING_MSG\": \"" + blessing + "\"}";
}

// A file that is missing or cannot be opened reads as empty, the same as an empty file. Callers
// that need to tell these apart must check for existence as well.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the user would be shown: every notice asked for, in order.
struct ShownNotices : VersionNoticePresenter
{
    struct Notice
    {
        QString title;
        QString message;
    };
    // A notice stays here after it is answered, so the size counts all notices since the presenter
    // was made, not the ones still up.
    QList<Notice> shown;
    int linksNotOpened = 0;
    void showVersionNotice(CheckVersionController &, const QString &title, const QString &message) override
    {
        shown.append({title, message});
    }
    void showLinkNotOpened(platform::WebHandOver::Failure) override { ++linksNotOpened; }
};
} // namespace

class CheckVersionTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_served;
    QString m_pushFile;
    // Declared after m_served and therefore destroyed before it: the folder with the push document
    // outlives the server object.
    ServerProcess m_server;
    // Held by pointer because a QTemporaryDir cannot be pointed at a new folder; init() replaces
    // the whole object, which deletes the previous home.
    std::unique_ptr<QTemporaryDir> m_home;

    // The document the server answers from now on (it reads the file at every request).
    void serve(const QByteArray &body)
    {
        // The file is closed, and so flushed, when this function returns. A check started
        // afterwards finds the complete document.
        QFile file(m_pushFile);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(body);
    }

    // One check, waited for until its connection has ended.
    static void check(CheckVersionController &controller)
    {
        controller.checkVersion();
        // The fetch must be under way as soon as checkVersion() returns. Without this, a
        // controller that started nothing would pass the wait below at once and look like one that
        // had finished.
        QVERIFY(controller.isFetching());
        // The wait runs the event loop, which the controller needs to receive its answer; a
        // blocking sleep here would hold up the connection itself.
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isFetching(), 10000);
    }

    // Asked for anew at each use instead of being kept in a member, because the home directory
    // changes with every init().
    static QString versionFile() { return HomePaths::versionFile(); }

    // Writes the version file an earlier run would have left. An invalid QVariant leaves the
    // VERSION key out altogether, which is a different case from having no file.
    static void storeVersion(const QVariant &version)
    {
        // The old blessing differs from the one pushDocument() puts in by default, so finding it
        // after a check shows that the file was not replaced.
        QVariantMap stored{{QStringLiteral("BLESSING_MSG"), QStringLiteral("旧的祝福")}};
        if (version.isValid())
            stored.insert(QStringLiteral("VERSION"), version);
        // The home is a new, empty directory in each test, so the caches folder has to be made
        // before a file can go into it.
        QVERIFY(QDir().mkpath(platform::HomeDirectory::libraryCaches()));
        QVERIFY(PropertyList::writeToFile(versionFile(), stored));
    }

private slots:
    void initTestCase()
    {
        m_pushFile = m_served.filePath(QStringLiteral("push.json"));
        serve(pushDocument("1"));
        // The server gets the path of the push document, not its content, which is why serve() can
        // change the answer later without a restart.
        QVERIFY2(m_server.start({QStringLiteral("--content"), m_served.path(), QStringLiteral("--push"), m_pushFile}),
                 m_server.log().constData());
    }

    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        platform::HomeDirectory::setPath(m_home->path());
        // Set again before each test because failedAnswerChangesNothing() points the settings at a
        // dead port and cleanup() resets them.
        platform::Settings::instance().setServer(m_server.baseUrl());
        // The list of opened links is shared by the whole process; without clearing it, the counts
        // below would include links from earlier tests.
        platform::UrlOpener::forgetOpenedUrls();
    }

    void cleanup()
    {
        platform::Settings::instance().reset();
        platform::HomeDirectory::setPath(QString());
    }

    // First run stores, the same number is silent, a rise shows the notice once.
    void noticeShowsOncePerRise()
    {
        // The presenter is declared before the controller that is given its address, so it is
        // destroyed after it.
        ShownNotices notices;
        CheckVersionController controller(&notices);
        serve(pushDocument("3"));
        check(controller);
        const std::optional<QVariantMap> first = PropertyList::readDictionary(versionFile());
        QVERIFY(first);
        QCOMPARE(first->value(QStringLiteral("VERSION")), QVariant(qint64(3)));
        QCOMPARE(first->value(QStringLiteral("PUSH")).toMap().value(QStringLiteral("LINK")).toString(),
                 QStringLiteral("https://example.com/app"));
        // With no earlier file there is nothing to compare with, so the 3 is stored without a
        // notice, though it would be a rise over a stored lower number.
        QVERIFY(notices.shown.isEmpty());

        // Same number, new blessing: stored, still silent.
        serve(pushDocument("3", "https://example.com/app", "万事如意"));
        check(controller);
        QCOMPARE(PropertyList::readDictionary(versionFile())->value(QStringLiteral("BLESSING_MSG")).toString(),
                 QStringLiteral("万事如意"));
        QVERIFY(notices.shown.isEmpty());

        serve(pushDocument("4", "https://example.com/new"));
        check(controller);
        QCOMPARE(notices.shown.size(), 1);
        QCOMPARE(notices.shown.last().title, QStringLiteral("新版本"));
        QCOMPARE(notices.shown.last().message, QStringLiteral("快去下载吧！"));
        // The flag says that a notice is up and waiting for its answer. It stays set through the
        // following checks until a button is passed in.
        QVERIFY(controller.bVersionFlag);
        // The rise is on disk before any button is pressed.
        QCOMPARE(PropertyList::readDictionary(versionFile())->value(QStringLiteral("VERSION")), QVariant(qint64(4)));

        // A check with the same number while the notice is up asks for nothing; a further rise
        // asks again, and the answer then opens the newer link.
        check(controller);
        QCOMPARE(notices.shown.size(), 1);
        serve(pushDocument("5", "https://example.com/newer"));
        check(controller);
        QCOMPARE(notices.shown.size(), 2);
        QCOMPARE(PropertyList::readDictionary(versionFile())->value(QStringLiteral("VERSION")), QVariant(qint64(5)));

        // One answer settles both notices. The link from version 4 is not opened, only the one
        // that came with version 5, and the flag goes down.
        controller.alertViewClickedButtonAtIndex(CheckVersionController::kDownloadButtonIndex);
        QCOMPARE(platform::UrlOpener::openedUrls(), QList<QUrl>{QUrl(QStringLiteral("https://example.com/newer"))});
        QVERIFY(!controller.bVersionFlag);

        // An answer without a notice up does nothing.
        controller.alertViewClickedButtonAtIndex(CheckVersionController::kDownloadButtonIndex);
        // The served number is still 5 and so is the stored one, so the count of notices stays at
        // 2 although the last one has been answered.
        check(controller);
        QCOMPARE(notices.shown.size(), 2);
        QCOMPARE(platform::UrlOpener::openedUrls().size(), 1);
    }

    void storedAgainstFetched_data()
    {
        // The rows fix the rule by which numbers are compared: both sides are reduced to whole
        // numbers, a higher fetched one replaces the file and shows a notice, an equal one
        // replaces it silently, and a lower one changes nothing. What is stored is the fetched
        // value as it came, not the reduced one.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QByteArray>("fetched");
        QTest::addColumn<bool>("notice");
        QTest::addColumn<QVariant>("storedAfter");
        const QByteArray doc4 = pushDocument("4");
        QTest::newRow("3 then 4") << QVariant(qint64(3)) << doc4 << true << QVariant(qint64(4));
        // A lower number leaves the file alone, so the 4 survives and serving 4 again would not
        // count as a rise.
        QTest::newRow("4 then 3") << QVariant(qint64(4)) << pushDocument("3") << false << QVariant(qint64(4));
        // Text 5.9 is cut to 5 and equals the fetched 5: no notice, but the file is replaced and
        // now holds the number 5.
        QTest::newRow("text 5.9 counts as 5") << QVariant(QStringLiteral("5.9")) << pushDocument("5") << false
                                              << QVariant(qint64(5));
        // The leading digits count, so 10 is above 9 and the notice shows. The file keeps the
        // whole text.
        QTest::newRow("fetched text 10 beta") << QVariant(qint64(9)) << pushDocument("\"10 beta\"") << true
                                              << QVariant(QStringLiteral("10 beta"));
        // 4.7 is cut to 4, not rounded to 5, and equals the stored 4: silent, yet 4.7 itself is
        // what ends up in the file.
        QTest::newRow("fetched real 4.7 counts as 4") << QVariant(qint64(4)) << pushDocument("4.7") << false
                                                      << QVariant(4.7);
        // A file without the key is not the same as no file: the missing number counts as lower
        // than 1, so this is a rise and shows a notice.
        QTest::newRow("stored without VERSION") << QVariant() << pushDocument("1") << true << QVariant(qint64(1));
        QTest::newRow("fetched without VERSION") << QVariant(qint64(1)) << QByteArray("{\"PUSH\": {}}") << false
                                                 << QVariant(qint64(1));
        // 99999999999 is held at 2147483647, the largest signed 32-bit number, for the comparison.
        // That equals the stored number, so there is no notice, while the file receives the full
        // value.
        QTest::newRow("beyond 32 bits clamps") << QVariant(qint64(2147483647)) << pushDocument("99999999999") << false
                                               << QVariant(qint64(99999999999));
        // A null cannot be stored: the old file stays, the notice still shows.
        QTest::newRow("null in the document")
            << QVariant(qint64(3)) << QByteArray("{\"VERSION\": 4, \"PUSH\": {\"NAME\": \"n\", \"TEXT\": \"t\"}, \"X\": null}")
            << true << QVariant(qint64(3));
    }

    void storedAgainstFetched()
    {
        QFETCH(QVariant, stored);
        QFETCH(QByteArray, fetched);
        QFETCH(bool, notice);
        QFETCH(QVariant, storedAfter);
        storeVersion(stored);
        // Taken as raw bytes, so that a rewrite with equal values but different formatting would
        // be noticed too.
        const QByteArray before = readAll(versionFile());
        serve(fetched);

        ShownNotices notices;
        CheckVersionController controller(&notices);
        check(controller);
        QCOMPARE(notices.shown.size(), notice ? 1 : 0);
        // Nobody has pressed a button in this test, so the flag must still match whether a notice
        // was asked for.
        QCOMPARE(controller.bVersionFlag, notice);
        const std::optional<QVariantMap> after = PropertyList::readDictionary(versionFile());
        QVERIFY(after);
        QCOMPARE(after->value(QStringLiteral("VERSION")), storedAfter);
        if (after->value(QStringLiteral("BLESSING_MSG")) == QStringLiteral("旧的祝福"))
            QCOMPARE(readAll(versionFile()), before); // not replaced means not touched
    }

    // A version file that cannot be read (a local corruption; 50,000 nested arrays once
    // crashed every launch) counts as absent: replaced by the fetched document, no notice.
    void unreadableVersionFileCountsAsAbsent_data()
    {
        QTest::addColumn<QByteArray>("content");
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
        QTest::newRow("50,000 nested arrays")
            << head + QByteArray("<array>").repeated(50000) + QByteArray("</array>").repeated(50000) + "</plist>\n";
        // The 9 here and in the next row is above the served 4. If it were taken for the stored
        // version, the file would be kept and the check for 4 below would fail.
        QTest::newRow("not a property list") << QByteArray("VERSION = 9\n");
        QTest::newRow("no dictionary") << head + "<array><integer>9</integer></array></plist>\n";
    }
    void unreadableVersionFileCountsAsAbsent()
    {
        QFETCH(QByteArray, content);
        QVERIFY(QDir().mkpath(platform::HomeDirectory::libraryCaches()));
        {
            // The inner block closes the file before the check starts, so the controller reads the
            // content in full.
            QFile file(versionFile());
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), content.size());
        }
        serve(pushDocument("4"));
        // Made before the check because it remembers the current end of the log; lines written
        // earlier are not returned.
        LogLines log;
        ShownNotices notices;
        CheckVersionController controller(&notices);
        check(controller);
        QVERIFY(notices.shown.isEmpty());
        // The empty map covers a file that is still unreadable: the comparison then fails with a
        // message instead of reading from an empty optional.
        QCOMPARE(PropertyList::readDictionary(versionFile()).value_or(QVariantMap()).value(QStringLiteral("VERSION")),
                 QVariant(qint64(4)));
        const QStringList lines = log.lines();
        // Two lines are expected: the one for an absent file, and one starting with "property list
        // ", which sets an unreadable file apart from one that was never there.
        QVERIFY(lines.contains(QStringLiteral("不存在！直接写文件！")));
        QVERIFY(std::any_of(lines.begin(), lines.end(),
                            [](const QString &line) { return line.startsWith(QStringLiteral("property list ")); }));
    }

    // The document has a size bound: past it the check fails as a lost connection does; below
    // it a long document is stored whole but logged as an excerpt.
    void documentSizeIsBounded_data()
    {
        QTest::addColumn<int>("blessingBytes");
        QTest::addColumn<bool>("stored");
        // The bound lies between the two rows. The blessing makes up nearly the whole document, so
        // its size stands for the size of the document.
        QTest::newRow("3 MiB: stored, log bounded") << 3 * 1024 * 1024 << true;
        QTest::newRow("6 MiB: the connection fails") << 6 * 1024 * 1024 << false;
    }
    void documentSizeIsBounded()
    {
        QFETCH(int, blessingBytes);
        QFETCH(bool, stored);
        // Lower than the served 2, so a document that gets through is stored. An unchanged file
        // can then only mean that the fetch failed.
        storeVersion(qint64(1));
        const QByteArray before = readAll(versionFile());
        serve(pushDocument("2", "https://example.com/app", QByteArray(blessingBytes, 'a')));
        LogLines log;
        ShownNotices notices;
        CheckVersionController controller(&notices);
        check(controller);
        const QStringList lines = log.lines();
        // The allowance of 100 is for what a line carries besides its capped text. The 3 MiB
        // blessing would overrun it many times if it were logged whole.
        for (const QString &line : lines)
            QVERIFY(line.size() < platform::Log::kMaximumLineCharacters + 100);
        const QVariantMap after = PropertyList::readDictionary(versionFile()).value_or(QVariantMap());
        if (stored) {
            // The blessing consists of the ASCII letter a, so its length in characters equals its
            // length in bytes.
            QCOMPARE(after.value(QStringLiteral("BLESSING_MSG")).toString().size(), blessingBytes);
        } else {
            QCOMPARE(readAll(versionFile()), before);
            QVERIFY(std::any_of(lines.begin(), lines.end(),
                                [](const QString &line) { return line.startsWith(QStringLiteral("Connection failed: ")); }));
        }
    }

    void linkIsOpenedOnlyForWebAddresses_data()
    {
        QTest::addColumn<QByteArray>("link");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https, download") << QByteArray("https://example.com/app?id=1") << 1 << true;
        // The scheme is matched whatever its case. QUrl turns it into lower case, which is why the
        // test compares both addresses in lower case.
        QTest::newRow("http, download") << QByteArray("HTTP://example.com/") << 1 << true;
        QTest::newRow("https, cancel") << QByteArray("https://example.com/app") << 0 << false;
        QTest::newRow("file") << QByteArray("file:///etc/passwd") << 1 << false;
        QTest::newRow("javascript") << QByteArray("javascript:alert(1)") << 1 << false;
        QTest::newRow("custom scheme") << QByteArray("itms-apps://itunes.apple.com/app/id1") << 1 << false;
        // A web scheme alone is not enough: three slashes leave the host empty, and the link is
        // refused.
        QTest::newRow("no host") << QByteArray("https:///path") << 1 << false;
        QTest::newRow("empty") << QByteArray("") << 1 << false;
    }

    void linkIsOpenedOnlyForWebAddresses()
    {
        QFETCH(QByteArray, link);
        QFETCH(int, button);
        QFETCH(bool, opened);
        storeVersion(qint64(1));
        serve(pushDocument("2", link));
        ShownNotices notices;
        CheckVersionController controller(&notices);
        check(controller);
        // The notice shows whatever the link is. The link is judged when the button is pressed,
        // not when the document arrives.
        QCOMPARE(notices.shown.size(), 1);
        controller.alertViewClickedButtonAtIndex(button);
        QCOMPARE(platform::UrlOpener::openedUrls().size(), opened ? 1 : 0);
        if (opened)
            QCOMPARE(platform::UrlOpener::openedUrls().first().toString().toLower(), QString::fromUtf8(link).toLower());
        // Any answer takes the notice down, including cancel and a download whose link was
        // refused.
        QVERIFY(!controller.bVersionFlag);
    }

    // A stored number below 0 makes any failed answer count as a rise; still nothing happens.
    void failedAnswerChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("body"); // served push document; "-" for no server at all
        QTest::addColumn<bool>("withFile");
        QTest::newRow("not JSON") << QByteArray("<html>oops</html>") << true;
        QTest::newRow("JSON array") << QByteArray("[4]") << true;
        // Apart from the two bytes that are not UTF-8, this is a complete document with version 4.
        // A lenient reader would take it as a rise.
        QTest::newRow("not UTF-8") << QByteArray("{\"VERSION\": 4, \"X\": \"\xff\xfe\"}") << true;
        // The first 20 bytes end right after "PUSH without its closing quote. The version 4 is
        // already complete by then, so this fails only if the document is refused as a whole.
        QTest::newRow("cut JSON") << pushDocument("4").left(20) << true;
        QTest::newRow("404") << QByteArray() << true;
        QTest::newRow("refused") << QByteArray("-") << true;
        QTest::newRow("not JSON, first run") << QByteArray("oops") << false;
        QTest::newRow("refused, first run") << QByteArray("-") << false;
    }

    void failedAnswerChangesNothing()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, withFile);
        if (withFile)
            storeVersion(qint64(-1));
        // Empty in the first-run rows. The check for existence further down is what tells a file
        // that is still missing from one newly created empty.
        const QByteArray before = readAll(versionFile());
        if (body == "-") {
            // Listening without a port number lets the system pick a free one. Once the probe is
            // closed, a connection to that port is refused at once instead of running into a
            // timeout.
            QTcpServer probe; // a port that nobody listens on any more
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            const quint16 port = probe.serverPort();
            probe.close();
            platform::Settings::instance().setServer(QStringLiteral("http://127.0.0.1:%1").arg(port));
        } else if (body.isEmpty()) {
            // The server keeps running but has no document to send, which gives the 404 answer.
            QVERIFY(QFile::remove(m_pushFile));
        } else {
            serve(body);
        }

        ShownNotices notices;
        CheckVersionController controller(&notices);
        check(controller);
        QVERIFY(notices.shown.isEmpty());
        QVERIFY(!controller.bVersionFlag);
        QCOMPARE(QFile::exists(versionFile()), withFile);
        QCOMPARE(readAll(versionFile()), before);
        // Puts a valid document back, because a row may have removed the file or left a broken one
        // in it.
        serve(pushDocument("1"));
    }
};

QTEST_MAIN(CheckVersionTest)
#include "test_check_version.moc"
