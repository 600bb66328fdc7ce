/*
 * Drives the last step of making a greeting video: it names the video, requests its short link,
 * renders it and offers three channels to send it. The render's outcome arrives in renderFinished,
 * which stores it and emits renderDidEnd. A channel action first checks bVideoUploaded; if that is
 * false it starts the upload and returns, and uploadDidComplete runs the same channel again from
 * nShareType. The greeting held by the services is the shared state: the video name, short link
 * and blessing are written there and read back by the channels. The services for upload and short
 * link must exist before the video is named.
 */
#include "share/screen/ShareViewController.h"

#include "app/Greeting.h"
#include "app/InterfaceSounds.h"
#include "app/NetworkStatus.h"
#include "app/shared/HomePaths.h"
#include "app/shared/VideoFormat.h"
#include "platform/foundation/Log.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/media/SoundFile.h"
#include "platform/ui/AlbumSaveAlert.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InteractionEvents.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressAlertView.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Window.h"
#include "render/RenderPace.h"
#include "render/RenderSession.h"
#include "share/BlessingMessage.h"
#include "share/MessengerShare.h"
#include "share/ShareTexts.h"
#include "share/TmpFolder.h"
#include "share/VideoNaming.h"
#include "share/screen/RenderOverlay.h"
#include "ui_ShareViewController.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <atomic>
#include <cmath>

using platform::devLog;
using platform::ui::AlertView;

namespace {

// scaleToSize divides the actual size by these two to get its scale. The fixed 46 pixels at the
// top are taken off both heights first, which leaves 434 design pixels that grow.
constexpr double kDesignWidth = 320.0;  // the layout is drawn for a phone's screen
constexpr double kDesignHeight = 480.0;

// A notice with the screen as its delegate; it deletes itself once dismissed.
AlertView *showNotice(const QString &title, const QString &message, platform::ui::AlertViewDelegate *delegate,
                      const QStringList &others = {}, const QString &cancel = AlertView::defaultButtonTitle())
{
    // The alert has no parent and goes away when it closes, so a caller that wants to recognise it
    // later must hold it in a QPointer, as m_messengerAlert does.
    auto *alert = new AlertView(title, message, delegate, cancel, others);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->show();
    return alert;
}

// Whether the render has an outcome, readable from the overlay's thread: 0 while it runs,
// 1 when the video was made, 2 when it was not.
struct RenderState
{
    std::atomic<int> value{0};
};

} // namespace

// Only the services are kept here. The controls appear in loadView, and the uploader, short links
// and render in viewDidLoad, so they are null until then, and the destructor must cope with a
// screen that never loaded.
ShareViewController::ShareViewController(const AppServices &services, QWidget *parent)
    : Screen(parent), m_services(services)
{
    setObjectName(QStringLiteral("ShareViewController"));
}

ShareViewController::~ShareViewController()
{
    // The overlay's task looks at the render: it goes first, then the render (writer, merge,
    // export), and only then are the pictures let go.
    m_overlay.reset();
    delete m_render;
    m_render = nullptr;
    // Also covers leaving without a completed upload, as uploadDidComplete is the other place that
    // empties the greeting.
    m_services.greeting.emptyAfterShare();
    m_uploadAlert.reset();
    delete m_uploader; // its poll timer and transfer manager; a running upload stops silently
    m_uploader = nullptr;
    delete m_shortLinks; // an unanswered short-link request is cancelled with it
    m_shortLinks = nullptr;
    // Deleting the uploader in the middle of a transfer brings no uploadTransferDidEnd, so the
    // touches it blocked must be given back here. Without an upload under way this does nothing.
    setIgnoringTouches(false);
}

QString ShareViewController::noPicturesText()
{
    return tr("没有可用的画面，无法制作视频。");
}

QString ShareViewController::noVoiceText()
{
    return tr("没有可用的录音，无法制作视频。请返回录一段祝福的话。");
}

// A failed render has no wording of its own: the user sees the message for a video that did not
// reach the album.
QString ShareViewController::renderFailedText() { return platform::ui::albumSaveMessage(false); }

void ShareViewController::loadView()
{
    // The layout object is only needed during setup. The widgets it creates belong to this screen,
    // so the pointers copied into the members stay valid after it is gone.
    Ui::ShareViewController layout;
    layout.setupUi(this);
    backBtn = layout.backBtn;
    reStartBtn = layout.reStartBtn;
    smsBtn = layout.smsBtn;
    weixinBtn = layout.weixinBtn;
    weiboBtn = layout.weiboBtn;
    previewImageView = layout.previewImageView;
    progressView = layout.progressView;
    connect(backBtn, &QPushButton::clicked, this, [this] { backAction(backBtn); });
    connect(reStartBtn, &QPushButton::clicked, this, [this] { reStartAction(reStartBtn); });
    connect(smsBtn, &QPushButton::clicked, this, [this] { sendSMSAction(smsBtn); });
    connect(weixinBtn, &QPushButton::clicked, this, [this] { shareWeiXinFriends(weixinBtn); });
    connect(weiboBtn, &QPushButton::clicked, this, [this] { shareSinaWeibo(weiboBtn); });
    // Resize events that came before the controls existed were skipped by scaleToSize, so the
    // sizes are set once here.
    scaleToSize();
}

void ShareViewController::viewDidLoad()
{
    // The order matters: tmp is emptied before the render starts, and initHTTPFileManager must
    // come before initCapture, because naming the video asks for the short link and makeShortURL
    // does nothing while m_shortLinks is null.
    TmpFolder::clearTmpPath();
    getBlessingMsg();
    nShareType = SMS;
    progressView->hide();
    initHTTPFileManager();

    // The card shows the greeting as the video will, each final picture for its time.
    const QList<QImage> pictures = m_services.greeting.readyPictures ? m_services.greeting.readyPictures->snapshot()
                                                                     : QList<QImage>();
    // With no list or an empty one the card keeps what the layout gave it; first() must not be
    // called on an empty list.
    if (!pictures.isEmpty()) {
        previewImageView->setImage(pictures.first());
        previewImageView->setAnimationImages(pictures);
        // This is the time for one whole round, so it grows with the number of pictures and each
        // keeps its kPictureSeconds.
        previewImageView->setAnimationDuration(pictures.size() * VideoFormat::kPictureSeconds);
        previewImageView->setAnimationRepeatCount(0);
        previewImageView->startAnimating();
    }

    initCapture();
}

void ShareViewController::initHTTPFileManager()
{
    // Neither service gets a parent, so the destructor has to delete both. The network status is
    // passed as a function, not as a value read now.
    m_uploader = new VideoUploader(currentNetworkStatus);
    m_uploader->setDelegate(this);
    m_uploadAlert = std::make_unique<platform::ui::ProgressAlertView>(ShareTexts::uploadAlertTitle(), QString(), this);
    m_shortLinks = new ShortLinkService;
    m_shortLinks->setDelegate(this);
}

void ShareViewController::initCapture()
{
    // Comes first because the render session below takes the finished name.
    makeVideoName();

    Greeting &greeting = m_services.greeting;
    // A video is as long as its voice: without a sound in the voice file no render can
    // succeed, so none is started.
    if (platform::soundFileDuration(HomePaths::voiceFile()).value_or(0.0) <= 0.0) {
        devLog(QStringLiteral("no voice to make the video with: %1").arg(HomePaths::voiceFile()));
        ExportResult result;
        result.outcome = ExportResult::Outcome::RecordingFailed;
        result.error = QStringLiteral("the voice has no sound");
        // Stored before renderDidEnd is emitted, so that listeners can read renderResult(). On
        // this path m_render and the overlay stay null.
        m_renderResult = result;
        showNotice(AlertView::defaultTitle(), noVoiceText(), this);
        emit renderDidEnd();
        return;
    }
    // Noted before the render starts. renderFinished needs it to tell a recording that failed for
    // lack of pictures from other failures.
    m_picturesWereEmpty = !greeting.readyPictures || greeting.readyPictures->isEmpty();
    // A missing picture list is replaced by an empty one, so the session is handed a list in
    // either case.
    m_render = new RenderSession(greeting.readyPictures ? greeting.readyPictures : std::make_shared<platform::PictureList>(),
                                 HomePaths::voiceFile(), greeting.finalVideoName, renderPaceSetting(), nullptr,
                                 platform::PhotoAlbum::standard());
    // Connected before start(), so that the end of the render cannot be missed.
    connect(m_render, &RenderSession::finished, this, [this](const ExportResult &result) { renderFinished(result); });
    m_render->start();
    // Must be set before showWithLabelMixed, which hands it to a paced overlay.
    fPlayerDuration = m_render->fPlayerDuration();
    showWithLabelMixed();
}

void ShareViewController::makeVideoName()
{
    Greeting &greeting = m_services.greeting;
    greeting.finalVideoName.clear();
    // The name has to be in the greeting before makeShortURL runs, since the link is requested for
    // that name.
    greeting.finalVideoName = VideoNaming::makeVideoName();
    makeShortURL();
}

void ShareViewController::showWithLabelMixed()
{
    // The overlay covers the largest view that can be found: the navigation controller, else the
    // window, else just this screen.
    QWidget *view = navigationController();
    if (!view)
        view = platform::ui::Window::of(this);
    if (!view)
        view = this;
    m_overlay = std::make_unique<RenderOverlay>(view);
    // A paced overlay is given the length of the video up front and does not ask the render for
    // progress; otherwise it follows the render through the two functions below.
    if (m_render->pace() == RenderPace::Paced) {
        m_overlay->showPaced(fPlayerDuration);
        return;
    }
    // The overlay outlives neither the render nor the state: both go after it.
    RenderSession *render = m_render;
    // Shared by the signal handler that writes it and the function that reads it, so it lives as
    // long as either of them. The overlay's thread thus reads only this number and never
    // m_renderResult, which belongs to the main thread.
    auto state = std::make_shared<RenderState>();
    connect(this, &ShareViewController::renderDidEnd, this,
            [this, state] { state->value = m_renderResult && m_renderResult->exported() ? 1 : 2; });
    m_overlay->showFollowing([render] { return render->progress(); },
                             [state]() -> std::optional<bool> {
                                 // Read once, so that both tests below see the same value. No
                                 // value means still running; 1 gives true and 2 gives false.
                                 const int value = state->value.load();
                                 if (value == 0)
                                     return std::nullopt;
                                 return value == 1;
                             });
}

QString ShareViewController::albumFilePath() const
{
    return m_renderResult && m_renderResult->savedToAlbum() ? m_renderResult->albumPath : QString();
}

QString ShareViewController::videoPageURL() const
{
    return ShortLinkService::videoPageURL(m_services.greeting.finalVideoName);
}

std::optional<QString> ShareViewController::shortLink() const { return m_services.greeting.shareVideoURL; }

void ShareViewController::renderFinished(const ExportResult &result)
{
    // Must come first: the handler of renderDidEnd, albumFilePath and uploadVideo all read this
    // member.
    m_renderResult = result;
    if (result.savedToAlbum())
        devLog(QStringLiteral("share: album file = %1").arg(result.albumPath));
    // Only a recording failure with no pictures gets its own notice. The other outcomes, success
    // included, go to the album alert, which is told whether the save worked.
    if (result.outcome == ExportResult::Outcome::RecordingFailed && m_picturesWereEmpty) {
        devLog(QStringLiteral("no pictures to make the video of"));
        showNotice(AlertView::defaultTitle(), noPicturesText(), this);
    } else {
        if (!result.savedToAlbum())
            platform::devLogWarning(QStringLiteral("the video was not saved to the album: %1").arg(result.error));
        platform::ui::showAlbumSaveAlert(result.savedToAlbum());
    }
    emit renderDidEnd();
}

void ShareViewController::getBlessingMsg() { m_services.greeting.smsMsg = BlessingMessage::getBlessingMsg(); }

// --- the channels --------------------------------------------------------------------------

void ShareViewController::sendSMSAction(QObject *)
{
    InterfaceSounds::playPageSwitch(m_services.sounds);
    // Set before the upload check, because uploadDidComplete uses it to choose the channel to run
    // again. One press can therefore pass through this method twice: once to start the upload,
    // once to open the message sheet.
    nShareType = SMS;
    if (!bVideoUploaded()) {
        devLog(QStringLiteral("sendSMSAction:need to upload"));
        uploadVideo();
        return;
    }
    Greeting &greeting = m_services.greeting;
    // The link requested at the start may not have come, or may have come back empty, so it is
    // asked for again. If it is still absent at the check below, nothing is shown and a later
    // press can succeed.
    if (!greeting.shareVideoURL)
        makeShortURL();
    if (!greeting.smsMsg)
        getBlessingMsg();
    if (!greeting.shareVideoURL || !greeting.smsMsg)
        return;
    displaySMS(BlessingMessage::smsBody(*greeting.smsMsg, *greeting.shareVideoURL));
}

void ShareViewController::displaySMS(const QString &body)
{
    if (!platform::ui::MessageComposeViewController::canSendText()) {
        showNotice(AlertView::defaultTitle(), ShareTexts::smsUnsupported(), this);
        return;
    }
    // Created without a parent. It is deleted either below, when it could not be presented, or in
    // messageComposeViewController once the user is done with it.
    auto *composer = new platform::ui::MessageComposeViewController;
    composer->setMessageComposeDelegate(this);
    composer->setBody(body);
    m_composer = composer;
    presentScreen(composer, true);
    if (presentedScreen() != composer) {
        // Nowhere to show it (no window): nothing was handed over.
        m_composer = nullptr;
        composer->deleteLater();
    }
}

void ShareViewController::messageComposeViewController(platform::ui::MessageComposeViewController *controller,
                                                       int result)
{
    // Sent and failed messages each get an alert; any other result counts as cancelled and is only
    // logged.
    switch (result) {
    case platform::ui::MessageComposeViewController::Sent:
        devLog(QStringLiteral("发送结果：发送成功")); // the log keeps its own wording in any language
        alertWithTitle(std::nullopt, ShareTexts::smsSent());
        break;
    case platform::ui::MessageComposeViewController::Failed:
        devLog(QStringLiteral("发送结果：发送失败"));
        alertWithTitle(std::nullopt, ShareTexts::smsFailed());
        break;
    default:
        devLog(QStringLiteral("发送结果：%1").arg(ShareTexts::smsCancelled()));
        break;
    }
    controller->dismissScreen(true);
    // Deletion is deferred because the composer is the object reporting here and may still be
    // running its own code.
    controller->deleteLater();
    m_composer = nullptr;
}

void ShareViewController::shareWeiXinFriends(QObject *)
{
    InterfaceSounds::playPageSwitch(m_services.sounds);
    nShareType = WeiXin;
    if (!bVideoUploaded()) {
        devLog(QStringLiteral("shareWeiXinFriends:need to upload"));
        uploadVideo();
        return;
    }
    if (!m_services.greeting.shareVideoURL) {
        makeShortURL();
        // The answer comes later; a later press finds it.
        if (!m_services.greeting.shareVideoURL)
            return;
    }
    sendVideoContent();
}

void ShareViewController::sendVideoContent()
{
    const Greeting &greeting = m_services.greeting;
    // Only a missing messenger is shown to the user. A failed hand-over is just logged, and the
    // other two outcomes need no action.
    switch (MessengerShare::sendVideoContent(greeting.finalVideoName, greeting.shareVideoURL)) {
    case MessengerShare::Outcome::NotInstalled:
        // Remembered because several notices share this screen as their delegate, and
        // alertViewClickedButtonAtIndex has to tell this one apart.
        m_messengerAlert = showNotice(QString(), ShareTexts::messengerMissing(), this,
                                      {ShareTexts::messengerMissingDownload()}, ShareTexts::messengerMissingCancel());
        break;
    case MessengerShare::Outcome::HandOverFailed:
        platform::devLogWarning(QStringLiteral("the messenger could not be started"));
        break;
    case MessengerShare::Outcome::Sent:
    case MessengerShare::Outcome::NoVideoName:
        break;
    }
}

void ShareViewController::shareSinaWeibo(QObject *)
{
    InterfaceSounds::playPageSwitch(m_services.sounds);
    nShareType = SinaWeibo;
    // This channel consists of the upload alone, so when uploadDidComplete runs it again, or it is
    // pressed after an upload, only the sound is played.
    if (!bVideoUploaded()) {
        devLog(QStringLiteral("shareSinaWeibo:need to upload"));
        uploadVideo();
    }
}

void ShareViewController::alertWithTitle(const std::optional<QString> &title, const QString &msg)
{
    AlertView::showAlert(title.value_or(QString()), msg);
}

void ShareViewController::alertViewClickedButtonAtIndex(AlertView *alertView, int index)
{
    // Index 1 is the download button, the single extra button given to that alert. The same index
    // on another notice does nothing.
    if (alertView == m_messengerAlert && index == 1)
        MessengerShare::openStorePage();
}

void ShareViewController::runShareAction(int shareType)
{
    // Called once the upload is complete, so the chosen action passes its bVideoUploaded check and
    // does not start a second upload. An unknown type is ignored.
    switch (shareType) {
    case SMS:
        sendSMSAction(nullptr);
        break;
    case WeiXin:
        shareWeiXinFriends(nullptr);
        break;
    case SinaWeibo:
        shareSinaWeibo(nullptr);
        break;
    default:
        break;
    }
}

// --- the ways out --------------------------------------------------------------------------

void ShareViewController::backAction(QObject *)
{
    InterfaceSounds::playPageSwitch(m_services.sounds);
    // Transfers are stopped before the screen is popped. The manager is null if the uploader was
    // never made.
    if (HTTPFileManager *manager = httpFileManager())
        manager->StopAllDownd();
    if (navigationController())
        navigationController()->popViewController(true);
}

void ShareViewController::reStartAction(QObject *)
{
    InterfaceSounds::playPageSwitch(m_services.sounds);
    if (HTTPFileManager *manager = httpFileManager())
        manager->StopAllDownd();
    if (navigationController())
        navigationController()->popToRootViewController(true);
}

// --- upload and short link -----------------------------------------------------------------

void ShareViewController::makeShortURL()
{
    // The answer comes through shortURLDidArrive, so callers must not count on the link being
    // there when this returns.
    if (m_shortLinks)
        m_shortLinks->makeShortURL(m_services.greeting.finalVideoName);
}

// The returned Start value is not used; what becomes of the upload reaches the screen through the
// delegate methods below.
void ShareViewController::uploadVideo()
{
    // The exported file as the render reported it. Before the render has ended there is none,
    // and the post goes without a file, as it would for a missing one: the server refuses it.
    if (m_uploader)
        m_uploader->uploadVideo(m_services.greeting.finalVideoName, m_renderResult ? m_renderResult->exportPath : QString());
}

void ShareViewController::uploadRefusedWithoutNetwork(VideoUploader *)
{
    showNotice(AlertView::defaultTitle(), ShareTexts::noNetwork(), this);
}

void ShareViewController::uploadDidStart(VideoUploader *)
{
    progressView->setProgress(0.0);
    m_uploadAlert->setPercentage(0);
    m_uploadAlert->show();
    // Lifted by uploadTransferDidEnd, or by the destructor if the screen goes first.
    setIgnoringTouches(true);
}

void ShareViewController::uploadProgressDidChange(VideoUploader *, int percent)
{
    // The bar takes a fraction and the alert a whole percentage: 45 becomes 0.45 here and stays 45
    // below.
    progressView->setProgress(percent / 100.0);
    m_uploadAlert->setPercentage(percent);
}

void ShareViewController::uploadTransferDidEnd(VideoUploader *) { setIgnoringTouches(false); }

void ShareViewController::uploadDidComplete(VideoUploader *)
{
    devLog(QStringLiteral("share: video page = %1").arg(videoPageURL()));
    m_services.greeting.emptyAfterShare();
    // The alert stays up until the channel has been run, and is dismissed afterwards.
    runShareAction(nShareType);
    m_uploadAlert->dismiss();
}

void ShareViewController::uploadDidFail(VideoUploader *)
{
    m_uploadAlert->dismiss();
    showNotice(AlertView::defaultTitle(), ShareTexts::uploadFailed(), this);
}

void ShareViewController::shortURLDidArrive(ShortLinkService *, const std::optional<QString> &shortURL)
{
    // An answer without a link replaces an earlier one too, which makes the SMS and messenger
    // channels ask again at the next press.
    m_services.greeting.shareVideoURL = shortURL;
    if (shortURL)
        devLog(QStringLiteral("share: short link = %1").arg(*shortURL));
}

void ShareViewController::setIgnoringTouches(bool ignoring)
{
    // Keeps begin and end calls in pairs: repeating the current state has no effect, so the
    // destructor may pass false even when touches were never blocked.
    if (ignoring == m_ignoringTouches)
        return;
    m_ignoringTouches = ignoring;
    if (ignoring)
        platform::ui::InteractionEvents::beginIgnoring();
    else
        platform::ui::InteractionEvents::endIgnoring();
}

// --- layout ----------------------------------------------------------------------------------

void ShareViewController::resizeEvent(QResizeEvent *event)
{
    Screen::resizeEvent(event);
    scaleToSize();
}

void ShareViewController::scaleToSize()
{
    // A resize can arrive before loadView has set the buttons.
    if (!backBtn)
        return;
    // The card and the channels grow with a larger screen; the title bar keeps its height.
    const double scale = std::max(1.0, std::min(width() / kDesignWidth, (height() - 46.0) / (kDesignHeight - 46.0)));
    // Skips the work when the scale has not really changed. m_scale starts at 0 and the scale is
    // at least 1, so the first call is sure to go through.
    if (std::abs(scale - m_scale) < 1e-6)
        return;
    m_scale = scale;
    // For a screen of 480 by 914 the width gives 1.5 and the height 868 / 434 = 2.0; the smaller
    // one wins, so the card becomes 258 by 378, the buttons 96 and the hint text 19.5, rounded to
    // 20. A screen smaller than the design stays at 1.
    const auto scaled = [scale](int v) { return int(std::lround(v * scale)); };
    // The card and labels are looked up by their object names in the layout, so renaming one there
    // silently leaves it unscaled.
    auto *card = findChild<QWidget *>(QStringLiteral("previewCard"));
    if (card)
        card->setFixedSize(scaled(172), scaled(252));
    for (QPushButton *button : {smsBtn, weixinBtn, weiboBtn})
        button->setFixedSize(scaled(64), scaled(64));
    for (const char *name : {"smsLabel", "weixinLabel", "weiboLabel"})
        if (auto *label = findChild<QLabel *>(QString::fromLatin1(name)))
            label->setStyleSheet(QStringLiteral("font-size: %1px;").arg(scaled(14)));
    if (auto *hint = findChild<QLabel *>(QStringLiteral("hintLabel")))
        hint->setStyleSheet(QStringLiteral("font-size: %1px;").arg(scaled(13)));
}
