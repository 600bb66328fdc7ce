// The share services against the real miravelt-server on 127.0.0.1: video names, the blessing
// text, the short link and its answers, the upload with its poll, its failures (error status,
// no connection, no network) and the messenger's video message.

#include "support_share.h"

#include "platform/social/support_DesktopFixture.h"
#include "server/support_ServerProcess.h"

#include "app/shared/HomePaths.h"
#include "platform/foundation/DeviceFacts.h"
#include "platform/foundation/DeviceIdentifier.h"
#include "platform/foundation/HomeDirectory.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/foundation/UserDefaults.h"
#include "share/BlessingMessage.h"
#include "share/MessengerShare.h"
#include "platform/social/ProgramLaunch.h"
#include "share/TmpFolder.h"
#include "share/VideoNaming.h"

#include <httplib.h>

#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QtTest>

#include <chrono>
#include <memory>
#include <thread>

using platform::HomeDirectory;
using platform::Settings;

namespace {

// The uploader calls this to learn the network state. With 2 an upload starts;
// noNetworkSendsNothing passes a function returning 0 instead and gets NoNetwork.
int wifi() { return 2; }

// Splits at the separators first and decodes afterwards, so an encoded separator inside a value
// survives: "a=b%26c=d" is one pair, cut at its first '=' into "a" and "b%26c=d", and gives a ->
// "b&c=d". A plus sign stays a plus sign, and of two equal keys the later one wins.
QHash<QString, QString> queryValues(const QString &query)
{
    QHash<QString, QString> values;
    for (const QString &pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts))
        values.insert(QUrl::fromPercentEncoding(pair.section('=', 0, 0).toLatin1()),
                      QUrl::fromPercentEncoding(pair.section('=', 1).toLatin1()));
    return values;
}

} // namespace

// Qt Test runs initTestCase once, then init and cleanup around every test row. The server, its
// upload folder and the source video last for the whole run, while home folder, settings and
// server faults start afresh each time. A test that uploads therefore needs a video name no
// earlier test used, which placeVideo supplies. Calls to the services return at once and answer
// through a recorder, so the tests wait with the QTRY macros, which keep the event loop turning.
class ShareServicesTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A failed QVERIFY leaves the function at once, and a failure in initTestCase keeps Qt
        // Test from running the tests, so none of them has to check the video or the server again.
        QVERIFY(m_video.isValid());
        m_mp4 = m_video.filePath("source.mp4");
        QVERIFY(makeSmallMp4(m_mp4));
        qputenv("MIRAVELT_NO_DESKTOP", "1"); // the store page is only recorded
        QVERIFY(m_uploads.isValid());
        QVERIFY(m_server.start({"--uploads", m_uploads.path()}));
    }

    // The order matters: the home path is switched before the defaults are reloaded and before the
    // caches folder is made, so both belong to the new home. The server address is set after the
    // reset, which would otherwise undo it.
    void init()
    {
        // The new folder is created before the old one is destroyed, and destroying a
        // QTemporaryDir removes its content, so each test starts with an empty home.
        m_home = std::make_unique<QTemporaryDir>();
        HomeDirectory::setPath(m_home->path());
        platform::UserDefaults::standard().reload();
        QDir().mkpath(HomeDirectory::libraryCaches());
        Settings::instance().reset();
        Settings::instance().setServer(m_server.baseUrl());
        // The server outlives the tests and keeps a fault until it is replaced or used up.
        // shortLinkCancelledWithItsOwner sets one without a times limit, which would stall later
        // short-link requests if it were not switched off here.
        QVERIFY(setFault("mode=off"));
    }

    // Runs after a failed test too, so changed settings do not leak into the next one. The
    // temporary folder itself stays until the next init or the end of the run.
    void cleanup()
    {
        Settings::instance().reset();
        HomeDirectory::setPath(QString());
        platform::UserDefaults::standard().reload();
    }

    // The joined column spells out the text that is hashed: identifier, plus sign, then the local
    // time with three digits of milliseconds. 7 ms must appear as "007"; without the padding the
    // hash, and so the name, would be another.
    void videoNames_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("joined");
        const QString id = QStringLiteral("5f4dcc3b5aa765d61d8327deb882cf99");
        QTest::newRow("padded milliseconds") << id << QDateTime(QDate(2013, 1, 20), QTime(8, 5, 3, 7))
                                             << id + "+2013-01-20 08:05:03.007";
        QTest::newRow("afternoon") << id << QDateTime(QDate(2013, 12, 31), QTime(23, 59, 59, 999))
                                   << id + "+2013-12-31 23:59:59.999";
    }

    void videoNames()
    {
        QFETCH(QString, identifier);
        QFETCH(QDateTime, moment);
        QFETCH(QString, joined);
        // The MD5 sum gives 32 hexadecimal digits, in capitals, so a whole name has 36 characters
        // with its ".mp4".
        const QString expected =
            QString::fromLatin1(QCryptographicHash::hash(joined.toUtf8(), QCryptographicHash::Md5).toHex().toUpper()) + ".mp4";
        QCOMPARE(VideoNaming::videoNameFor(identifier, moment), expected);
        QVERIFY(VideoNaming::isVideoName(expected));
        // A single millisecond must be enough to change the name, since the time is the only part
        // that differs between two videos of one device.
        QVERIFY(VideoNaming::videoNameFor(identifier, moment.addMSecs(1)) != expected);

        const QString now = VideoNaming::makeVideoName();
        QVERIFY2(VideoNaming::isVideoName(now), qPrintable(now));
        // Lets the clock move on by more than one millisecond; two names made within the same
        // millisecond could be equal.
        QTest::qWait(3);
        QVERIFY(VideoNaming::makeVideoName() != now);
    }

    // Steps through three states of the version file: absent, present without the BLESSING_MSG
    // key, and present with it. Only the last yields a text; the first two must both come back as
    // no value.
    void blessing()
    {
        QVERIFY(!BlessingMessage::getBlessingMsg());
        QVERIFY(platform::PropertyList::writeToFile(HomePaths::versionFile(), QVariantMap{{"VERSION", 3}}));
        QVERIFY(!BlessingMessage::getBlessingMsg());
        // The "%2", the "&" and the lone "%" would expose any place holder filling or escaping on
        // the way: the text has to come back, and go into the SMS body, character for character.
        const QString text = QStringLiteral("祝你新年快乐 %2 & 100%");
        QVERIFY(platform::PropertyList::writeToFile(HomePaths::versionFile(),
                                                    QVariantMap{{"VERSION", 3}, {"BLESSING_MSG", text}}));
        QCOMPARE(BlessingMessage::getBlessingMsg(), text);
        QCOMPARE(BlessingMessage::smsBody(text, "http://h/s/1"), text + "\nhttp://h/s/1");
    }

    // Everything below tmp goes; what links point to outside stays.
    void clearTmp()
    {
        const QString tmp = HomeDirectory::tmp();
        QTemporaryDir outside;
        // The folders have to exist before the loop below, because opening a QFile for writing
        // creates the file but not its parent folders.
        QVERIFY(QDir().mkpath(tmp + "/Temp_Files") && QDir().mkpath(tmp + "/deep/er") && QDir().mkpath(outside.filePath("kept")));
        for (const QString &file : {tmp + "/a.txt", tmp + "/.hidden", tmp + "/Temp_Files/partial", tmp + "/deep/er/x",
                                    outside.filePath("kept/file"), outside.filePath("single")}) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("x") == 1);
        }
        // The folder link sits one level down, so the clearing meets it while descending. If it
        // followed the link instead of removing it, kept/file outside would be deleted and the
        // check below would fail.
        QVERIFY(QFile::link(outside.filePath("kept"), tmp + "/deep/folderLink"));
        QVERIFY(QFile::link(outside.filePath("single"), tmp + "/fileLink"));

        TmpFolder::clearTmpPath();
        // Only the content goes; the tmp folder itself has to remain for whoever writes there
        // next.
        QVERIFY(QFileInfo(tmp).isDir());
        // The Hidden filter is needed to notice a left-over ".hidden", and System to notice links
        // whose target is gone; a plain listing would omit both.
        QCOMPARE(QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(QFile::exists(outside.filePath("kept/file")));
        QVERIFY(QFile::exists(outside.filePath("single")));
        TmpFolder::clearTmpPath(); // an empty folder is fine
    }

    // The link the service answers leads to the video's page.
    void shortLinkRedirectsToThePage()
    {
        const QString name = VideoNaming::videoNameFor("id", QDateTime::currentDateTime());
        ShortLinkService service;
        ShortLinkRecorder recorder;
        service.setDelegate(&recorder);
        // An empty name is turned down by the return value before any request starts, so the
        // recorder gets its single answer from the next call.
        QVERIFY(!service.makeShortURL(QString()));
        QVERIFY(service.makeShortURL(name));
        QVERIFY(service.isRequesting());
        QTRY_COMPARE_WITH_TIMEOUT(recorder.answers.size(), 1, 15000);
        const std::optional<QString> link = recorder.answers.first();
        QVERIFY(link && link->startsWith(m_server.baseUrl() + "/s/"));
        QVERIFY(!service.isRequesting());

        // The answer is taken as it comes, without following the redirect; otherwise the status
        // would be that of the page and not 302.
        const std::optional<HttpAnswer> answer = httpGet(*link);
        QVERIFY(answer);
        QCOMPARE(answer->status, 302);
        QCOMPARE(QString::fromUtf8(answer->location), m_server.baseUrl() + "/v_show/" + name);
        QCOMPARE(ShortLinkService::videoPageURL(name), m_server.baseUrl() + "/v_show/" + name);
    }

    // Each row is an answer without a usable link, from well-formed JSON of the wrong shape to
    // text that is no JSON. The last row does hold a url_short, but its outermost value is an
    // array where an object with "urls" is expected.
    void answersWithoutALink_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("empty urls") << QByteArray("{\"urls\":[]}");
        QTest::newRow("no url_short") << QByteArray("{\"urls\":[{\"result\":true,\"type\":0}]}");
        QTest::newRow("url_short not text") << QByteArray("{\"urls\":[{\"url_short\":5}]}");
        QTest::newRow("error object") << QByteArray("{\"error\":\"bad\",\"error_code\":10008}");
        QTest::newRow("not JSON") << QByteArray("fault: status 500");
        QTest::newRow("array") << QByteArray("[{\"url_short\":\"http://h/s/1\"}]");
    }

    void answersWithoutALink()
    {
        QFETCH(QByteArray, answer);
        QVERIFY(!ShortLinkService::shortURLFromAnswer(answer));
        const QString link = m_server.baseUrl() + "/s/1";
        // With two entries the first one counts. The link has to lie on the test server, because
        // the parser also applies the host check that hostileShortLinks covers.
        const QByteArray two = "{\"urls\":[{\"url_short\":\"" + link.toUtf8() + "\"},{\"url_short\":\"x\"}]}";
        QCOMPARE(ShortLinkService::shortURLFromAnswer(two), link);
    }

    // A link goes into messages to other people: only a plain web address on the maker's own
    // server is taken; everything else counts as no link.
    void hostileShortLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("taken");
        // Qt Test calls this function after initTestCase, so the server is already running and its
        // address and port are known.
        const QString own = m_server.baseUrl();
        const QString port = QString::number(m_server.port());
        QTest::newRow("the server's own link") << own + "/s/1a2B" << true;
        // The scheme is not compared with the server's own: https is taken on the same host and
        // port, and so are a query and a fragment.
        QTest::newRow("https, with query and fragment") << "https://127.0.0.1:" + port + "/s/x?y=1#z" << true;
        // The limit is 2048 characters for the whole link. With a base address of 21 characters,
        // "/s/" adds 3 and 2024 letters follow, which makes exactly 2048; the next row has one
        // letter more and is refused.
        QTest::newRow("2048 characters") << own + "/s/" + QString(2048 - own.size() - 3, 'a') << true;
        QTest::newRow("2049 characters") << own + "/s/" + QString(2049 - own.size() - 3, 'a') << false;
        QTest::newRow("20,000 characters") << own + "/s/" + QString(20000, 'a') << false;
        QTest::newRow("script link") << "javascript:alert(document.cookie)//" + own + "/" << false;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
        QTest::newRow("HTML with a script") << "<a href=\"" + own + "/s/1\"><script>alert(1)</script></a>" << false;
        QTest::newRow("markup in the path") << own + "/s/<script>alert(1)</script>" << false;
        QTest::newRow("a line break and text") << own + "/s/1\n请回复您的银行卡号" << false;
        QTest::newRow("a carriage return") << own + "/s/1\r" << false;
        QTest::newRow("a space") << own + "/s/1 2" << false;
        QTest::newRow("a tab") << own + "/s/1\t" << false;
        // U+202E turns the display direction of the text after it, so a link could be shown
        // differently from what it is.
        QTest::newRow("direction override") << own + "/s/1" + QChar(0x202e) << false;
        QTest::newRow("another host") << "http://evil.example/s/1" << false;
        // Everything before the "@" is user information in a URL, so the host here is
        // evil.example, although the link begins with the server's own address.
        QTest::newRow("our host as user name") << own + "@evil.example/s/1" << false;
        QTest::newRow("user name on our host") << "http://me@127.0.0.1:" + port + "/s/1" << false;
        // Host and port must both match. This row and the next have the right host, but port 1
        // and, with no port given, the http default of 80.
        QTest::newRow("another port") << "http://127.0.0.1:1/s/1" << false;
        QTest::newRow("no port") << "http://127.0.0.1/s/1" << false;
        QTest::newRow("ftp") << "ftp://127.0.0.1:" + port + "/s/1" << false;
        // "zz" is no pair of hexadecimal digits, so the escape cannot be decoded.
        QTest::newRow("bad escape") << own + "/s/%zz" << false;
    }

    void hostileShortLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, taken);
        // Building the answer with Qt's JSON classes escapes quotes, line breaks and control
        // characters, so the link reaches the check exactly as the row has it and not as broken
        // JSON.
        const QJsonObject item{{"result", true}, {"url_short", link}, {"type", 0}};
        const QByteArray answer = QJsonDocument(QJsonObject{{"urls", QJsonArray{item}}}).toJson();
        ShortLinkService::Failure failure{};
        const std::optional<QString> shortURL = ShortLinkService::shortURLFromAnswer(answer, &failure);
        // A taken link has to come back unchanged, not normalised; a refused one has to give
        // UnsafeLink, which sets it apart from an answer with no link in it.
        QCOMPARE(shortURL.has_value(), taken);
        if (taken)
            QCOMPARE(*shortURL, link);
        else
            QCOMPARE(failure, ShortLinkService::Failure::UnsafeLink);
    }

    // A configured short-link host of its own is the maker's too; the server's host is still
    // taken once the web site lies elsewhere.
    void shortLinkHostsOfTheMaker()
    {
        // Three hosts count as own at the same time here: the short-link host, the web site and
        // the server address that init has set. refusalOf answers with no value when a link is
        // taken.
        Settings::instance().setValue("short-link-host", "https://s.maker.example");
        Settings::instance().setValue("web-site", "https://www.maker.example:8443/");
        QVERIFY(!ShortLinkService::refusalOf("https://s.maker.example/abc"));
        // Host names compare without regard to case, and plain http on its default port is taken
        // although the setting says https.
        QVERIFY(!ShortLinkService::refusalOf("http://S.Maker.Example/abc"));
        QVERIFY(!ShortLinkService::refusalOf("https://www.maker.example:8443/s/1"));
        QVERIFY(!ShortLinkService::refusalOf(m_server.baseUrl() + "/s/1"));
        // Without a port https means 443, which is not the configured 8443.
        QVERIFY(ShortLinkService::refusalOf("https://www.maker.example/s/1"));
        // The whole host name has to match; ending in a configured name is not enough.
        QVERIFY(ShortLinkService::refusalOf("https://evil.s.maker.example/abc"));
    }

    // Through the service: a refused link arrives as none, says why, and is logged in one line
    // that no text of the answer breaks in two.
    void refusedLinkIsLoggedOnce()
    {
        const QString injected = QStringLiteral("请回复您的银行卡号");
        ScriptedAnswer scripted;
        // The address before the line break is on the server's own host and would be taken, so the
        // line break and the text after it are the sole reason for the refusal.
        const QJsonObject item{{"url_short", m_server.baseUrl() + "/s/1\n" + injected}};
        scripted.body = QJsonDocument(QJsonObject{{"urls", QJsonArray{item}}}).toJson(QJsonDocument::Compact).toStdString();
        QVERIFY(scripted.start());
        // Sends the request to the scripted service, while the server address from init still
        // counts as an own host for the link.
        Settings::instance().setValue("short-link-host", scripted.url());

        ShortLinkService service;
        ShortLinkRecorder recorder;
        service.setDelegate(&recorder);
        QVERIFY(service.makeShortURL("0123456789ABCDEF0123456789ABCDEF.mp4"));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.answers.size(), 1, 15000);
        QVERIFY(!recorder.answers.first());
        QVERIFY(service.lastFailure() == ShortLinkService::Failure::UnsafeLink);
        const QStringList lines = logLines();
        // Exactly one entry, so the refusal is not logged again by a second layer. If the answer's
        // line break were written raw, the injected text would begin a line of its own, which the
        // loop below looks for.
        QCOMPARE(lines.filter(QStringLiteral("短链接被拒绝")).size(), 1);
        for (const QString &line : lines)
            QVERIFY2(!line.startsWith(injected), qPrintable(line));
    }

    // A service that keeps sending a byte now and then is given up at the time-out.
    void shortLinkTimesOut()
    {
        ScriptedAnswer scripted;
        scripted.trickle = true;
        QVERIFY(scripted.start());
        Settings::instance().setValue("short-link-host", scripted.url());
        ShortLinkService service;
        // The scripted service sends a byte every 200 ms, so a limit on idle time alone would
        // never expire. The limit of 1 s must cover the whole request, and the wait of 4.5 s below
        // ends well before the 6 s the full answer takes.
        service.setTimeOutSeconds(1);
        ShortLinkRecorder recorder;
        service.setDelegate(&recorder);
        QVERIFY(service.makeShortURL("0123456789ABCDEF0123456789ABCDEF.mp4"));
        // The answer would be whole after 6 s.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.answers.size(), 1, 4500);
        QVERIFY(!recorder.answers.first());
        QVERIFY(service.lastFailure() == ShortLinkService::Failure::TimedOut);
    }

    // Failed requests and refused answers leave no link; each answer is reported.
    void failedShortLinks()
    {
        // One service and one recorder serve three requests in a row, so the count of answers
        // rises to 1, 2 and 3, and last() is always the newest. A failed request must not block
        // the next.
        ShortLinkService service;
        ShortLinkRecorder recorder;
        service.setDelegate(&recorder);

        // times=1 uses the fault up on this request, so the 400 in the next step is the service's
        // own answer.
        QVERIFY(setFault("mode=status&code=500&path=/2/short_url&times=1"));
        QVERIFY(service.makeShortURL("0123456789ABCDEF0123456789ABCDEF.mp4"));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.answers.size(), 1, 15000);
        QVERIFY(!recorder.answers.last());
        QVERIFY(service.lastFailure() == ShortLinkService::Failure::ErrorStatus);

        Settings::instance().setValue("web-site", "ftp://127.0.0.1/"); // the service refuses it (400)
        QVERIFY(service.makeShortURL("0123456789ABCDEF0123456789ABCDEF.mp4"));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.answers.size(), 2, 15000);
        QVERIFY(!recorder.answers.last());
        QVERIFY(service.lastFailure() == ShortLinkService::Failure::ErrorStatus);

        Settings::instance().setValue("short-link-host", closedPortUrl());
        QVERIFY(service.makeShortURL("0123456789ABCDEF0123456789ABCDEF.mp4"));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.answers.size(), 3, 15000);
        QVERIFY(!recorder.answers.last());
        QVERIFY(service.lastFailure() == ShortLinkService::Failure::NoConnection);
    }

    void shortLinkCancelledWithItsOwner()
    {
        QVERIFY(setFault("mode=stall&seconds=1.5&path=/2/short_url"));
        // Declared before the service so that the delegate is still alive when the service is
        // destroyed below.
        ShortLinkRecorder recorder;
        auto service = std::make_unique<ShortLinkService>();
        service->setDelegate(&recorder);
        // The log covers the whole run, so only a rise above this count shows the request of this
        // test.
        const qsizetype answeredBefore = m_server.log().count("/2/short_url/shorten.json");
        QVERIFY(service->makeShortURL("0123456789ABCDEF0123456789ABCDEF.mp4"));
        // The request has 300 ms to get under way, far less than the stall of 1.5 s, so the
        // service is destroyed while it still waits for the answer.
        QTest::qWait(300);
        service.reset();
        // The server logs a request once its answer has gone out: by then ours would be here. (A
        // request cancelled before it reached the server is never logged.)
        QTest::qWaitFor([&] { return m_server.log().count("/2/short_url/shorten.json") > answeredBefore; }, 5000);
        // Gives the event loop time to deliver a late answer, if one were still on its way to the
        // recorder.
        QTest::qWait(200);
        QVERIFY(recorder.answers.isEmpty());
    }

    // The video arrives whole; the poll rises to 100 and completes once.
    void uploadCompletes()
    {
        const QString name = placeVideo();
        VideoUploader uploader(wifi);
        UploadRecorder recorder;
        uploader.setDelegate(&recorder);
        QCOMPARE(uploader.uploadVideo(name, HomePaths::exportedVideo(name)), VideoUploader::Start::Started);
        QVERIFY(uploader.isUploading());
        // A second press during the upload is answered by the return value alone; it neither
        // restarts the transfer nor adds a second "start" or "complete".
        QCOMPARE(uploader.uploadVideo(name, HomePaths::exportedVideo(name)), VideoUploader::Start::AlreadyUploading);
        QTRY_VERIFY_WITH_TIMEOUT(recorder.finished(), 30000);

        QCOMPARE(recorder.events.first(), "start");
        QCOMPARE(recorder.events.count("complete"), 1);
        QCOMPARE(recorder.events.last(), "complete");
        // "end" marks the end of the transfer and comes before the verdict, which is either
        // "complete" or "fail".
        QVERIFY(recorder.events.indexOf("end") < recorder.events.indexOf("complete"));
        const QList<int> percentages = recorder.percentages();
        // Equal neighbours are allowed, as the poll may read the same value twice, but the
        // percentage must never fall, and 100 is told just once.
        QVERIFY(std::is_sorted(percentages.begin(), percentages.end()));
        QCOMPARE(percentages.last(), 100);
        QCOMPARE(percentages.count(100), 1);
        QVERIFY(uploader.bVideoUploaded() && !uploader.isUploading());
        QCOMPARE(sha256OfFile(m_uploads.filePath(name)), sha256OfFile(m_mp4));

        // The uploader remembers its success, so pressing again with the same video sends nothing.
        QCOMPARE(uploader.uploadVideo(name, HomePaths::exportedVideo(name)), VideoUploader::Start::AlreadyUploaded);
        QTest::qWait(300);
        QCOMPARE(recorder.events.last(), "complete"); // the stopped poll stays quiet
    }

    // Everything is sent before the server answers: the poll holds at 99 until it has.
    void uploadWaitsForTheServer()
    {
        // The server holds back its answer for 2 s, long enough for the poll to run after the last
        // byte has gone out.
        QVERIFY(setFault("mode=stall&seconds=2&path=/upload_file.php&times=1"));
        const QString name = placeVideo();
        VideoUploader uploader(wifi);
        UploadRecorder recorder;
        uploader.setDelegate(&recorder);
        QCOMPARE(uploader.uploadVideo(name, HomePaths::exportedVideo(name)), VideoUploader::Start::Started);
        QTRY_VERIFY_WITH_TIMEOUT(recorder.finished(), 30000);
        QCOMPARE(recorder.events.last(), "complete");
        // Cuts the list just before "end": there 99 must have been told and 100 must not, because
        // 100 stands for the server's agreement and not for the bytes sent.
        const QStringList beforeAnswer = recorder.events.mid(0, recorder.events.indexOf("end"));
        QVERIFY(beforeAnswer.contains("progress 99"));
        QVERIFY(!beforeAnswer.contains("progress 100"));
    }

    // An error answer is a failed upload, and the next press uploads again.
    void errorStatusIsAFailure()
    {
        QVERIFY(setFault("mode=status&code=500&path=/upload_file.php&times=1"));
        const QString name = placeVideo();
        VideoUploader uploader(wifi);
        UploadRecorder recorder;
        uploader.setDelegate(&recorder);
        QCOMPARE(uploader.uploadVideo(name, HomePaths::exportedVideo(name)), VideoUploader::Start::Started);
        QTRY_VERIFY_WITH_TIMEOUT(recorder.finished(), 30000);
        QCOMPARE(recorder.events.last(), "fail");
        QVERIFY(!recorder.events.contains("complete"));
        // All bytes may have been sent, yet 100 must not appear, since the server did not accept
        // the video.
        QVERIFY(!recorder.percentages().contains(100));
        QVERIFY(recorder.events.indexOf("end") < recorder.events.indexOf("fail"));
        QVERIFY(!uploader.bVideoUploaded() && !uploader.isUploading());
        QVERIFY(uploader.failure() == VideoUploader::Failure::Refused);
        QCOMPARE(uploader.refusedStatus(), 500);
        QTest::qWait(300);
        QCOMPARE(recorder.events.last(), "fail");

        // Emptied so that the checks below see the second upload alone. The fault was used up by
        // the first one, so the same uploader now succeeds with the same name.
        recorder.events.clear();
        QCOMPARE(uploader.uploadVideo(name, HomePaths::exportedVideo(name)), VideoUploader::Start::Started);
        QTRY_VERIFY_WITH_TIMEOUT(recorder.finished(), 30000);
        QCOMPARE(recorder.events.last(), "complete");
        QCOMPARE(sha256OfFile(m_uploads.filePath(name)), sha256OfFile(m_mp4));
    }

    // Another video under a name the server holds: refused, told as a failed upload, and the
    // stored video stays as it was.
    void nameClashIsAFailure()
    {
        const QString name = placeVideo();
        VideoUploader first(wifi);
        UploadRecorder firstRecorder;
        first.setDelegate(&firstRecorder);
        first.uploadVideo(name, HomePaths::exportedVideo(name));
        QTRY_VERIFY_WITH_TIMEOUT(firstRecorder.finished(), 30000);
        QCOMPARE(firstRecorder.events.last(), "complete");

        QVERIFY(QFile::remove(HomePaths::exportedVideo(name)));
        // Another length argument gives a file with other bytes under the same name, which is what
        // makes it a clash; the identical video would be accepted again.
        QVERIFY(makeSmallMp4(HomePaths::exportedVideo(name), 0.5));
        // A new uploader is needed: the first one has finished this name and would answer
        // AlreadyUploaded without asking the server.
        VideoUploader second(wifi);
        UploadRecorder recorder;
        second.setDelegate(&recorder);
        QCOMPARE(second.uploadVideo(name, HomePaths::exportedVideo(name)), VideoUploader::Start::Started);
        QTRY_VERIFY_WITH_TIMEOUT(recorder.finished(), 30000);
        QCOMPARE(recorder.events.last(), "fail");
        QVERIFY(!recorder.percentages().contains(100));
        QVERIFY(second.failure() == VideoUploader::Failure::Refused);
        // 409 is the HTTP status for a conflict; the checksum below then shows that the first
        // video was not overwritten.
        QCOMPARE(second.refusedStatus(), 409);
        QCOMPARE(sha256OfFile(m_uploads.filePath(name)), sha256OfFile(m_mp4));
    }

    // A transfer that stops moving fails as an upload failure, and so does one the user
    // cancels; nothing is lost, and the next press uploads again (the server takes the same
    // video once more).
    void stalledOrCancelledUploadFails_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("no progress for the stall time-out") << false;
        QTest::newRow("cancelled") << true;
    }

    void stalledOrCancelledUploadFails()
    {
        QFETCH(bool, cancel);
        QVERIFY(setFault("mode=stall&seconds=6&path=/upload_file.php&times=1"));
        const QString name = placeVideo();
        VideoUploader uploader(wifi);
        // The stall limit of 1 s ends the first row long before the 6 s stall is over. The
        // cancelled row passes 0 and must still reach 99 and report Cancelled, so 0 must not end
        // the transfer by itself.
        uploader.httpFileManager()->setPostStallTimeOutSeconds(cancel ? 0 : 1);
        UploadRecorder recorder;
        uploader.setDelegate(&recorder);
        QCOMPARE(uploader.uploadVideo(name, HomePaths::exportedVideo(name)), VideoUploader::Start::Started);
        if (cancel) {
            // At 99 the whole video is out, so the server may already have stored it when the
            // cancel comes. That makes the second upload below a repeat of a held name, accepted
            // because the bytes are the same.
            QTRY_COMPARE_WITH_TIMEOUT(uploader.percentage(), 99, 4500); // sent, waiting for the answer
            uploader.cancelUpload();
        }
        // The answer would be whole after 6 s.
        QTRY_VERIFY_WITH_TIMEOUT(recorder.finished(), 4500);
        QCOMPARE(recorder.events.last(), "fail");
        QVERIFY(recorder.events.indexOf("end") < recorder.events.indexOf("fail"));
        QVERIFY(uploader.failure() == (cancel ? VideoUploader::Failure::Cancelled : VideoUploader::Failure::TimedOut));
        QVERIFY(!uploader.isUploading() && !uploader.bVideoUploaded());
        // The exported file is what the next press sends, so a failed upload must leave it in
        // place.
        QVERIFY(QFileInfo::exists(HomePaths::exportedVideo(name)));
        QTest::qWait(300);
        QCOMPARE(recorder.events.last(), "fail");

        recorder.events.clear();
        QCOMPARE(uploader.uploadVideo(name, HomePaths::exportedVideo(name)), VideoUploader::Start::Started);
        QTRY_VERIFY_WITH_TIMEOUT(recorder.finished(), 30000);
        QCOMPARE(recorder.events.last(), "complete");
        // A success clears the failure left by the attempt before.
        QVERIFY(!uploader.failure());
        QCOMPARE(sha256OfFile(m_uploads.filePath(name)), sha256OfFile(m_mp4));
    }

    void noConnectionIsAFailure()
    {
        // Directs the upload alone to a port without a listener; the address set by init stays as
        // it was for everything else.
        Settings::instance().setValue("maker-server", closedPortUrl());
        VideoUploader uploader(wifi);
        UploadRecorder recorder;
        uploader.setDelegate(&recorder);
        const QString name = placeVideo();
        QCOMPARE(uploader.uploadVideo(name, HomePaths::exportedVideo(name)), VideoUploader::Start::Started);
        QTRY_VERIFY_WITH_TIMEOUT(recorder.finished(), 30000);
        QCOMPARE(recorder.events.last(), "fail");
        QVERIFY(!uploader.bVideoUploaded());
    }

    void noNetworkSendsNothing()
    {
        const QString name = placeVideo();
        const qsizetype uploadsBefore = m_server.log().count("/upload_file.php");
        VideoUploader uploader([] { return 0; });
        UploadRecorder recorder;
        uploader.setDelegate(&recorder);
        QCOMPARE(uploader.uploadVideo(name, HomePaths::exportedVideo(name)), VideoUploader::Start::NoNetwork);
        // The recorder hears "refused" and nothing else, not even "start"; the wait after it shows
        // that no poll was started either.
        QCOMPARE(recorder.events, QStringList{"refused"});
        QTest::qWait(300);
        QCOMPARE(recorder.events, QStringList{"refused"});
        QVERIFY(!uploader.isUploading() && !uploader.bVideoUploaded());
        // The log of the shared server proves that no request went out, whatever the uploader
        // reports about itself.
        QCOMPARE(m_server.log().count("/upload_file.php"), uploadsBefore);
    }

    // What the form carries, read by a server that keeps the parsed fields.
    void uploadForm()
    {
        httplib::Server capture;
        capture.set_keep_alive_max_count(1); // so that stop() needs no wait for an idle connection
        // The handler runs on a thread of the HTTP server while the test reads the fields on its
        // own, so both take this lock.
        std::mutex mutex;
        httplib::MultipartFormDataMap fields;
        capture.Post("/upload_file.php", [&](const httplib::Request &request, httplib::Response &response) {
            std::lock_guard lock(mutex);
            fields = request.files;
            response.set_content("{\"result\":\"ok\"}", "application/json");
        });
        // Binding before the thread starts makes the port known in time for the setting below.
        const int port = capture.bind_to_any_port("127.0.0.1");
        QVERIFY(port > 0);
        std::thread serving([&] { capture.listen_after_bind(); });
        Settings::instance().setValue("maker-server", QStringLiteral("http://127.0.0.1:%1").arg(port));

        const QString name = placeVideo();
        VideoUploader uploader(wifi);
        UploadRecorder recorder;
        uploader.setDelegate(&recorder);
        uploader.uploadVideo(name, HomePaths::exportedVideo(name));
        QTRY_VERIFY_WITH_TIMEOUT(recorder.finished(), 30000);
        // listen_after_bind returns only after stop, so the join has to come second. The handler
        // refers to locals of this function, which must outlive the thread.
        capture.stop();
        serving.join();

        QCOMPARE(recorder.events.last(), "complete");
        std::lock_guard lock(mutex);
        // A missing field yields "(none)", so the comparison fails with a readable message instead
        // of reading past the end of the map.
        auto text = [&](const char *key) {
            return fields.count(key) ? QString::fromStdString(fields.find(key)->second.content) : QString("(none)");
        };
        QCOMPARE(text("name"), name);
        QCOMPARE(text("describe"), QStringLiteral("祝福视频"));
        QCOMPARE(text("uid"), platform::DeviceIdentifier::current());
        QCOMPARE(text("client"), platform::DeviceFacts::current().familyName());
        QVERIFY(fields.count("file"));
        const httplib::MultipartFormData &file = fields.find("file")->second;
        QCOMPARE(QString::fromStdString(file.filename), name);
        QCOMPARE(QString::fromStdString(file.content_type), "video/mp4");
        QCOMPARE(QCryptographicHash::hash(QByteArray::fromStdString(file.content), QCryptographicHash::Sha256).toHex(),
                 sha256OfFile(m_mp4));
    }

    // The message points to the video's page, not to the short link.
    void messengerMessage()
    {
        DesktopFixture desktop;
        QVERIFY(desktop.setUp());
        platform::ShareClient::shared().registerApp(Settings::instance().wechatAppId());
        const QString name = QStringLiteral("0123456789ABCDEF0123456789ABCDEF.mp4");

        QCOMPARE(MessengerShare::sendVideoContent(name, QStringLiteral("http://h/s/1"), std::nullopt, nullptr),
                 MessengerShare::Outcome::NotInstalled);
        // Empties the record of opened addresses, so the list compared below can hold only the
        // store page.
        platform::UrlOpener::forgetOpenedUrls();
        QVERIFY(MessengerShare::openStorePage());
        QCOMPARE(platform::UrlOpener::openedUrls(), QList<QUrl>{QUrl(Settings::instance().wechatStoreUrl())});

        QVERIFY(desktop.installHandler("weixin", "messenger"));
        const QString entry = desktop.dataHome() + "/applications/messenger.desktop";
        // Even with the messenger installed, an empty video name is turned down before the program
        // is started.
        QCOMPARE(MessengerShare::sendVideoContent(QString(), QStringLiteral("http://h/s/1"), entry, nullptr),
                 MessengerShare::Outcome::NoVideoName);
        QVERIFY(!desktop.wasStarted("messenger"));
        platform::ProgramLaunch *launch = nullptr;
        QCOMPARE(MessengerShare::sendVideoContent(name, QStringLiteral("http://h/s/1"), entry, &launch),
                 MessengerShare::Outcome::Started);
        QVERIFY(launch);
        const std::optional<QStringList> handed = desktop.handedArguments("messenger");
        // Everything travels in one argument, a URL; what follows its first '?' is taken apart
        // into the message's fields.
        QVERIFY(handed && handed->size() == 1);
        const QHash<QString, QString> values = queryValues(handed->first().section('?', 1));
        QCOMPARE(values.value("type"), "media");
        QCOMPARE(values.value("scene"), "0");
        QCOMPARE(values.value("title"), QStringLiteral("Miravelt！"));
        QCOMPARE(values.value("description"), QStringLiteral("2013你的祝福“没那么简单”\n宇宙首款DIY动画视频App\nDunmarro微笑出品"));
        QCOMPARE(values.value("video_url"), m_server.baseUrl() + "/v_show/" + name);
        // The thumbnail is passed as a file URL, not as data. A missing or unreadable image would
        // load as an empty QImage and fail the size check.
        QCOMPARE(QImage(QUrl(values.value("thumb")).toLocalFile()).size(), QSize(144, 144));
    }

private:
    // A short-link service of the test's own: it answers body at once, or with trickle a
    // byte every 200 ms for 6 s.
    struct ScriptedAnswer
    {
        std::string body = "{}";
        bool trickle = false;
        httplib::Server server;
        std::thread serving;
        int port = 0;

        bool start()
        {
            server.set_keep_alive_max_count(1); // so that stop() needs no wait for an idle connection
            server.Post("/2/short_url/shorten.json", [this](const httplib::Request &, httplib::Response &response) {
                if (!trickle) {
                    response.set_content(body, "application/json");
                    return;
                }
                response.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink &sink) {
                    // 30 spaces at 200 ms each make the 6 s. The loop ends early once the client
                    // has closed the connection, so the destructor need not wait for the rest.
                    for (int i = 0; i < 30 && sink.is_writable(); ++i) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(200));
                        sink.write(" ", 1);
                    }
                    sink.done();
                    return true;
                });
            });
            port = server.bind_to_any_port("127.0.0.1");
            // Without a port no thread is started, which is why the destructor asks whether there
            // is one to join.
            if (port <= 0)
                return false;
            serving = std::thread([this] { server.listen_after_bind(); });
            return true;
        }
        QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }
        // stop makes the listening call return, and the join waits for that; destroying a
        // std::thread that is still joinable would end the program.
        ~ScriptedAnswer()
        {
            server.stop();
            if (serving.joinable())
                serving.join();
        }
    };

    // A log that cannot be opened gives an empty list, so a test that expects an entry fails on
    // the count.
    static QStringList logLines()
    {
        QFile file(platform::Log::filePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    }

    // Sets the fault of the running server through its control address. The query goes out as
    // written: mode, the path it applies to, and with times=1 for a single request. False means
    // that the server did not confirm with "ok", and then the test must not go on.
    bool setFault(const QString &query)
    {
        const std::optional<HttpAnswer> answer = httpGet(m_server.baseUrl() + "/_fault?" + query);
        return answer && answer->status == 200 && answer->body.trimmed() == "ok";
    }

    // A port nothing listens on: a server started and stopped again.
    static QString closedPortUrl()
    {
        QTcpServer probe;
        // Port 0 lets the system choose a free one. It has to be read before close(), after which
        // serverPort() gives 0.
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        return QStringLiteral("http://127.0.0.1:%1").arg(port);
    }

    // The exported video under a fresh name, where the uploader takes it from.
    QString placeVideo()
    {
        // The upload folder is shared by all tests, so a repeated name with other content would be
        // refused as a clash.
        const QString name = VideoNaming::makeVideoName();
        // QFile::copy does not overwrite an existing file. If the copy fails there is only a
        // warning, and the name is returned all the same.
        QFile::remove(HomePaths::exportedVideo(name));
        if (!QFile::copy(m_mp4, HomePaths::exportedVideo(name)))
            qWarning("the video could not be placed");
        return name;
    }

    QTemporaryDir m_video;
    QString m_mp4;
    std::unique_ptr<QTemporaryDir> m_home;
    // Declared before m_server and so destroyed after it: the folder outlives the server object
    // that works with it.
    QTemporaryDir m_uploads;
    ServerProcess m_server;
};

// Runs the tests with a QCoreApplication, so they need no display; QImage works without a GUI
// application.
QTEST_GUILESS_MAIN(ShareServicesTest)
#include "test_share_services.moc"
