// The hand-overs to the desktop's programs: finding the program registered for a URL scheme
// and starting it, the text-message routes (a paired phone through kdeconnect-cli, else the
// sms: program) and the messenger's share request. Real programs (small scripts) in a private
// XDG desktop record what they were handed.

#include "platform/social/support_DesktopFixture.h"

#include "platform/foundation/HomeDirectory.h"
#include "platform/social/SchemeHandler.h"
#include "platform/social/ShareClient.h"
#include "platform/social/TextMessageSender.h"

#include <QFileInfo>
#include <QImage>
#include <QUrlQuery>
#include <QtTest>

using platform::SchemeHandler;
using platform::ShareClient;
using platform::TextMessageSender;

namespace {
// The values of a query as a form encodes them ("+" is not a space there: formEscape never writes one).
QHash<QString, QString> queryValues(const QString &query)
{
    // Splitting comes before decoding, so an escaped %26 or %3D inside a value cannot be taken for
    // a separator. A repeated name keeps its last value.
    QHash<QString, QString> values;
    for (const QString &pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const QString name = pair.section(QLatin1Char('='), 0, 0);
        // Takes everything after the first "=", so "a=b=c" gives the name "a" and the value "b=c".
        const QString value = pair.section(QLatin1Char('='), 1);
        values.insert(QUrl::fromPercentEncoding(name.toLatin1()), QUrl::fromPercentEncoding(value.toLatin1()));
    }
    return values;
}
} // namespace

// Checks both ends of a hand-over: the result the caller gets and the arguments the started
// program recorded. init() gives each test a fresh desktop, so a test begins without handlers and
// installs just the programs it needs. The order of installing matters within a test, since
// several first check the behaviour without a program.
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
        QVERIFY(!SchemeHandler::defaultEntryFor("sms"));
        // A default that names an absent desktop entry has to count as no handler at all.
        QVERIFY(m_desktop.registerMissingHandler("sms", "gone"));
        QVERIFY(!SchemeHandler::defaultEntryFor("sms"));

        // Replaces the "gone" default for the same scheme, so the look-up now has an entry file to
        // find.
        QVERIFY(m_desktop.installHandler("sms", "texter"));
        QCOMPARE(SchemeHandler::defaultEntryFor("sms"), m_desktop.dataHome() + "/applications/texter.desktop");
        // The scheme is matched without regard to case.
        QCOMPARE(SchemeHandler::defaultEntryFor("SMS"), m_desktop.dataHome() + "/applications/texter.desktop");
        QVERIFY(!SchemeHandler::defaultEntryFor("weixin"));
        // Texts that are no URL scheme, being empty or holding a space, slashes or a semicolon,
        // must find nothing.
        for (const char *bad : {"", "s ms", "../sms", "sms;rm"})
            QVERIFY2(!SchemeHandler::defaultEntryFor(QString::fromLatin1(bad)), bad);
    }

    // The URL is one argument of its own: what a shell would expand reaches the program as text.
    void launchHandsTheUrlOver()
    {
        QVERIFY(m_desktop.installHandler("sms", "texter"));
        const QString entry = *SchemeHandler::defaultEntryFor("sms");
        // If a shell expanded this, the touch command would leave a file named pwned in the
        // fixture's root, which is checked below.
        const QString url = QStringLiteral("sms:10086?body=$(touch %1/pwned);`id` \"a b\" 'c'").arg(m_desktop.root());
        QString error;
        QVERIFY2(SchemeHandler::launch(entry, url, &error), qPrintable(error));
        // Waits for the script's record, so the check for the file comes after the program has
        // run.
        QCOMPARE(m_desktop.handedArguments("texter"), QStringList{url});
        QVERIFY(!QFile::exists(m_desktop.root() + "/pwned"));

        QVERIFY(!SchemeHandler::launch(m_desktop.root() + "/none.desktop", url, &error));
        QVERIFY(!error.isEmpty());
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
        const TextMessageSender::Choice choice = TextMessageSender::choose();
        QCOMPARE(int(choice.route), route);
        QCOMPARE(choice.device, device);
        // canSendText() has to agree with choose(): true exactly when some route was found.
        QCOMPARE(TextMessageSender::canSendText(), route != int(TextMessageSender::Route::None));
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

        // Removes the earlier record; otherwise the check after the next send would find that one.
        m_desktop.forget("kdeconnect-cli");
        // The recipient is refused before any program is started.
        QCOMPARE(send("not a number", "x"), TextMessageSender::Result::Failed);
        QVERIFY(!m_desktop.wasStarted("kdeconnect-cli"));

        // A phone that never answers: the send gives up.
        QVERIFY(m_desktop.installKdeConnect({"dev1"}, 0, 5));
        // Uses its own sender instead of the send() helper, because the time-out has to be set on
        // the object first.
        TextMessageSender slow;
        slow.setSendTimeoutMs(300);
        std::optional<TextMessageSender::Result> result;
        slow.send("10086", "x", [&](TextMessageSender::Result r, const QString &) { result = r; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 15000);
        QCOMPARE(*result, TextMessageSender::Result::Failed);
        // Giving up must also leave the sender idle, not just report the failure.
        QVERIFY(!slow.isSending());

        QVERIFY(m_desktop.installKdeConnect({}));
        QCOMPARE(send("10086", "x"), TextMessageSender::Result::Failed); // no route at all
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

    void messengerRequest()
    {
        ShareClient &client = ShareClient::shared();
        QVERIFY(client.registerApp("wx5d3c9e1a7b20f486"));
        platform::SendMessageRequest request;
        request.message.title = QStringLiteral("Miravelt！");
        request.message.description = QStringLiteral("第一行\n第二行 & = ?");
        request.message.thumbImage = QImage(144, 144, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has uninitialised pixels; filling it gives the comparison at the end a
        // defined picture.
        request.message.thumbImage.fill(QColor(200, 30, 40));
        request.message.mediaObject = platform::VideoObject{"http://127.0.0.1:1/v_show/ABC.mp4"};

        // The app is registered but no program handles the weixin scheme yet, so the client must
        // report itself as not installed and refuse the request.
        QVERIFY(!client.isInstalled());
        QVERIFY(!client.sendReq(request));

        QVERIFY(m_desktop.installHandler("weixin", "messenger"));
        QVERIFY(client.isInstalled() && client.supportsShareApi());
        QVERIFY(client.sendReq(request));
        // The whole request travels as a single URL argument, which the checks below take apart
        // again.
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
        // The picture is not in the URL itself: the request carries a file URL, and the file lies
        // under the temporary home set in init().
        const QUrl thumb(values.value("thumb"));
        QVERIFY(thumb.isLocalFile());
        QVERIFY(thumb.toLocalFile().startsWith(m_home.path() + "/Library/Caches/"));
        // QImage comparison also looks at the pixel format, and a loaded file may use another one,
        // hence the conversion. The pixels must match exactly, so the picture has to be stored
        // without loss.
        QCOMPARE(QImage(thumb.toLocalFile()).convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 request.message.thumbImage);

        // The messenger is still installed, so this refusal can only come from the registration.
        // The client is a shared object that outlives the test, so the id would otherwise stay
        // set.
        client.registerApp(QString());
        QVERIFY(!client.sendReq(request));
    }

private:
    // Sends one text and waits for its outcome. It returns a value only if the callback ran
    // exactly once and after send() had returned; an early, repeated or missing callback gives
    // nullopt, which fails the caller's comparison.
    std::optional<TextMessageSender::Result> send(const QString &recipient, const QString &body)
    {
        TextMessageSender sender;
        std::optional<TextMessageSender::Result> result;
        int calls = 0;
        // The callback writes to locals by reference, which works because the sender does not
        // outlive this function.
        sender.send(recipient, body, [&](TextMessageSender::Result r, const QString &) {
            result = r;
            ++calls;
        });
        if (result) // never inside send()
            return std::nullopt;
        QElapsedTimer clock;
        clock.start();
        while (!result && clock.elapsed() < 15000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // One more pass of the event loop gives a wrongly repeated callback the chance to be
        // counted.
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
