// One greeting's share, end to end against the real miravelt-server on 127.0.0.1: the push
// document's blessing stored by the version check, the video named, its short link, the
// exported MP4 uploaded, the link leading to the video's page, and the text message that the
// composer sheet hands to the paired phone.

#include "support_share.h"

#include "platform/social/support_DesktopFixture.h"
#include "server/support_ServerProcess.h"

#include "app/shared/HomePaths.h"
#include "notices/CheckVersionController.h"
#include "platform/foundation/HomeDirectory.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/MessageComposeViewController.h"
#include "platform/ui/Window.h"
#include "share/BlessingMessage.h"
#include "share/VideoNaming.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QtTest>

using platform::HomeDirectory;
using platform::Settings;
using namespace platform::ui;

namespace {
// Serves as both the presenting screen and the composer's delegate, so each result code lands in a
// list that the test can wait on.
struct Presenter : Screen, MessageComposeDelegate
{
    QList<int> results;
    void messageComposeViewController(MessageComposeViewController *controller, int result) override
    {
        results.append(result);
        // The composer is taken down here, from the delegate call, after its result has been
        // recorded.
        controller->dismissScreen(true);
    }
};
} // namespace

// The fixture is built once in initTestCase(), and a failed check there keeps shareOneGreeting()
// from running.
class ShareChainTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid() && m_uploads.isValid());
        // The path changes before the defaults are reloaded, so that the reload happens with the
        // temporary home in place.
        HomeDirectory::setPath(m_home.path());
        platform::UserDefaults::standard().reload();
        QDir().mkpath(HomeDirectory::libraryCaches());
        // The server gets m_uploads as its upload directory, which lets the test later read the
        // received file straight from disk.
        QVERIFY(m_server.start({"--uploads", m_uploads.path()}));
        // The address is taken from the server only after start() has succeeded.
        Settings::instance().setServer(m_server.baseUrl());
        QVERIFY(m_desktop.setUp());
        QVERIFY(m_desktop.installKdeConnect({"phone1"}));
    }

    void cleanupTestCase()
    {
        Settings::instance().reset();
        HomeDirectory::setPath(QString());
        platform::UserDefaults::standard().reload();
    }

    void shareOneGreeting()
    {
        // The blessing arrives with the push document.
        CheckVersionController versionCheck;
        versionCheck.checkVersion();
        // Waiting this way keeps the event loop running, which the fetch needs in order to finish.
        QTRY_VERIFY_WITH_TIMEOUT(!versionCheck.isFetching(), 15000);
        const std::optional<QString> blessing = BlessingMessage::getBlessingMsg();
        // A second, independent fetch of the same document gives the expected text, so the stored
        // blessing is compared with what the server really serves.
        const std::optional<HttpAnswer> push = httpGet(CheckVersionController::pushDocumentUrl().toString());
        QVERIFY(blessing && push);
        QCOMPARE(*blessing, QJsonDocument::fromJson(push->body).object().value("BLESSING_MSG").toString());

        // Name and short link, as the share screen asks for them when it opens.
        const QString name = VideoNaming::makeVideoName();
        ShortLinkService shortLinks;
        ShortLinkRecorder links;
        shortLinks.setDelegate(&links);
        // The request is only started here. Its answer may arrive during the upload wait below,
        // and the recorder keeps it until it is looked at.
        QVERIFY(shortLinks.makeShortURL(name));

        // The export, then the upload.
        QVERIFY(makeSmallMp4(HomePaths::exportedVideo(name), 2.0));
        VideoUploader uploader([] { return 2; });
        UploadRecorder upload;
        uploader.setDelegate(&upload);
        QCOMPARE(uploader.uploadVideo(name, HomePaths::exportedVideo(name)), VideoUploader::Start::Started);
        // finished() is also true after "fail", so a failed upload ends the wait at once and the
        // next line reports it instead of a time-out.
        QTRY_VERIFY_WITH_TIMEOUT(upload.finished(), 30000);
        QCOMPARE(upload.events.last(), "complete");
        QCOMPARE(sha256OfFile(m_uploads.filePath(name)), sha256OfFile(HomePaths::exportedVideo(name)));

        QTRY_COMPARE_WITH_TIMEOUT(links.answers.size(), 1, 15000);
        const std::optional<QString> shareVideoURL = links.answers.first();
        // An answer can arrive without a URL, so having one entry in the list is not enough.
        QVERIFY(shareVideoURL);
        const std::optional<HttpAnswer> redirect = httpGet(*shareVideoURL);
        // httpGet() does not follow redirects, which is why the 302 and its location can be
        // checked here and the page fetched separately.
        QVERIFY(redirect && redirect->status == 302);
        QCOMPARE(QString::fromUtf8(redirect->location), ShortLinkService::videoPageURL(name));
        const std::optional<HttpAnswer> page = httpGet(QString::fromUtf8(redirect->location));
        QVERIFY(page && page->status == 200);
        QVERIFY(page->body.contains(name.toLatin1()));

        // The text message goes to the paired phone.
        Window window(QSize(320, 480));
        auto *presenter = new Presenter;
        window.setRootViewController(presenter);
        window.makeKeyAndVisible();
        auto *composer = new MessageComposeViewController;
        composer->setMessageComposeDelegate(presenter);
        // "phone1" is the same id that initTestCase() gave to installKdeConnect().
        composer->setTextRoute({platform::TextMessageSender::Route::PairedPhone, "kdeconnect-cli", "phone1", {}});
        composer->setBody(BlessingMessage::smsBody(*blessing, *shareVideoURL));
        presenter->presentScreen(composer, true);
        // The field is found by its object name, so renaming it in the composer breaks this step.
        QTest::keyClicks(composer->findChild<QLineEdit *>("recipientField"), "13800138000");
        composer->send();
        QTRY_COMPARE_WITH_TIMEOUT(presenter->results, QList<int>{MessageComposeViewController::Sent}, 15000);
        const std::optional<QStringList> handed = m_desktop.handedArguments("kdeconnect-cli");
        // The size is checked before at(0) and at(1) are read; the other four arguments are not
        // compared.
        QVERIFY(handed && handed->size() == 6);
        QCOMPARE(handed->at(0), "--send-sms");
        QCOMPARE(handed->at(1), *blessing + "\n" + *shareVideoURL);
    }

private:
    // Members are destroyed in reverse order, so the server object goes before the directories it
    // was using are removed.
    QTemporaryDir m_home;
    QTemporaryDir m_uploads;
    ServerProcess m_server;
    DesktopFixture m_desktop;
};

QTEST_MAIN(ShareChainTest)
#include "test_share_chain.moc"
