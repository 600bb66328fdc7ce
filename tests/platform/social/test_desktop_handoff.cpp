// The hand-overs to the desktop's programs: finding the program registered for a URL scheme
// and starting it, the text-message routes (a paired phone through kdeconnect-cli, else the
// sms: program) and the messenger's share request. Real programs (small scripts) in a private
// XDG desktop record what they were handed. Nothing here may wait for those programs: every
// answer comes later, through the event loop.

#include "platform/social/support_DesktopFixture.h"
#include "support/ThreadIo.h"

#include "platform/foundation/HomeDirectory.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/social/DesktopRoutes.h"
#include "platform/social/MailHandOver.h"
#include "platform/social/ProgramLaunch.h"
#include "platform/social/SchemeHandler.h"
#include "platform/social/ShareClient.h"
#include "platform/social/TextMessageSender.h"
#include "platform/social/WebHandOver.h"

#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QUrlQuery>
#include <QScopeGuard>
#include <QtTest>

using platform::DesktopRoutes;
using platform::ProgramLaunch;
using platform::SchemeHandler;
using platform::ShareClient;
using platform::TextMessageSender;

namespace {
// The values of a query as a form encodes them ("+" is not a space there: formEscape never writes one).
QHash<QString, QString> queryValues(const QString &query)
{
    QHash<QString, QString> values;
    for (const QString &pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const QString name = pair.section(QLatin1Char('='), 0, 0);
        const QString value = pair.section(QLatin1Char('='), 1);
        values.insert(QUrl::fromPercentEncoding(name.toLatin1()), QUrl::fromPercentEncoding(value.toLatin1()));
    }
    return values;
}

// Runs the event loop until done() holds, at most timeoutMs.
template <typename Done> bool spinUntil(Done done, int timeoutMs = 15000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// How a launch ended: "opened", "failed: …", or "" when it has not reported.
struct LaunchOutcome
{
    QString outcome;
    int reports = 0;
    void follow(ProgramLaunch *launch)
    {
        QObject::connect(launch, &ProgramLaunch::opened, [this] { outcome = QStringLiteral("opened"), ++reports; });
        QObject::connect(launch, &ProgramLaunch::failed, [this](const QString &why) {
            outcome = QStringLiteral("failed: ") + why, ++reports;
        });
    }
};
} // namespace

class DesktopHandoffTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Besides making new folders, this repoints PATH and the XDG variables, so look-ups and
        // started programs see this desktop instead of the machine's own.
        QVERIFY(m_desktop.setUp());
        QVERIFY(m_home.isValid());
        platform::HomeDirectory::setPath(m_home.path());
    }

    void cleanup() { platform::HomeDirectory::setPath(QString()); }

    void schemeLookUp()
    {
        QCOMPARE(lookUp("sms"), std::optional<QString>());
        QVERIFY(m_desktop.registerMissingHandler("sms", "gone"));
        QCOMPARE(lookUp("sms"), std::optional<QString>());

        QVERIFY(m_desktop.installHandler("sms", "texter"));
        const QString texter = m_desktop.dataHome() + "/applications/texter.desktop";
        QCOMPARE(lookUp("sms"), texter);
        QCOMPARE(lookUp("SMS"), texter);
        QCOMPARE(lookUp("weixin"), std::optional<QString>());
        for (const char *bad : {"", "s ms", "../sms", "sms;rm"})
            QVERIFY2(!lookUp(QString::fromLatin1(bad)), bad);
    }

    // What a launch reports: a program that takes the hand-over (and gets the URL as one
    // argument of its own: what a shell would expand reaches it as text), one that is still
    // running after the watch, one that gives up at once, one that is not there.
    void launches_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("takes it") << "ok" << "opened";
        QTest::newRow("still running") << "running" << "opened";
        QTest::newRow("gives up") << "fails" << "failed";
        QTest::newRow("program missing") << "missing" << "failed";
        QTest::newRow("no entry") << "no entry" << "failed";
    }

    void launches()
    {
        QFETCH(QString, kind);
        QFETCH(QString, outcome);
        if (kind == "ok")
            QVERIFY(m_desktop.installHandler("sms", "texter"));
        else if (kind == "running")
            QVERIFY(m_desktop.installHandler("sms", "texter", 0, 30));
        else if (kind == "fails")
            QVERIFY(m_desktop.installHandler("sms", "texter", 3));
        else if (kind == "missing")
            QVERIFY(m_desktop.installHandlerWithoutProgram("sms", "texter"));
        const QString entry = kind == "no entry" ? m_desktop.root() + "/none.desktop"
                                                 : m_desktop.dataHome() + "/applications/texter.desktop";
        const QString url = QStringLiteral("sms:10086?body=$(touch %1/pwned);`id` \"a b\" 'c'").arg(m_desktop.root());
        LaunchOutcome seen;
        seen.follow(SchemeHandler::launch(entry, url));
        QCOMPARE(seen.reports, 0); // never from within the call
        QVERIFY(spinUntil([&] { return seen.reports > 0; }));
        QVERIFY2(seen.outcome.startsWith(outcome), qPrintable(seen.outcome));
        QCoreApplication::processEvents();
        QCOMPARE(seen.reports, 1);
        if (kind == "ok" || kind == "running" || kind == "fails")
            QCOMPARE(m_desktop.handedArguments("texter"), QStringList{url});
        QVERIFY(!QFile::exists(m_desktop.root() + "/pwned"));
    }

    void textRoutes_data()
    {
        QTest::addColumn<QStringList>("devices");
        QTest::addColumn<bool>("smsHandler");
        QTest::addColumn<int>("route");
        QTest::addColumn<QString>("device");
        // Both routes are open and two devices are listed: the phone wins over the sms program,
        // and the first id listed is the one used.
        QTest::newRow("paired phone first") << QStringList{"a1b2c3d4e5f60789", "ffff"} << true
                                            << int(TextMessageSender::Route::PairedPhone) << "a1b2c3d4e5f60789";
        QTest::newRow("phone only") << QStringList{"phone_2"} << false << int(TextMessageSender::Route::PairedPhone)
                                    << "phone_2";
        QTest::newRow("no phone: sms program") << QStringList{} << true << int(TextMessageSender::Route::SmsHandler)
                                               << "";
        QTest::newRow("nothing") << QStringList{} << false << int(TextMessageSender::Route::None) << "";
    }

    void textRoutes()
    {
        QFETCH(QStringList, devices);
        QFETCH(bool, smsHandler);
        QFETCH(int, route);
        QFETCH(QString, device);
        QVERIFY(m_desktop.installKdeConnect(devices));
        if (smsHandler)
            QVERIFY(m_desktop.installHandler("sms", "texter"));
        const std::optional<TextMessageSender::Choice> choice = textRoute();
        QVERIFY(choice);
        QCOMPARE(int(choice->route), route);
        QCOMPARE(choice->device, device);
    }

    // The routes are looked up once and kept; a hand-over that failed forgets one, and the
    // next look-up finds what the desktop has now. The look-ups run while the caller goes on.
    void routesAreKeptUntilForgotten()
    {
        QVERIFY(m_desktop.installSlowXdgMime(1.0));
        QVERIFY(m_desktop.installHandler("weixin", "messenger"));
        DesktopRoutes routes;
        QElapsedTimer call;
        call.start();
        routes.lookUp();
        QVERIFY2(call.elapsed() < 500, qPrintable(QString::number(call.elapsed()))); // xdg-mime takes a second
        QVERIFY(!routes.knowsHandler("weixin"));
        QVERIFY(spinUntil([&] { return routes.knowsHandler("weixin"); }));
        const QString first = m_desktop.dataHome() + "/applications/messenger.desktop";
        QCOMPARE(routes.handler("weixin"), first);

        QVERIFY(m_desktop.installHandler("weixin", "other"));
        routes.lookUp();
        QCOMPARE(routes.handler("weixin"), first); // kept, not asked again

        routes.forgetHandler("weixin");
        QVERIFY(!routes.knowsHandler("weixin"));
        QVERIFY(spinUntil([&] { return routes.knowsHandler("weixin"); }));
        QCOMPARE(routes.handler("weixin"), m_desktop.dataHome() + "/applications/other.desktop");
    }

    void recipients_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("number"); // "" for refused
        QTest::newRow("plain") << "13800138000" << "13800138000";
        // Spaces and hyphens are dropped while the leading plus is kept; the next row does the
        // same for brackets and dots.
        QTest::newRow("spaced") << " +86 138-0013-8000 " << "+8613800138000";
        QTest::newRow("brackets") << "(010) 1234.5678" << "01012345678";
        QTest::newRow("letters") << "1380013800a" << "";
        // The number ends up on a command line, so text that looks like an option is refused
        // rather than stripped down to something usable.
        QTest::newRow("option-like") << "--device=x" << "";
        // A plus is accepted only at the front.
        QTest::newRow("plus inside") << "138+0013" << "";
        // Two digits are refused, while the five of 10086 are accepted in the sending tests.
        QTest::newRow("too short") << "12" << "";
        QTest::newRow("empty") << "" << "";
    }

    void recipients()
    {
        QFETCH(QString, typed);
        QFETCH(QString, number);
        QCOMPARE(TextMessageSender::normalizedRecipient(typed).value_or(QString()), number);
    }

    void sendThroughPairedPhone()
    {
        QVERIFY(m_desktop.installKdeConnect({"dev1"}));
        QVERIFY(m_desktop.installHandler("sms", "texter")); // not used: the phone comes first
        // The leading hyphen, quotes, $HOME and line break would each be altered or misread if the
        // body passed through a shell or were split; it must arrive as one argument.
        const QString body = QStringLiteral("-新年快乐 \"万事如意\" $HOME\nhttp://127.0.0.1:1/s/q0O");
        const std::optional<TextMessageSender::Result> result = send("+86 138 0013 8000", body);
        QCOMPARE(result, TextMessageSender::Result::Sent);
        QCOMPARE(m_desktop.handedArguments("kdeconnect-cli"),
                 (QStringList{"--send-sms", body, "--destination", "+8613800138000", "-d", "dev1"}));
        // wasStarted() does not wait, which is enough here because the send has already reported
        // its result.
        QVERIFY(!m_desktop.wasStarted("texter"));
    }

    void failuresAreReported()
    {
        QVERIFY(m_desktop.installKdeConnect({"dev1"}, 1));
        QCOMPARE(send("10086", "x"), TextMessageSender::Result::Failed);
        QVERIFY(m_desktop.wasStarted("kdeconnect-cli"));

        m_desktop.forget("kdeconnect-cli");
        QCOMPARE(send("not a number", "x"), TextMessageSender::Result::Failed);
        QVERIFY(!m_desktop.wasStarted("kdeconnect-cli"));

        // A phone that never answers: the send gives up.
        QVERIFY(m_desktop.installKdeConnect({"dev1"}, 0, 5));
        const std::optional<TextMessageSender::Choice> phone = textRoute();
        QVERIFY(phone);
        TextMessageSender slow;
        slow.setSendTimeoutMs(300);
        std::optional<TextMessageSender::Result> result;
        slow.send(*phone, "10086", "x", [&](TextMessageSender::Result r, const QString &) { result = r; });
        QVERIFY(spinUntil([&] { return result.has_value(); }));
        QCOMPARE(*result, TextMessageSender::Result::Failed);
        QVERIFY(!slow.isSending());

        QVERIFY(m_desktop.installKdeConnect({}));
        QCOMPARE(send("10086", "x"), TextMessageSender::Result::Failed); // no route at all

        // An sms: program that gives up at once.
        QVERIFY(m_desktop.installHandler("sms", "texter", 1));
        QCOMPARE(send("10086", "x"), TextMessageSender::Result::Failed);
    }

    void sendThroughSmsProgram()
    {
        QVERIFY(m_desktop.installKdeConnect({}));
        QVERIFY(m_desktop.installHandler("sms", "texter"));
        // The "&", "%", "?" and line break all have to be escaped in the URL; a bare "&", for one,
        // would cut the body short when the query is split.
        const QString body = QStringLiteral("新年快乐 & 100% ?\nhttp://127.0.0.1:1/s/q0O");
        QCOMPARE(send("10086", body), TextMessageSender::Result::Sent);
        const std::optional<QStringList> handed = m_desktop.handedArguments("texter");
        QVERIFY(handed && handed->size() == 1);
        const QString url = handed->first();
        // The recipient stands in front of the query, and the body is its first value.
        QVERIFY2(url.startsWith("sms:10086?body="), qPrintable(url));
        QCOMPARE(queryValues(url.section(QLatin1Char('?'), 1)).value("body"), body);
    }

    // xdg-email gets the subject and the body as arguments of their own, in UTF-8.
    void mailHandOver()
    {
        QVERIFY(m_desktop.installProgram("xdg-email"));
        const QString subject = QStringLiteral("送你一段祝福视频（新年主题）");
        const QString body = QStringLiteral("新年快乐 $(id)\nhttp://127.0.0.1:1/s/q0O");
        LaunchOutcome seen;
        seen.follow(platform::MailHandOver::compose(subject, body));
        QVERIFY(spinUntil([&] { return seen.reports > 0; }));
        QCOMPARE(seen.outcome, QStringLiteral("opened"));
        QCOMPARE(m_desktop.handedArguments("xdg-email"), (QStringList{"--utf8", "--subject", subject, "--body", body}));
    }

    // A web page goes to xdg-open as one argument; it is opened when xdg-open ends with 0, and
    // not when it ends with an error (3: no browser found; 4: the program it handed the page to
    // failed), is not there, or the address is not a whole one. Without a desktop it is only
    // recorded. Every whole address asked for is recorded.
    void webHandOver_data()
    {
        QTest::addColumn<QString>("xdgOpen");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("outcome");
        const QString page = QStringLiteral("https://example.com/新 页?q=$(id)&x='y'");
        QTest::newRow("a browser takes it") << "ok" << page << "opened";
        QTest::newRow("no browser") << "fails" << page << "failed: no browser";
        QTest::newRow("the browser fails") << "opener fails" << page << "failed: opener failed";
        QTest::newRow("no xdg-open") << "missing" << page << "failed: no browser";
        QTest::newRow("no desktop") << "no desktop" << page << "opened";
        QTest::newRow("not a whole address") << "ok" << QStringLiteral("-x") << "failed: no browser";
    }
    void webHandOver()
    {
        QFETCH(QString, xdgOpen);
        QFETCH(QString, address);
        QFETCH(QString, outcome);
        if (xdgOpen == "missing")
            qputenv("PATH", QFile::encodeName(m_desktop.bin())); // the machine's own xdg-open out of reach
        else
            QVERIFY(m_desktop.installProgram("xdg-open", xdgOpen == "fails" ? 3 : xdgOpen == "opener fails" ? 4 : 0));
        if (xdgOpen == "no desktop")
            qputenv("MIRAVELT_NO_DESKTOP", "1");
        const auto restore = qScopeGuard([] { qunsetenv("MIRAVELT_NO_DESKTOP"); });
        platform::UrlOpener::forgetOpenedUrls();
        const QUrl url(address);
        LaunchOutcome seen;
        ProgramLaunch *launch = platform::WebHandOver::open(url);
        seen.follow(launch);
        QString failure;
        QObject::connect(launch, &ProgramLaunch::failed, [&failure, launch] {
            failure = platform::WebHandOver::failureOf(*launch) == platform::WebHandOver::Failure::OpenerFailed
                          ? QStringLiteral("failed: opener failed")
                          : QStringLiteral("failed: no browser");
        });
        QCOMPARE(seen.reports, 0); // never from within the call
        QVERIFY(spinUntil([&] { return seen.reports > 0; }));
        QCOMPARE(seen.outcome == "opened" ? seen.outcome : failure, outcome);
        const bool whole = !url.isRelative();
        QCOMPARE(platform::UrlOpener::openedUrls(), whole ? QList<QUrl>{url} : QList<QUrl>{});
        if (whole && (xdgOpen == "ok" || xdgOpen == "fails" || xdgOpen == "opener fails"))
            QCOMPARE(m_desktop.handedArguments("xdg-open"), QStringList{url.toString(QUrl::FullyEncoded)});
        else
            QVERIFY(!m_desktop.wasStarted("xdg-open"));
    }

    void messengerRequest()
    {
        ShareClient &client = ShareClient::shared();
        QVERIFY(client.registerApp("wx5d3c9e1a7b20f486"));
        platform::SendMessageRequest request;
        request.message.title = QStringLiteral("Miravelt！");
        request.message.description = QStringLiteral("第一行\n第二行 & = ?");
        // Noise, which PNG cannot squeeze: the thumbnail's bytes stand out from whatever else
        // the main thread reads or writes meanwhile.
        QImage picture(144, 144, QImage::Format_ARGB32_Premultiplied);
        QRandomGenerator noise(144);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(noise.bounded(256), noise.bounded(256), noise.bounded(256)));
        request.message.thumbImageFile = m_home.filePath("Icon144.png");
        QVERIFY(picture.save(request.message.thumbImageFile));
        const qint64 pictureBytes = QFileInfo(request.message.thumbImageFile).size();
        request.message.mediaObject = platform::VideoObject{"http://127.0.0.1:1/v_show/ABC.mp4"};

        QVERIFY(m_desktop.installHandler("weixin", "messenger"));
        const std::optional<QString> entry = lookUp(ShareClient::messengerScheme());
        QVERIFY(entry);
        LaunchOutcome seen;
        const ThreadIo before = ThreadIo::mainThread();
        seen.follow(client.sendReq(request, *entry));
        QVERIFY(spinUntil([&] { return seen.reports > 0; }));
        const ThreadIo after = ThreadIo::mainThread();
        QCOMPARE(seen.outcome, QStringLiteral("opened"));
        // The picture is read and the thumbnail written off the main thread.
        if (before.known()) {
            QVERIFY2(after.read - before.read < pictureBytes / 2, qPrintable(QString::number(after.read - before.read)));
            QVERIFY2(after.written - before.written < pictureBytes / 2,
                     qPrintable(QString::number(after.written - before.written)));
        }
        const std::optional<QStringList> handed = m_desktop.handedArguments("messenger");
        QVERIFY(handed && handed->size() == 1);
        const QString url = handed->first();
        QVERIFY2(url.startsWith("weixin://app/wx5d3c9e1a7b20f486/sendreq/?"), qPrintable(url));
        const QHash<QString, QString> values = queryValues(url.section(QLatin1Char('?'), 1));
        QCOMPARE(values.value("scene"), "0");
        QCOMPARE(values.value("type"), "media");
        QCOMPARE(values.value("title"), request.message.title);
        QCOMPARE(values.value("description"), request.message.description);
        QCOMPARE(values.value("video_url"), request.message.mediaObject->videoUrl);
        const QUrl thumb(values.value("thumb"));
        QVERIFY(thumb.isLocalFile());
        QVERIFY(thumb.toLocalFile().startsWith(m_home.path() + "/Library/Caches/"));
        QCOMPARE(QImage(thumb.toLocalFile()).convertToFormat(QImage::Format_ARGB32_Premultiplied), picture);

        // A picture that cannot be read still hands the message over, without a thumbnail.
        m_desktop.forget("messenger");
        request.message.thumbImageFile = m_home.filePath("gone.png");
        LaunchOutcome without;
        without.follow(client.sendReq(request, *entry));
        QVERIFY(spinUntil([&] { return without.reports > 0; }));
        QCOMPARE(without.outcome, QStringLiteral("opened"));
        const std::optional<QStringList> plain = m_desktop.handedArguments("messenger");
        QVERIFY(plain && plain->size() == 1);
        QVERIFY(!queryValues(plain->first().section(QLatin1Char('?'), 1)).contains("thumb"));
        QCOMPARE(queryValues(plain->first().section(QLatin1Char('?'), 1)).value("video_url"),
                 request.message.mediaObject->videoUrl);

        client.registerApp(QString());
        QVERIFY(!client.sendReq(request, *entry));
    }

private:
    // The entry SchemeHandler finds for the scheme (waiting here, in the test, for its answer).
    std::optional<QString> lookUp(const QString &scheme)
    {
        QObject context;
        int answers = 0;
        std::optional<QString> found;
        SchemeHandler::lookUpDefaultEntry(scheme, &context, [&](const std::optional<QString> &entry) {
            found = entry;
            ++answers;
        });
        if (answers != 0) // never inside the call
            return QStringLiteral("answered within the call");
        spinUntil([&] { return answers > 0; });
        QCoreApplication::processEvents();
        return answers == 1 ? found : QStringLiteral("%1 answers").arg(answers);
    }

    std::optional<TextMessageSender::Choice> textRoute()
    {
        DesktopRoutes routes;
        bool known = false;
        routes.whenTextRouteKnown(&routes, [&] { known = true; });
        if (!spinUntil([&] { return known; }))
            return std::nullopt;
        return routes.textRoute();
    }

    std::optional<TextMessageSender::Result> send(const QString &recipient, const QString &body)
    {
        const std::optional<TextMessageSender::Choice> route = textRoute();
        if (!route)
            return std::nullopt;
        TextMessageSender sender;
        std::optional<TextMessageSender::Result> result;
        int calls = 0;
        sender.send(*route, recipient, body, [&](TextMessageSender::Result r, const QString &) {
            result = r;
            ++calls;
        });
        if (result) // never inside send()
            return std::nullopt;
        spinUntil([&] { return result.has_value(); });
        QCoreApplication::processEvents();
        return calls == 1 ? result : std::nullopt;
    }

    // Saves the environment when constructed and restores it when destroyed; in between, each
    // init() replaces its folders.
    DesktopFixture m_desktop;
    // One home folder for the whole run, unlike the desktop, so files cached by one test remain
    // for the next.
    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(DesktopHandoffTest)
#include "test_desktop_handoff.moc"
