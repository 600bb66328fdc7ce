// The share screen on its own, as the composer's next step opens it: final pictures and a
// real CAF voice in the greeting, the real reference server on 127.0.0.1, and small handler
// programs registered on a private desktop for the text messages and the messenger.

#include "support/QuickExitTestMain.h"
#include "support_MainThreadBeat.h"
#include "support_share.h"

#include "platform/foundation/support_LogLines.h"
#include "platform/social/support_DesktopFixture.h"
#include "render/support_media.h"
#include "server/support_ServerProcess.h"

#include "app/Greeting.h"
#include "app/SoundEffects.h"
#include "app/ThemeLibrary.h"
#include "app/shared/HomePaths.h"
#include "launcher/wiring/GreetingScreenFactory.h"
#include "platform/foundation/DeviceFacts.h"
#include "platform/foundation/HomeDirectory.h"
#include "platform/foundation/InterfaceLanguage.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/social/DesktopRoutes.h"
#include "platform/social/ShareClient.h"
#include "platform/ui/InteractionEvents.h"
#include "platform/ui/MessageComposeViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressAlertView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/QrCodeView.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "platform/ui/script/ScreenCheck.h"
#include "platform/ui/script/ScreenshotRecorder.h"
#include "platform/ui/script/ScriptRunner.h"
#include "render/RenderSession.h"
#include "share/ShareTexts.h"
#include "share/ShortLinkService.h"
#include "share/screens/EmailChannel.h"
#include "share/screens/QrCodeViewController.h"
#include "share/screens/RenderOverlay.h"
#include "share/screens/ShareChannelGrid.h"
#include "share/screens/ShareViewController.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QProcess>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrlQuery>
#include <QScopeGuard>
#include <QtTest>

#include <cmath>
#include <memory>

using platform::HomeDirectory;
using platform::Settings;
using platform::ui::AlertView;
using platform::ui::ProgressHUD;

namespace {

// init() writes this into version.plist, and the text message is later expected to begin with it.
const QString kBlessing = QStringLiteral("新年快乐，万事如意！");

// Satisfies the screen's need for a sound player while playing nothing.
class SilentSounds : public SoundEffects
{
public:
    void playBackgroundSoundEffect(const QString &) override {}
};

// What the overlay showed, in order: its mode, label and progress at every change.
struct OverlayStep
{
    ProgressHUD::Mode mode;
    QString label;
    float progress;
};

// Reads a number that the probe reports as a JSON string, such as a duration of "10.000000". A
// missing key gives 0.
double number(const QJsonObject &object, const char *key) { return object.value(QLatin1String(key)).toString().toDouble(); }

// Accepts the text as either message or title, and is false while no alert is up, so it can be
// polled with QTRY_VERIFY.
bool alertShows(const QString &text)
{
    AlertView *alert = AlertView::visibleAlert();
    return alert && (alert->message() == text || alert->title() == text);
}

// Presses by title, so a changed button order does not matter. A failing QVERIFY here marks the
// test as failed but returns from this helper alone; the calling test runs on.
void pressAlert(const QString &title)
{
    AlertView *alert = AlertView::visibleAlert();
    QVERIFY(alert);
    const int index = int(alert->buttonTitles().indexOf(title));
    QVERIFY2(index >= 0, qPrintable(alert->buttonTitles().join(',')));
    alert->pressButton(index);
}

// What zbar reads in a picture: one line per symbol found.
QStringList decodedSymbols(const QImage &picture, const QString &folder)
{
    const QString path = folder + QStringLiteral("/decode.png");
    if (!picture.save(path))
        return {QStringLiteral("(not saved)")};
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    if (!zbar.waitForFinished(30000))
        return {QStringLiteral("(zbarimg did not finish)")};
    return QString::fromUtf8(zbar.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Does nothing unless MIRAVELT_SHOTS names a directory, so ordinary runs write no pictures.
void saveShot(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("MIRAVELT_SHOTS");
    if (dir.isEmpty() || !widget)
        return;
    QDir().mkpath(dir);
    widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

class ShareScreenTest : public QObject
{
    Q_OBJECT

    // The window with a navigation stack as the app has it: main menu, composer, share screen.
    struct Stack
    {
        // Owns the window; the plain pointers below refer to screens placed in it and are valid no
        // longer than it is.
        std::unique_ptr<platform::ui::Window> window;
        platform::ui::NavigationController *navigation = nullptr;
        platform::ui::Screen *menu = nullptr;
        platform::ui::Screen *composer = nullptr;
        // Turns null by itself when the screen is deleted.
        QPointer<ShareViewController> share;
        QList<OverlayStep> overlay;
    };

private slots:
    void initTestCase()
    {
        QVERIFY(m_uploads.isValid());
        QVERIFY(m_server.start({"--uploads", m_uploads.path()}));
        QVERIFY(m_desktop.setUp());
    }

    void init()
    {
        // Each test, and each data row, gets its own home, so no exported video, album or voice
        // file carries over from the one before. The former directory is removed by this
        // assignment, and the path is set anew right after it.
        m_home = std::make_unique<QTemporaryDir>();
        HomeDirectory::setPath(m_home->path());
        platform::UserDefaults::standard().reload();
        QDir().mkpath(HomeDirectory::libraryCaches());
        // Drops what the previous test changed, such as the render pace or the probe host. The
        // values below must therefore follow it.
        Settings::instance().reset();
        Settings::instance().setServer(m_server.baseUrl());
        Settings::instance().setValue("album", m_home->filePath("album"));
        Settings::instance().setValue("render-pace", "fast");
        platform::DeviceFacts::current().setModelName("phone");
        // Stands where a version check would leave its result, so the blessing is known without
        // running one.
        QVERIFY(platform::PropertyList::writeToFile(HomeDirectory::libraryCaches() + "/version.plist",
                                                    QVariantMap{{"VERSION", 1}, {"BLESSING_MSG", kBlessing}}));
        // Repeated for each test because some of them change the desktop: failuresAreTold() takes
        // away the paired phone and the messenger.
        QVERIFY(m_desktop.setUp());
        QVERIFY(m_desktop.installKdeConnect({"phone1"}));
        QVERIFY(m_desktop.installHandler("weixin", "messenger"));
        // The list of opened addresses is process-wide; clearing it lets a test expect an exact
        // count.
        platform::UrlOpener::forgetOpenedUrls();
        platform::ShareClient::shared().registerApp(Settings::instance().wechatAppId());
    }

    void cleanup()
    {
        // Replacing the stack destroys the window with its screens before anything else is torn
        // down. Objects handed to deleteLater() would otherwise wait for an event loop, so the
        // next line deletes them now.
        m_stack = Stack();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        while (AlertView *alert = AlertView::visibleAlert())
            alert->dismiss();
        // Ignoring touches is a process-wide state; left on, it would make the clicks of the
        // following tests do nothing.
        QVERIFY(!platform::ui::InteractionEvents::isIgnoring());
    }

    void cleanupTestCase()
    {
        Settings::instance().reset();
        HomeDirectory::setPath(QString());
        platform::UserDefaults::standard().reload();
    }

    // From a 10 s voice the screen exports the greeting video, saves it to the album, uploads
    // it at the first press of SMS and then opens the text-message sheet by itself with the
    // blessing and the short link; the messenger gets the video's page.
    void tenSecondGreetingIsMadeSavedUploadedAndShared()
    {
        const LogLines log;
        const QList<QImage> pictures = testmedia::distinctPictures(7);
        QVERIFY(testmedia::writeCafVoice(HomePaths::voiceFile(), 10.0));
        ShareViewController *share = open(pictures);
        QVERIFY(share);
        const QString name = m_greeting.finalVideoName;
        QVERIFY(VideoNamingLooksRight(name));

        QTRY_VERIFY_WITH_TIMEOUT(share->renderResult().has_value(), 90000);
        QCOMPARE(int(share->renderResult()->outcome), int(ExportResult::Outcome::Saved));
        QTRY_VERIFY(alertShows(QStringLiteral("视频已保存到相册。")));
        QCOMPARE(AlertView::visibleAlert()->size(), QSize(240, 140));
        pressAlert("确定");
        QTRY_VERIFY_WITH_TIMEOUT(!share->HUD()->isShowing(), 10000);
        // The overlay followed the work and ended on the check mark.
        QVERIFY(!m_stack.overlay.isEmpty());
        QCOMPARE(m_stack.overlay.last().mode, ProgressHUD::Mode::CustomView);
        QCOMPARE(m_stack.overlay.last().label, RenderOverlay::doneText());

        const QString exportPath = share->renderResult()->exportPath;
        QCOMPARE(exportPath, HomeDirectory::libraryCaches() + "/" + name);
        QVERIFY(QFile::exists(m_home->filePath("album/" + name)));
        const QJsonObject info = testmedia::probe(exportPath);
        const QJsonObject format = info.value("format").toObject();
        const QJsonObject video = testmedia::firstStream(info, "video");
        const QJsonObject audio = testmedia::firstStream(info, "audio");
        QCOMPARE(video.value("codec_name").toString(), QStringLiteral("h264"));
        QCOMPARE(video.value("width").toInt(), 320);
        QCOMPARE(video.value("height").toInt(), 480);
        QCOMPARE(video.value("avg_frame_rate").toString(), QStringLiteral("30/1"));
        QCOMPARE(audio.value("codec_name").toString(), QStringLiteral("aac"));
        QVERIFY2(std::abs(number(format, "duration") - 10.0) <= 1.0 / 30, qPrintable(format.value("duration").toString()));
        QCOMPARE(format.value("tags").toObject().value("major_brand").toString(), QStringLiteral("qt  "));
        const QStringList boxes = testmedia::topLevelBoxes(exportPath);
        QVERIFY2(boxes.indexOf("moov") >= 0 && boxes.indexOf("moov") < boxes.indexOf("mdat"), qPrintable(boxes.join(' ')));
        const QList<QImage> frames = testmedia::decodeFrames(exportPath);
        QCOMPARE(frames.size(), 300);
        for (int k = 0; k < frames.size(); ++k) {
            const double t = k / 30.0;
            const int expected = int(std::floor(t / 0.2 + 1e-9)) % int(pictures.size());
            double difference = 0;
            const int shown = testmedia::closestPicture(frames.at(k), pictures, &difference);
            QVERIFY2(shown == expected && difference < 8.0,
                     qPrintable(QStringLiteral("frame %1 shows picture %2, expected %3").arg(k).arg(shown).arg(expected)));
        }

        // The first press uploads; touches wait until the transfer is over.
        QCOMPARE(share->bVideoUploaded(), false);
        QTest::mouseClick(share->channelButton(ShareViewController::SMS), Qt::LeftButton);
        QVERIFY(platform::ui::InteractionEvents::isIgnoring());
        QTest::mouseClick(share->channelButton(ShareViewController::WeiXin), Qt::LeftButton);
        QCOMPARE(share->nShareType, qint32(ShareViewController::SMS));
        QVERIFY(share->alertViewWithProgressbar()->isShowing());
        QCOMPARE(share->alertViewWithProgressbar()->title(), ShareTexts::uploadAlertTitle());
        QTRY_VERIFY_WITH_TIMEOUT(share->messageComposeViewPicker() != nullptr, 30000);
        QVERIFY(share->bVideoUploaded());
        QCOMPARE(share->alertViewWithProgressbar()->percentage(), 100);
        QVERIFY(!platform::ui::InteractionEvents::isIgnoring());
        QTRY_VERIFY(!share->alertViewWithProgressbar()->isShowing());
        QCOMPARE(sha256OfFile(m_uploads.filePath(name)), sha256OfFile(exportPath));
        QVERIFY(listsAreEmpty());

        // The sheet holds the blessing, a line break and the short link, which leads to the page.
        QVERIFY(m_greeting.shareVideoURL);
        const QString body = share->messageComposeViewPicker()->body();
        QCOMPARE(body, kBlessing + "\n" + *m_greeting.shareVideoURL);
        const std::optional<HttpAnswer> redirect = httpGet(*m_greeting.shareVideoURL);
        QVERIFY(redirect && redirect->status == 302);
        QCOMPARE(QString::fromUtf8(redirect->location), ShortLinkService::videoPageURL(name));
        saveShot(m_stack.window.get(), "share-sms-sheet");
        // What a demo prints at its end.
        QCOMPARE(share->albumFilePath(), m_home->filePath("album/" + name));
        QCOMPARE(share->shortLink(), m_greeting.shareVideoURL);
        for (const QString &line : {"share: album file = " + share->albumFilePath(),
                                    "share: short link = " + *m_greeting.shareVideoURL,
                                    "share: video page = " + ShortLinkService::videoPageURL(name)})
            QVERIFY2(log.contains(line), qPrintable(line));

        auto *composer = share->messageComposeViewPicker();
        QTest::keyClicks(composer->findChild<QLineEdit *>("recipientField"), "13800138000");
        composer->send();
        const std::optional<QStringList> handed = m_desktop.handedArguments("kdeconnect-cli");
        QVERIFY(handed && handed->size() >= 2);
        QCOMPARE(handed->at(0), QStringLiteral("--send-sms"));
        QCOMPARE(handed->at(1), kBlessing + "\n" + *m_greeting.shareVideoURL);
        QTRY_VERIFY_WITH_TIMEOUT(alertShows(ShareTexts::smsSent()), 15000);
        pressAlert("确定");
        QTRY_VERIFY(share->messageComposeViewPicker() == nullptr);

        // Already uploaded: the messenger gets the long page address at once.
        QTest::mouseClick(share->channelButton(ShareViewController::WeiXin), Qt::LeftButton);
        const std::optional<QStringList> messenger = m_desktop.handedArguments("messenger");
        QVERIFY(messenger && messenger->size() == 1);
        const QUrl request(messenger->first());
        QCOMPARE(request.scheme(), QStringLiteral("weixin"));
        QCOMPARE(QUrlQuery(request).queryItemValue("video_url", QUrl::FullyDecoded), ShortLinkService::videoPageURL(name));
        QCOMPARE(share->nShareType, qint32(ShareViewController::WeiXin));
    }

    // Whichever way the user leaves, the screen is released and empties the five lists;
    // back returns to the composer, restart to the main menu. A short link still asked for
    // is cancelled with it.
    void leavingEmptiesTheGreeting_data()
    {
        // The first column is the button's object name, used with findChild(); the second chooses
        // which screen of the stack must be on top afterwards.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("arrivesAt");
        QTest::newRow("back") << "backBtn" << "composer";
        QTest::newRow("restart") << "reStartBtn" << "menu";
    }

    void leavingEmptiesTheGreeting()
    {
        QFETCH(QString, button);
        QFETCH(QString, arrivesAt);
        QVERIFY(testmedia::writeCafVoice(HomePaths::voiceFile(), 1.0));
        QPointer<ShareViewController> share = open(testmedia::distinctPictures(3));
        QTRY_VERIFY_WITH_TIMEOUT(share->renderResult().has_value(), 30000);
        QTRY_VERIFY(alertShows(QStringLiteral("视频已保存到相册。")));
        pressAlert("确定");
        QTRY_VERIFY_WITH_TIMEOUT(!share->HUD()->isShowing(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_greeting.shareVideoURL.has_value(), 10000);
        // The other lists as the composer leaves them.
        m_greeting.headPictures->append(QImage(4, 4, QImage::Format_ARGB32_Premultiplied));
        m_greeting.framePictures->append(QImage(4, 4, QImage::Format_ARGB32_Premultiplied));
        m_greeting.accessoryPictures->append(QImage(4, 4, QImage::Format_ARGB32_Premultiplied));
        m_greeting.headFramePictures->append(QImage(4, 4, QImage::Format_ARGB32_Premultiplied));
        // An unanswered short-link request at the moment of leaving.
        QVERIFY(setFault("mode=stall&seconds=1.5&path=/2/short_url/"));
        m_greeting.shareVideoURL = QStringLiteral("http://example.invalid/s/kept");
        share->makeShortURL();

        QTest::mouseClick(share->findChild<QPushButton *>(button), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(share.isNull());
        QCOMPARE(m_stack.navigation->topViewController(), arrivesAt == "menu" ? m_stack.menu : m_stack.composer);
        QVERIFY(listsAreEmpty());
        // The stalled answer never reaches the greeting.
        QTest::qWait(2000);
        QCOMPARE(m_greeting.shareVideoURL, std::optional<QString>(QStringLiteral("http://example.invalid/s/kept")));
        QVERIFY(setFault("mode=off&path=/2/short_url/"));
        QVERIFY(!m_greeting.finalVideoName.isEmpty());
        QVERIFY(QFile::exists(HomeDirectory::libraryCaches() + "/" + m_greeting.finalVideoName));
    }

    // The paced render: the writer starts a second after the screen opens, under the overlay,
    // and has stopped before the overlay shows its check mark; the overlay makes one step of
    // 1 / fPlayerDuration per second, fPlayerDuration being the voice's length + 3.5 s.
    void pacedOverlayIsTimedByTheVoice()
    {
        Settings::instance().setValue("render-pace", "paced");
        QVERIFY(testmedia::writeCafVoice(HomePaths::voiceFile(), 1.5));
        QStringList order;
        ShareViewController *share = open(testmedia::distinctPictures(3));
        ProgressHUD *hud = share->HUD()->hud();
        QVERIFY(hud && share->HUD()->isShowing());
        QCOMPARE(hud->displayedState().labelText, RenderOverlay::loadingText());
        QVERIFY(!share->renderSession()->capture().isRecording());
        order << "overlay";
        connect(hud, &ProgressHUD::displayChanged, hud, [&order, hud] {
            if (hud->displayedState().mode == ProgressHUD::Mode::CustomView && !order.contains("check mark"))
                order << "check mark";
        });
        QTimer watch;
        bool recorded = false;
        connect(&watch, &QTimer::timeout, share, [&] {
            const bool recording = share->renderSession()->capture().isRecording();
            if (recording && !recorded)
                order << "writer started";
            if (!recording && recorded)
                order << "writer ended";
            recorded = recording;
        });
        watch.start(10);
        QCOMPARE(share->fPlayerDuration, 5.0f);

        QTRY_VERIFY_WITH_TIMEOUT(!share->HUD()->isShowing(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(share->renderResult().has_value(), 30000);
        watch.stop();
        QCOMPARE(order, QStringList({"overlay", "writer started", "writer ended", "check mark"}));

        QList<float> steps;
        for (const OverlayStep &step : m_stack.overlay)
            // The empty circle first, then one change per step.
            if (step.mode == ProgressHUD::Mode::Determinate && step.progress > 0 &&
                (steps.isEmpty() || steps.last() != step.progress))
                steps.append(step.progress);
        QList<float> expected;
        for (float p = 0.0f; p < 1.0f;)
            expected.append(p += 1.0f / 5.0f);
        QCOMPARE(steps, expected);
        QCOMPARE(m_stack.overlay.last().label, RenderOverlay::doneText());
        QCOMPARE(int(share->renderResult()->outcome), int(ExportResult::Outcome::Saved));
    }

    // What goes wrong is said: no pictures, a voice that cannot be read, no network, a refused upload (and a new upload at
    // the next press), no way to send text, no messenger.
    void failuresAreTold()
    {
        QVERIFY(testmedia::writeCafVoice(HomePaths::voiceFile(), 1.0));

        // No pictures: the video cannot be made, and the overlay ends without the check mark.
        {
            ShareViewController *share = open({});
            QTRY_VERIFY_WITH_TIMEOUT(share->renderResult().has_value(), 30000);
            QCOMPARE(int(share->renderResult()->outcome), int(ExportResult::Outcome::RecordingFailed));
            QTRY_VERIFY(alertShows(ShareViewController::noPicturesText()));
            pressAlert("确定");
            QTRY_VERIFY_WITH_TIMEOUT(!share->HUD()->isShowing(), 10000);
            for (const OverlayStep &step : m_stack.overlay)
                QVERIFY(step.mode != ProgressHUD::Mode::CustomView);
            cleanup();
        }

        // A voice file without a sound in it (none at all, or a header and not one frame): no
        // render is started, and the user hears why.
        for (const bool headerOnly : {false, true}) {
            if (headerOnly) {
                QVERIFY(testmedia::writeCafVoice(HomePaths::voiceFile(), 0.0));
            } else {
                QFile voice(HomePaths::voiceFile());
                QVERIFY(voice.open(QIODevice::WriteOnly));
                voice.write("not a sound file");
                voice.close();
            }
            ShareViewController *share = open(testmedia::distinctPictures(2));
            QTRY_VERIFY_WITH_TIMEOUT(share->renderResult().has_value(), 30000);
            QVERIFY(!share->renderResult()->savedToAlbum());
            QTRY_VERIFY(alertShows(ShareViewController::noVoiceText()));
            QVERIFY(m_stack.overlay.isEmpty()); // no render overlay at all
            pressAlert("确定");
            QVERIFY(share->albumFilePath().isEmpty());
            cleanup();
        }

        // A desktop without a paired phone, an sms: program or the messenger, as the screen
        // finds it when it loads.
        QVERIFY(m_desktop.setUp());
        QVERIFY(m_desktop.installKdeConnect({}));
        QVERIFY(testmedia::writeCafVoice(HomePaths::voiceFile(), 1.0));
        ShareViewController *share = open(testmedia::distinctPictures(2));
        QTRY_VERIFY_WITH_TIMEOUT(share->renderResult().has_value(), 30000);
        QTRY_VERIFY(alertShows(QStringLiteral("视频已保存到相册。")));
        pressAlert("确定");
        QTRY_VERIFY_WITH_TIMEOUT(!share->HUD()->isShowing(), 10000);

        // No network: nothing is sent.
        Settings::instance().setValue("probe-host", "");
        QTest::mouseClick(share->channelButton(ShareViewController::SinaWeibo), Qt::LeftButton);
        QVERIFY(alertShows(ShareTexts::noNetwork()));
        QVERIFY(!share->videoUploader()->isUploading() && !share->bVideoUploaded());
        pressAlert("确定");
        Settings::instance().setValue("probe-host", "127.0.0.1");

        // The server refuses the upload: the user hears of it and touches come back.
        QVERIFY(setFault("mode=status&code=500&path=/upload_file.php"));
        QTest::mouseClick(share->channelButton(ShareViewController::SinaWeibo), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(alertShows(ShareTexts::uploadFailed()), 30000);
        QVERIFY(!share->bVideoUploaded());
        QVERIFY(!share->alertViewWithProgressbar()->isShowing());
        QVERIFY(!platform::ui::InteractionEvents::isIgnoring());
        pressAlert("确定");
        QVERIFY(setFault("mode=off&path=/upload_file.php"));

        // No paired phone and no sms: program. The next press uploads again, then says so.
        QTest::mouseClick(share->channelButton(ShareViewController::SMS), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(alertShows(ShareTexts::smsUnsupported()), 30000);
        QVERIFY(share->bVideoUploaded());
        pressAlert("确定");

        // No messenger: its alert offers the store page.
        QTest::mouseClick(share->channelButton(ShareViewController::WeiXin), Qt::LeftButton);
        QTRY_VERIFY(alertShows(ShareTexts::messengerMissing()));
        QCOMPARE(AlertView::visibleAlert()->buttonTitles(), QStringList({"取消", "免费下载微信"}));
        pressAlert("免费下载微信");
        QCOMPARE(platform::UrlOpener::openedUrls().size(), 1);
        QCOMPARE(platform::UrlOpener::openedUrls().first().toString(), Settings::instance().wechatStoreUrl());

        // The store page with no browser to show it (xdg-open ends with 3): the user is told.
        QVERIFY(m_desktop.installProgram("xdg-open", 3));
        platform::UrlOpener::setHandsOverOffscreen(true);
        const auto restore = qScopeGuard([] { platform::UrlOpener::setHandsOverOffscreen(false); });
        QTest::mouseClick(share->channelButton(ShareViewController::WeiXin), Qt::LeftButton);
        QTRY_VERIFY(alertShows(ShareTexts::messengerMissing()));
        pressAlert("免费下载微信");
        QTRY_VERIFY_WITH_TIMEOUT(alertShows(QStringLiteral("无法打开网页：没有找到能打开网页的浏览器。请先安装并设置一个浏览器，再试一次。")), 10000);
        QCOMPARE(m_desktop.handedArguments("xdg-open"), QStringList{QUrl(Settings::instance().wechatStoreUrl()).toString(QUrl::FullyEncoded)});
        pressAlert("确定");
    }

    // A demo drives the screen by the names it documents: save, upload through SMS, type a
    // number into the sheet and send it; at its end the log tells where everything went.
    void scriptDrivesTheScreen()
    {
        QVERIFY(testmedia::writeCafVoice(HomePaths::voiceFile(), 1.0));
        const LogLines log;
        QPointer<ShareViewController> share = open(testmedia::distinctPictures(3));
        const QString script = QDir(m_home->path()).filePath("share.mvs");
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("wait-screen ShareViewController\n"
                   "wait-alert 视频已保存到相册。 60\n"
                   "press-alert 确定\n"
                   "pause 1.5\n" // the check mark
                   "tap smsBtn\n"
                   "wait-visible sendButton 60\n"
                   "type recipientField 13800138000\n"
                   "tap sendButton\n"
                   "wait-alert 发送成功 20\n"
                   "press-alert 确定\n"
                   "quit\n");
        file.close();
        platform::ui::ScriptRunner runner(script);
        QSignalSpy finished(&runner, &platform::ui::ScriptRunner::finished);
        runner.start();
        QVERIFY(finished.wait(90000));
        QVERIFY2(finished.at(0).at(0).toInt() == 0, qPrintable(runner.errorString()));
        QVERIFY(share);
        const std::optional<QStringList> handed = m_desktop.handedArguments("kdeconnect-cli");
        QVERIFY(handed && handed->contains("13800138000"));
        const QStringList shareLines = log.lines().filter(QRegularExpression("^share: "));
        QCOMPARE(shareLines.size(), 3);
        QVERIFY(shareLines.contains("share: album file = " + share->albumFilePath()));
        QVERIFY(shareLines.contains("share: video page = " + share->videoPageURL()));
    }

    // Every stage on every device: the screen fills the window; on the pad the whole phone
    // layout, title bar and its buttons included, is drawn as large as the other phone-sized
    // screens, and so are the overlay, the album notice, the upload alert and the sheet on top.
    void everyStageOnEveryDevice_data()
    {
        QTest::addColumn<QString>("device");
        QTest::newRow("phone") << QStringLiteral("phone");
        QTest::newRow("phone5") << QStringLiteral("phone5");
        QTest::newRow("pad") << QStringLiteral("pad");
    }

    void everyStageOnEveryDevice()
    {
        QFETCH(QString, device);
        QVERIFY(platform::DeviceFacts::current().setModelName(device));
        QVERIFY(testmedia::writeCafVoice(HomePaths::voiceFile(), 2.0));
        ShareViewController *share = open(testmedia::distinctPictures(4));
        ProgressHUD *hud = share->HUD()->hud();
        const QRect screen = m_stack.window->rect();
        QCOMPARE(share->geometry(), screen);
        // The overlay lies over the whole stack, the channels under it out of reach.
        QPushButton *sms = share->channelButton(ShareViewController::SMS);
        QTRY_COMPARE(m_stack.window->childAt(sms->mapTo(m_stack.window.get(), sms->rect().center())), static_cast<QWidget *>(hud));
        saveShot(m_stack.window.get(), "share-" + device + "-overlay");
        const int scale = device == QLatin1String("pad") ? 2 : 1;
        QCOMPARE(sms->width(), ShareChannelGrid::kButtonSize * scale);
        QCOMPARE(share->backBtn->width(), 36 * scale);
        QCOMPARE(share->reStartBtn->height(), 36 * scale);
        QCOMPARE(share->findChild<QWidget *>(QStringLiteral("titleBar"))->height(), 46 * scale);
        QCOMPARE(share->findChild<QWidget *>(QStringLiteral("titleLabel"))->fontInfo().pixelSize(), 18 * scale);
        const QSize panel = hud->panelRect().size();
        // The spinner and the margins round it, at least.
        QVERIFY2(panel.height() >= (37 + 2 * 20) * scale, qPrintable(QStringLiteral("%1 x %2").arg(panel.width()).arg(panel.height())));

        QTRY_VERIFY_WITH_TIMEOUT(share->renderResult().has_value(), 30000);
        QTRY_VERIFY(alertShows(QStringLiteral("视频已保存到相册。")));
        QCOMPARE(AlertView::visibleAlert()->size(), QSize(240, 140) * scale);
        QCOMPARE(AlertView::visibleAlert()->findChild<QLabel *>(QStringLiteral("alertMessage"))->fontInfo().pixelSize(), 14 * scale);
        saveShot(m_stack.window.get(), "share-" + device + "-saved");
        pressAlert("确定");
        QTRY_VERIFY_WITH_TIMEOUT(!share->HUD()->isShowing(), 10000);
        QTest::qWait(300);
        saveShot(m_stack.window.get(), "share-" + device + "-done");
        QList<QPushButton *> buttons{share->backBtn, share->reStartBtn};
        for (int i = 0; i < int(share->channels().size()); ++i)
            buttons.append(share->channelButton(i));
        // Every control on the screen, none over another, each channel's label under its
        // button and clear of the others and of the card.
        QList<QRect> taken{QRect(share->findChild<QWidget *>("previewCard")->mapTo(share, QPoint(0, 0)),
                                 share->findChild<QWidget *>("previewCard")->size())};
        for (QPushButton *button : buttons) {
            const QRect place(button->mapTo(share, QPoint(0, 0)), button->size());
            QVERIFY2(screen.contains(place), qPrintable(button->objectName()));
            QVERIFY(!button->accessibleName().isEmpty() && !button->accessibleDescription().isEmpty());
            taken.append(place);
        }
        for (const auto &channel : share->channels()) {
            const auto *label = share->findChild<QLabel *>(channel->id() + "Label");
            QVERIFY(label);
            const QRect place(label->mapTo(share, QPoint(0, 0)), label->size());
            QVERIFY2(screen.contains(place), qPrintable(label->objectName()));
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(), qPrintable(label->objectName()));
            taken.append(place);
        }
        for (int a = 0; a < taken.size(); ++a)
            for (int b = a + 1; b < taken.size(); ++b)
                QVERIFY2(!taken[a].intersects(taken[b]), qPrintable(QStringLiteral("%1 and %2 overlap").arg(a).arg(b)));

        QTest::mouseClick(share->channelButton(ShareViewController::SMS), Qt::LeftButton);
        QVERIFY(share->alertViewWithProgressbar()->isShowing());
        QCOMPARE(share->alertViewWithProgressbar()->width(), 270 * scale);
        saveShot(m_stack.window.get(), "share-" + device + "-upload");
        QTRY_VERIFY_WITH_TIMEOUT(share->messageComposeViewPicker() != nullptr, 30000);
        QTRY_VERIFY(!share->alertViewWithProgressbar()->isShowing());
        QTest::qWait(300);
        auto *send = share->messageComposeViewPicker()->findChild<QPushButton *>(QStringLiteral("sendButton"));
        QCOMPARE(send->fontInfo().pixelSize(), 17 * scale);
        saveShot(m_stack.window.get(), "share-" + device + "-sms");
        share->messageComposeViewPicker()->cancel();
        QTRY_VERIFY(share->messageComposeViewPicker() == nullptr);
        QVERIFY(!AlertView::visibleAlert()); // a cancelled message is not an event
    }

    // In English each stage shows nothing left in Chinese, nothing cut off, and no button
    // without an accessible name.
    void everyStageInEnglish()
    {
        QVERIFY(platform::setInterfaceLanguage(platform::InterfaceLanguage::English));
        const auto restore = qScopeGuard([] { platform::setInterfaceLanguage(platform::InterfaceLanguage::Chinese); });
        QVERIFY(testmedia::writeCafVoice(HomePaths::voiceFile(), 1.0));
        ShareViewController *share = open(testmedia::distinctPictures(3));
        QWidget *window = m_stack.window.get();
        const auto looksRight = [window](const char *stage) {
            const QStringList problems = platform::ui::screenProblems(window, true);
            saveShot(window, QStringLiteral("share-en-") + QLatin1String(stage));
            return problems.isEmpty() ? QString() : QStringLiteral("%1: %2").arg(QLatin1String(stage), problems.join(" | "));
        };
        QTRY_VERIFY(share->HUD()->isShowing());
        QCOMPARE(looksRight("overlay"), QString());
        QTRY_VERIFY_WITH_TIMEOUT(alertShows(QStringLiteral("The video is saved in the album.")), 30000);
        QCOMPARE(looksRight("saved"), QString());
        AlertView::visibleAlert()->pressButton(0);
        QTRY_VERIFY_WITH_TIMEOUT(!share->HUD()->isShowing(), 10000);
        QCOMPARE(looksRight("done"), QString());
        QTest::mouseClick(share->channelButton(ShareViewController::SMS), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(share->messageComposeViewPicker() != nullptr, 30000);
        QTRY_VERIFY(!share->alertViewWithProgressbar()->isShowing());
        QTest::qWait(300);
        QCOMPARE(looksRight("sms"), QString());
        share->messageComposeViewPicker()->cancel();
        QTRY_VERIFY(share->messageComposeViewPicker() == nullptr);
    }

    // The desktop's four channels after the upload: the QR code of the short link on a page
    // of its own (pressed before the upload, it uploads first and shows itself), the link on
    // the clipboard, a mail through xdg-email, and a copy saved where the file dialog says,
    // never over a file without asking.
    void desktopChannels()
    {
        QVERIFY(m_desktop.installProgram("xdg-email"));
        m_greeting.nThemeIndex = 0;
        ShareViewController *share = openSaved(3, 1.0);
        QVERIFY(!share->bVideoUploaded());

        QTest::mouseClick(share->channelButton(ShareViewController::QrCode), Qt::LeftButton);
        QVERIFY(share->alertViewWithProgressbar()->isShowing());
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QrCodeViewController *>(share->presentedScreen()), 30000);
        QVERIFY(share->bVideoUploaded() && m_greeting.shareVideoURL);
        QTRY_VERIFY(!share->alertViewWithProgressbar()->isShowing());
        auto *page = qobject_cast<QrCodeViewController *>(share->presentedScreen());
        QCOMPARE(page->link(), *m_greeting.shareVideoURL);
        // Whole points per module, the code a phone camera's size on a screen.
        QVERIFY2(page->qrCodeView()->moduleSize() >= 4, qPrintable(QString::number(page->qrCodeView()->moduleSize())));
        QTest::qWait(300);
        const QImage shot = m_stack.window->grab().toImage();
        saveShot(m_stack.window.get(), "share-qr");
        QCOMPARE(decodedSymbols(shot, m_home->path()), QStringList{*m_greeting.shareVideoURL});
        QTest::keyClick(page, Qt::Key_Escape);
        QTRY_VERIFY(!share->presentedScreen());

        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(share->channelButton(ShareViewController::CopyLink), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), *m_greeting.shareVideoURL);
        auto *toast = m_stack.window->findChild<platform::ui::Toast *>("toast");
        QVERIFY(toast && toast->isVisible());
        QCOMPARE(toast->text(), ShareTexts::linkCopied());

        QTest::mouseClick(share->channelButton(ShareViewController::Email), Qt::LeftButton);
        QCOMPARE(m_desktop.handedArguments("xdg-email"),
                 (QStringList{"--utf8", "--subject", EmailChannel::subject(0), "--body", kBlessing + "\n" + *m_greeting.shareVideoURL}));
        QVERIFY(EmailChannel::subject(0).contains(ThemeLibrary::themeName(0)));
        // xdg-email finds no mail program: the user hears what to do.
        QVERIFY(m_desktop.installProgram("xdg-email", 3));
        QTest::mouseClick(share->channelButton(ShareViewController::Email), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(alertShows(ShareTexts::noMailProgram()), 10000);
        pressAlert("确定");

        // Save a copy through the script driver: a new file, then one that exists (kept when
        // the user says no, replaced when they say yes).
        const QString target = m_home->filePath("elsewhere/我的祝福.mp4");
        QVERIFY(QDir().mkpath(QFileInfo(target).path()));
        QVERIFY(runScript(QStringLiteral("tap saveCopyBtn\nchoose-file \"%1\"\nwait-visible toast\nquit\n").arg(target)));
        QTRY_COMPARE_WITH_TIMEOUT(sha256OfFile(target), sha256OfFile(share->renderResult()->exportPath), 10000);
        QVERIFY(QFileInfo::exists(share->albumFilePath()));
        QFile kept(target);
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.write("someone else's file");
        kept.close();
        QVERIFY(runScript(QStringLiteral("tap saveCopyBtn\nchoose-file \"%1\"\nwait-alert 我的祝福.mp4\npress-alert alertButton0\nquit\n")
                              .arg(target)));
        QTest::qWait(300);
        QCOMPARE(sha256OfFile(target), QCryptographicHash::hash("someone else's file", QCryptographicHash::Sha256).toHex());
        QVERIFY(runScript(QStringLiteral("tap saveCopyBtn\nchoose-file \"%1\"\nwait-alert 我的祝福.mp4\npress-alert 替换\nwait-visible toast\nquit\n")
                              .arg(target)));
        QTRY_COMPARE_WITH_TIMEOUT(sha256OfFile(target), sha256OfFile(share->renderResult()->exportPath), 10000);
        QCOMPARE(QDir(QFileInfo(target).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"我的祝福.mp4"});
    }

    // A keyboard user presses the QR code before the upload: once it has uploaded and the
    // upload alert has gone, the keyboard is on the page's own first control, not on the share
    // screen under it; when the page goes, it is back on the QR code's button.
    void qrPageOpenedByKeyboardTakesTheFocus()
    {
        ShareViewController *share = openSaved(3, 1.0);
        QWidget *qr = share->channelButton(ShareViewController::QrCode);
        qr->setFocus(Qt::TabFocusReason);
        QTest::keyClick(qr, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QrCodeViewController *>(share->presentedScreen()), 30000);
        QTRY_VERIFY(!share->alertViewWithProgressbar()->isShowing());
        auto *page = qobject_cast<QrCodeViewController *>(share->presentedScreen());
        QWidget *focused = QApplication::focusWidget();
        QVERIFY2(focused && page->isAncestorOf(focused), focused ? qPrintable(focused->objectName()) : "no focus");
        QCOMPARE(focused->objectName(), QStringLiteral("backBtn"));
        QTest::keyClick(focused, Qt::Key_Space);
        QTRY_VERIFY(!share->presentedScreen());
        QCOMPARE(QApplication::focusWidget(), qr);
    }

    // The routes to other programs are worked out once, when the screen loads, without waiting:
    // with an xdg-mime and a kdeconnect-cli that each take 3 s to answer, the presses of SMS
    // and of the messenger never keep the main thread from its events, and neither asks a
    // program again.
    void routesAreWorkedOutOnceWithoutWaiting()
    {
        QVERIFY(m_desktop.installSlowXdgMime(3));
        QVERIFY(m_desktop.installKdeConnect({"phone1"}, 0, 0, 3));
        QVERIFY(m_desktop.installHandler("weixin", "messenger"));
        ShareViewController *share = openSaved(2, 1.0);

        MainThreadBeat beat;
        beat.start();
        QTest::mouseClick(share->channelButton(ShareViewController::SMS), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(share->messageComposeViewPicker() != nullptr, 30000);
        share->messageComposeViewPicker()->cancel();
        QTRY_VERIFY(share->messageComposeViewPicker() == nullptr);
        QTest::mouseClick(share->channelButton(ShareViewController::WeiXin), Qt::LeftButton);
        QVERIFY(m_desktop.handedArguments("messenger"));
        beat.stop();
        qInfo("the presses: %s", qPrintable(beat.describe()));
        QVERIFY2(beat.ownLongestMs() < 100, qPrintable(beat.describe()));
        QCOMPARE(m_desktop.calls("xdg-mime").size(), 2); // sms: and weixin:, at load
        QCOMPARE(m_desktop.calls("kdeconnect-cli").size(), 1);
    }

    // The short-link service fails (an error, an answer that is no link, no answer in time):
    // the press of SMS still ends in the sheet, with the video page's own address, and the
    // user hears that the link service (named) gave none.
    void noShortLinkIsToldAndThePageLinkGoesOut_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("told");
        QTest::newRow("server error") << "mode=status&code=500" << "error";
        QTest::newRow("not a link") << "mode=status&code=200" << "unusable";
        QTest::newRow("no answer") << "mode=stall&seconds=40" << "unanswered";
    }

    void noShortLinkIsToldAndThePageLinkGoesOut()
    {
        QFETCH(QString, fault);
        QFETCH(QString, told);
        QVERIFY(setFault(fault + "&path=/2/short_url/"));
        const auto restore = qScopeGuard([this] { setFault("mode=off&path=/2/short_url/"); });
        ShareViewController *share = openSaved(2, 1.0);
        QTest::mouseClick(share->channelButton(ShareViewController::SMS), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(share->messageComposeViewPicker() != nullptr, 40000);
        QVERIFY(!m_greeting.shareVideoURL);
        QCOMPARE(share->messageComposeViewPicker()->body(), kBlessing + "\n" + share->videoPageURL());
        const QString host = QUrl(m_server.baseUrl()).host() + ":" + QString::number(QUrl(m_server.baseUrl()).port());
        const QString text = told == "error"      ? ShareTexts::shortLinkError(host)
                             : told == "unusable" ? ShareTexts::shortLinkUnusable(host)
                                                  : ShareTexts::shortLinkUnanswered(host);
        QTRY_VERIFY(alertShows(text));
        pressAlert("确定");
        share->messageComposeViewPicker()->cancel();
        QTRY_VERIFY(share->messageComposeViewPicker() == nullptr);
    }

    // The upload alert's button stops an upload that hangs, at once and without a message;
    // a transfer that makes no progress fails through the upload message; nothing is lost,
    // and the next press uploads again.
    void uploadCanBeCancelledAndAStallFails()
    {
        ShareViewController *share = openSaved(2, 1.0);
        const QString album = share->albumFilePath();
        QVERIFY(QFileInfo::exists(album));
        QVERIFY(setFault("mode=stall&seconds=20&path=/upload_file.php&times=1"));
        QTest::mouseClick(share->channelButton(ShareViewController::SinaWeibo), Qt::LeftButton);
        platform::ui::ProgressAlertView *alert = share->alertViewWithProgressbar();
        QTRY_VERIFY(alert->isShowing());
        QCOMPARE(alert->buttonTitles(), QStringList{ShareTexts::uploadCancel()});
        QTRY_COMPARE_WITH_TIMEOUT(alert->percentage(), 99, 10000); // sent, the answer hangs
        QVERIFY(platform::ui::InteractionEvents::isIgnoring());
        auto *cancel = alert->findChild<QPushButton *>("alertButton0");
        QVERIFY(cancel);
        MainThreadBeat beat;
        beat.start();
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTest::qWait(200);
        beat.stop();
        qInfo("the cancel: %s", qPrintable(beat.describe()));
        QVERIFY2(beat.ownLongestMs() < 100, qPrintable(beat.describe()));
        QVERIFY(!alert->isShowing());
        QVERIFY(!AlertView::visibleAlert());
        QVERIFY(!platform::ui::InteractionEvents::isIgnoring());
        QVERIFY(!share->bVideoUploaded() && !share->videoUploader()->isUploading());

        QVERIFY(setFault("mode=stall&seconds=20&path=/upload_file.php&times=1"));
        share->httpFileManager()->setPostStallTimeOutSeconds(1);
        QTest::mouseClick(share->channelButton(ShareViewController::SinaWeibo), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(alertShows(ShareTexts::uploadFailed()), 15000);
        QCOMPARE(share->videoUploader()->failure(), VideoUploader::Failure::TimedOut);
        pressAlert("确定");

        QTest::mouseClick(share->channelButton(ShareViewController::SinaWeibo), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(share->bVideoUploaded(), 30000);
        QCOMPARE(sha256OfFile(m_uploads.filePath(m_greeting.finalVideoName)), sha256OfFile(share->renderResult()->exportPath));
        QVERIFY(QFileInfo::exists(album));
    }

    // A messenger registered for weixin: that will not start (its program is gone) or gives up
    // at once: the user hears it, and the next press looks for the messenger again.
    void messengerThatWillNotOpenIsTold_data()
    {
        QTest::addColumn<bool>("programThere");
        QTest::newRow("program missing") << false;
        QTest::newRow("program fails") << true;
    }

    void messengerThatWillNotOpenIsTold()
    {
        QFETCH(bool, programThere);
        QVERIFY(m_desktop.setUp());
        QVERIFY(m_desktop.installKdeConnect({"phone1"}));
        QVERIFY(programThere ? m_desktop.installHandler("weixin", "messenger", 1)
                             : m_desktop.installHandlerWithoutProgram("weixin", "messenger"));
        ShareViewController *share = openSaved(2, 1.0);
        QTest::mouseClick(share->channelButton(ShareViewController::WeiXin), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(alertShows(ShareTexts::messengerNotOpened()), 30000);
        pressAlert("确定");

        QVERIFY(m_desktop.installHandler("weixin", "messenger"));
        m_desktop.forget("messenger");
        QTRY_VERIFY_WITH_TIMEOUT(share->desktopRoutes()->knowsHandler("weixin"), 10000);
        QTest::mouseClick(share->channelButton(ShareViewController::WeiXin), Qt::LeftButton);
        const std::optional<QStringList> handed = m_desktop.handedArguments("messenger");
        QVERIFY(handed && handed->size() == 1 && handed->first().startsWith("weixin://"));
        QTest::qWait(300);
        QVERIFY(!AlertView::visibleAlert());
    }

private:
    // The expected form is 32 upper-case hexadecimal digits followed by .mp4, with nothing before
    // or after.
    static bool VideoNamingLooksRight(const QString &name)
    {
        static const QRegularExpression form(QStringLiteral("^[0-9A-F]{32}\\.mp4$"));
        return form.match(name).hasMatch();
    }

    // The screen opened and its video saved: the album's notice pressed, the overlay gone.
    ShareViewController *openSaved(int pictures, double voiceSeconds)
    {
        if (!testmedia::writeCafVoice(HomePaths::voiceFile(), voiceSeconds))
            return nullptr;
        ShareViewController *share = open(testmedia::distinctPictures(pictures));
        if (!QTest::qWaitFor([&] { return share->renderResult().has_value(); }, 60000))
            return share;
        if (QTest::qWaitFor([] { return alertShows(QStringLiteral("视频已保存到相册。")); }, 10000))
            AlertView::visibleAlert()->pressButton(0);
        (void)QTest::qWaitFor([&] { return !share->HUD()->isShowing(); }, 10000);
        return share;
    }

    bool runScript(const QString &steps)
    {
        const QString path = QDir(m_home->path()).filePath("steps.mvs");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(steps.toUtf8());
        file.close();
        platform::ui::ScriptRunner runner(path);
        QSignalSpy finished(&runner, &platform::ui::ScriptRunner::finished);
        runner.start();
        if (!finished.wait(60000))
            return false;
        if (finished.at(0).at(0).toInt() != 0)
            qWarning("%s", qPrintable(runner.errorString()));
        return finished.at(0).at(0).toInt() == 0;
    }

    AppServices services() { return {m_greeting, m_library, m_sounds, m_flow}; }

    // Covers all five lists, whichever of them a test has filled; lists left empty from the start
    // pass as well.
    bool listsAreEmpty() const
    {
        return m_greeting.headPictures->isEmpty() && m_greeting.framePictures->isEmpty() &&
               m_greeting.accessoryPictures->isEmpty() && m_greeting.readyPictures->isEmpty() &&
               m_greeting.headFramePictures->isEmpty();
    }

    // Asks the server to misbehave for one path. A fault stays in force until the same path is set
    // to mode=off, so a test that sets one has to take it back.
    bool setFault(const QString &query)
    {
        const std::optional<HttpAnswer> answer = httpGet(m_server.baseUrl() + "/_fault?" + query);
        return answer && answer->status == 200;
    }

    void makeStack()
    {
        // Tears down the previous window and clears the recorded overlay steps before anything new
        // is made.
        m_stack = Stack();
        m_stack.window = std::make_unique<platform::ui::Window>(platform::DeviceFacts::current().screenPoints());
        m_stack.menu = new platform::ui::Screen;
        m_stack.navigation = new platform::ui::NavigationController(m_stack.menu);
        m_stack.window->setRootViewController(m_stack.navigation);
        m_stack.window->makeKeyAndVisible();
        m_stack.composer = new platform::ui::Screen;
        // Pushed without animation, so the composer is already in place when open() pushes the
        // share screen on top of it.
        m_stack.navigation->pushViewController(m_stack.composer, false);
    }

    // The composer's next step: the final pictures in readyPictures, then the push.
    ShareViewController *open(const QList<QImage> &pictures)
    {
        // Done before the screen is created, as it takes its pictures from the greeting. Replacing
        // the list also drops leftovers of an earlier test.
        m_greeting.readyPictures->replaceAll(pictures);
        makeStack();
        auto *share = new ShareViewController(services());
        m_stack.share = share;
        m_stack.navigation->pushViewController(share, true);
        // The overlay is expected to exist as soon as the push returns; its changes are recorded
        // from here on. If there is none, the list stays empty and the tests that read its last
        // entry fail earlier on their own checks.
        if (share->HUD()) {
            ProgressHUD *hud = share->HUD()->hud();
            // Copies the values at each change, since the display moves on and holds just its
            // current state.
            connect(hud, &ProgressHUD::displayChanged, this, [this, hud] {
                const ProgressHUD::State &shown = hud->displayedState();
                m_stack.overlay.append({shown.mode, shown.labelText, shown.progress});
            });
        }
        return share;
    }

    QTemporaryDir m_uploads;
    std::unique_ptr<QTemporaryDir> m_home;
    ServerProcess m_server;
    DesktopFixture m_desktop;
    Greeting m_greeting;
    ThemeLibrary m_library;
    SilentSounds m_sounds;
    GreetingScreenFactory m_flow;
    // Declared last and so destroyed first: the screens go before the greeting, theme library and
    // sounds they were given.
    Stack m_stack;
};

MIRAVELT_QUICK_EXIT_TEST_MAIN(ShareScreenTest)
#include "test_share_screen.moc"
