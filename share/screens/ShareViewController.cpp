/*
 * Turns the prepared greeting into a video as soon as the screen loads and hands it to the channel
 * that is pressed. shareAction() checks what the channel needs against the uploader's state and
 * the link kept in the greeting; if it has to wait it returns, and a delegate call takes the press
 * up again: uploadDidComplete() from nShareType, shortURLDidArrive() from m_waitingForLink. The
 * render reports through renderFinished(), which stores its result before it emits renderDidEnd().
 * The link service and the uploader have to exist before the render is prepared, since naming the
 * video already asks for its link.
 */
#include "share/screens/ShareViewController.h"

#include "app/Greeting.h"
#include "app/InterfaceSounds.h"
#include "app/NetworkStatus.h"
#include "app/shared/HomePaths.h"
#include "app/shared/VideoFormat.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/media/SoundFile.h"
#include "platform/social/DesktopRoutes.h"
#include "platform/ui/AlbumSaveAlert.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/DesignPage.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/MessageComposeViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressAlertView.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Style.h"
#include "platform/ui/Window.h"
#include "render/RenderPace.h"
#include "render/RenderSession.h"
#include "share/BlessingMessage.h"
#include "share/ShareTexts.h"
#include "share/TmpFolder.h"
#include "share/VideoNaming.h"
#include "share/screens/RenderOverlay.h"
#include "share/screens/ShareChannelGrid.h"
#include "ui_ShareViewController.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cmath>

using platform::devLog;
using platform::ui::AlertView;

namespace {

// Whether the render has an outcome, readable from the overlay's thread: 0 while it runs,
// 1 when the video was made, 2 when it was not.
struct RenderState
{
    std::atomic<int> value{0};
};

} // namespace

// The guard m_emptyPictures runs its function when it is destroyed, not here. It uses m_services,
// which is declared before it and therefore still exists at that moment.
ShareViewController::ShareViewController(const AppServices &services, QWidget *parent)
    : Screen(parent), m_services(services), m_channels(ShareChannels::makeAll()),
      m_emptyPictures(std::function<void()>([this] { m_services.greeting.emptyAfterShare(); }))
{
    setObjectName(QStringLiteral("ShareViewController"));
    for (std::size_t i = 0; i < m_channels.size(); ++i) {
        ShareChannel *channel = m_channels[i].get();
        connect(channel, &ShareChannel::done, this, [channel] { devLog(QStringLiteral("分享渠道 %1：完成").arg(channel->id())); });
        connect(channel, &ShareChannel::failed, this, [channel](const QString &reason) {
            devLog(QStringLiteral("分享渠道 %1：失败（%2）").arg(channel->id(), reason));
        });
        // Connected before the view has loaded. A change that comes earlier finds no button in
        // showAvailability() and is dropped; addChannelButtons() asks for the state itself.
        connect(channel, &ShareChannel::availabilityChanged, this, [this, i] { showAvailability(int(i)); });
    }
}

// Defined here because the header only forward declares some types held by unique_ptr, such as
// RenderSession and RenderOverlay, and deleting them needs the full types.
ShareViewController::~ShareViewController() = default;

QString ShareViewController::noPicturesText()
{
    return tr("没有可用的画面，无法制作视频。");
}

QString ShareViewController::noVoiceText()
{
    return tr("没有可用的录音，无法制作视频。请返回录一段祝福的话。");
}

QString ShareViewController::renderFailedText() { return platform::ui::albumSaveMessage(false); }

// Without a recorded failure the text is that of NoConnection. NoLink and UnsafeLink leave the
// switch and share the last text.
QString ShareViewController::noShortLinkText(std::optional<ShortLinkService::Failure> failure)
{
    const QUrl endpoint(ShortLinkService::shortenEndpoint());
    // QUrl::port() is -1 when the address names no port; the service is then shown by its host
    // alone. With port 8080 it reads as the host followed by ":8080".
    const QString service = endpoint.port() > 0 ? QStringLiteral("%1:%2").arg(endpoint.host()).arg(endpoint.port()) : endpoint.host();
    switch (failure.value_or(ShortLinkService::Failure::NoConnection)) {
    case ShortLinkService::Failure::TimedOut:
        return ShareTexts::shortLinkUnanswered(service);
    case ShortLinkService::Failure::NoConnection:
        return ShareTexts::shortLinkUnreachable(service);
    case ShortLinkService::Failure::ErrorStatus:
        return ShareTexts::shortLinkError(service);
    case ShortLinkService::Failure::NoLink:
    case ShortLinkService::Failure::UnsafeLink:
        break;
    }
    return ShareTexts::shortLinkUnusable(service);
}

void ShareViewController::loadView()
{
    // The Ui object lives only during this call. The widgets it makes are children of the screen
    // and stay, so the ones needed later are copied into members.
    Ui::ShareViewController layout;
    layout.setupUi(this);
    setStyleSheet(
        platform::Bundle::styleSheetForScale(styleSheet(), platform::ui::DesignPage::forCurrentDevice().pixelsPerPoint()));
    backBtn = layout.backBtn;
    reStartBtn = layout.reStartBtn;
    previewImageView = layout.previewImageView;
    progressView = layout.progressView;
    connect(backBtn, &QPushButton::clicked, this, [this] { backAction(backBtn); });
    connect(reStartBtn, &QPushButton::clicked, this, [this] { reStartAction(reStartBtn); });
    m_hint = layout.hintLabel;
    // The layout's own text, put back by showWaitingForLink() once the wait is over.
    m_hintText = m_hint->text();
    addChannelButtons(layout.channelLayout);
    m_titleBar = layout.titleBar;
    m_titleLabel = layout.titleLabel;
    m_previewCard = layout.previewCard;
    // The numbers are heights in points on a phone, 66 in all; scaleToSize() converts them with
    // px().
    m_spacers = {{layout.topSpace, 16}, {layout.hintSpace, 14}, {layout.channelSpace, 14}, {layout.bottomSpace, 22}};
    // Comes last, as it uses the grid, the hint, the title bar, the card and the spacers set
    // above.
    scaleToSize();
}

void ShareViewController::addChannelButtons(QBoxLayout *rows)
{
    m_grid = new ShareChannelGrid(this);
    rows->addWidget(m_grid);
    // The buttons are added in the order of m_channels, so button i and channel i belong together.
    // channelButton() and shareAction() rely on that.
    for (std::size_t i = 0; i < m_channels.size(); ++i) {
        QPushButton *button = m_grid->add(*m_channels[i]);
        connect(button, &QPushButton::clicked, this, [this, i] { shareAction(int(i)); });
        showAvailability(int(i));
    }
}

QPushButton *ShareViewController::channelButton(int index) const { return m_grid ? m_grid->button(index) : nullptr; }

void ShareViewController::showAvailability(int index)
{
    QPushButton *button = channelButton(index);
    if (!button)
        return;
    // No reason means that the channel can be used: the button is enabled and an earlier tooltip
    // is cleared.
    const std::optional<QString> why = m_channels[std::size_t(index)]->unavailableReason();
    button->setEnabled(!why);
    button->setToolTip(why.value_or(QString()));
}

void ShareViewController::viewDidLoad()
{
    TmpFolder::clearTmpPath();
    getBlessingMsg();
    nShareType = SMS;
    progressView->hide();
    // Has to come before initCapture(): that names the video and asks for its short link, and
    // makeShortURL() does nothing while there is no link service.
    initHTTPFileManager();
    // Looked up now, while the video renders, so that a press finds them.
    m_routes = std::make_unique<platform::DesktopRoutes>();
    m_routes->lookUp();

    // The card shows the greeting as the video will, each final picture for its time.
    const QList<QImage> pictures = m_services.greeting.readyPictures ? m_services.greeting.readyPictures->snapshot()
                                                                     : QList<QImage>();
    if (!pictures.isEmpty()) {
        previewImageView->setImage(pictures.first());
        previewImageView->setAnimationImages(pictures);
        // The time for one round of all pictures, not for one picture: five pictures take five
        // times kPictureSeconds.
        previewImageView->setAnimationDuration(pictures.size() * VideoFormat::kPictureSeconds);
        previewImageView->setAnimationRepeatCount(0);
        previewImageView->startAnimating();
    }

    initCapture();
}

void ShareViewController::initHTTPFileManager()
{
    // The screen becomes the delegate of both services before either is asked for anything, so no
    // answer can come without a receiver.
    m_shortLinks = std::make_unique<ShortLinkService>();
    m_shortLinks->setDelegate(this);
    m_uploader = std::make_unique<VideoUploader>(currentNetworkStatus);
    m_uploader->setDelegate(this);
    // Its one button stops the upload; nothing is lost, and the next press uploads again.
    m_uploadAlert = std::make_unique<platform::ui::ProgressAlertView>(ShareTexts::uploadAlertTitle(), QString(), this,
                                                                      ShareTexts::uploadCancel());
}

void ShareViewController::initCapture()
{
    // The name comes first because the render is given it below.
    makeVideoName();

    Greeting &greeting = m_services.greeting;
    // A video is as long as its voice: without a sound in the voice file no render can
    // succeed, so none is started.
    if (platform::soundFileDuration(HomePaths::voiceFile()).value_or(0.0) <= 0.0) {
        // A duration that could not be read counts as 0 and ends here too. The result is filled in
        // by hand, so that listeners of renderDidEnd() find an outcome although neither m_render
        // nor m_overlay exists.
        devLog(QStringLiteral("no voice to make the video with: %1").arg(HomePaths::voiceFile()));
        ExportResult result;
        result.outcome = ExportResult::Outcome::RecordingFailed;
        result.error = QStringLiteral("the voice has no sound");
        m_renderResult = result;
        AlertView::showAlert(AlertView::defaultTitle(), noVoiceText());
        emit renderDidEnd();
        return;
    }
    // Noted before the render starts. renderFinished() needs it to tell a recording that failed
    // for want of pictures from one that failed otherwise.
    m_picturesWereEmpty = !greeting.readyPictures || greeting.readyPictures->isEmpty();
    m_render = std::make_unique<RenderSession>(
        greeting.readyPictures ? greeting.readyPictures : std::make_shared<platform::PictureList>(), HomePaths::voiceFile(),
        greeting.finalVideoName, renderPaceSetting(), nullptr, platform::PhotoAlbum::standard());
    // Connected before start(), so that the end of the render cannot be missed however early it
    // comes.
    connect(m_render.get(), &RenderSession::finished, this, [this](const ExportResult &result) { renderFinished(result); });
    m_render->start();
    // Read before the overlay is shown, because a paced overlay is given this length.
    fPlayerDuration = m_render->fPlayerDuration();
    showWithLabelMixed();
}

void ShareViewController::makeVideoName()
{
    Greeting &greeting = m_services.greeting;
    greeting.finalVideoName.clear();
    greeting.finalVideoName = VideoNaming::makeVideoName();
    // The link depends only on the name, so it is asked for now and the answer can arrive while
    // the video still renders.
    makeShortURL();
}

void ShareViewController::showWithLabelMixed()
{
    // The overlay covers the widest view there is: the navigation controller, else the window,
    // else this screen alone.
    QWidget *view = navigationController();
    if (!view)
        view = platform::ui::Window::of(this);
    if (!view)
        view = this;
    m_overlay = std::make_unique<RenderOverlay>(view);
    // A paced render has a known length and the overlay needs nothing more. Any other pace is
    // followed through two functions, one for the progress and one for the outcome.
    if (m_render->pace() == RenderPace::Paced) {
        m_overlay->showPaced(fPlayerDuration);
        return;
    }
    // The overlay outlives neither the render nor the state: both go after it.
    RenderSession *render = m_render.get();
    auto state = std::make_shared<RenderState>();
    // Runs when renderDidEnd() is emitted, by which time m_renderResult is set. It asks exported()
    // and not savedToAlbum(), so the outcome given to the overlay does not depend on the album.
    // The shared pointer keeps the state alive for this connection and for the overlay's function.
    connect(this, &ShareViewController::renderDidEnd, this,
            [this, state] { state->value = m_renderResult && m_renderResult->exported() ? 1 : 2; });
    m_overlay->showFollowing([render] { return render->progress(); },
                             [state]() -> std::optional<bool> {
                                 // Read once into a local, so that both tests below see the same
                                 // value. 0 becomes no answer yet, 1 true and 2 false.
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
    // Stored first: the listeners of renderDidEnd() and the channels read the result from here.
    m_renderResult = result;
    if (result.savedToAlbum())
        devLog(QStringLiteral("share: album file = %1").arg(result.albumPath));
    // Both conditions are needed. A recording that failed although there were pictures goes to the
    // other branch and gets the album's failure message.
    if (result.outcome == ExportResult::Outcome::RecordingFailed && m_picturesWereEmpty) {
        devLog(QStringLiteral("no pictures to make the video of"));
        AlertView::showAlert(AlertView::defaultTitle(), noPicturesText());
    } else {
        if (!result.savedToAlbum())
            platform::devLogWarning(QStringLiteral("the video was not saved to the album: %1").arg(result.error));
        platform::ui::showAlbumSaveAlert(result.savedToAlbum());
    }
    emit renderDidEnd();
}

void ShareViewController::getBlessingMsg() { m_services.greeting.smsMsg = BlessingMessage::getBlessingMsg(); }

// --- the channels --------------------------------------------------------------------------

void ShareViewController::shareAction(int index)
{
    // Works as a row of gates: index, availability, upload, short link. A press that is stopped at
    // one of them returns, and only one that passes all of them reaches runChannel().
    if (index < 0 || std::size_t(index) >= m_channels.size())
        return;
    ShareChannel &channel = *m_channels[std::size_t(index)];
    InterfaceSounds::playPageSwitch(m_services.sounds);
    // Set before the gates because uploadDidComplete() runs the channel stored here. If channel 1
    // needs the upload, its press stores 1 and starts the upload, and the completed upload calls
    // shareAction(1). A later press overwrites the number, so the last one counts.
    nShareType = index;
    if (const std::optional<QString> why = channel.unavailableReason()) {
        AlertView::showAlert(AlertView::defaultTitle(), *why);
        return;
    }
    const ShareChannel::Needs needs = channel.needs();
    if (needs.upload && !bVideoUploaded()) {
        devLog(channel.actionName() + QStringLiteral(":need to upload"));
        uploadVideo();
        return;
    }
    if (needs.shortLink && !m_services.greeting.shareVideoURL) {
        if (m_shortLinks && m_shortLinks->isRequesting()) {
            // The answer is on its way (within the service's time-out): the channel runs then.
            m_waitingForLink = index;
            showWaitingForLink(true);
            return;
        }
        // The service gave no link: this press goes on with the page's own address, and the
        // service is asked again for the presses to come.
        if (!m_toldNoShortLink) {
            // The user is told once. The flag is cleared when a link arrives, so a later failure
            // is reported again.
            m_toldNoShortLink = true;
            AlertView::showAlert(AlertView::defaultTitle(), noShortLinkText(m_shortLinks ? m_shortLinks->lastFailure() : std::nullopt));
        }
        // The new request does not hold up this press: runChannel() follows at once and takes the
        // page's address as long as the greeting has no link.
        makeShortURL();
    }
    runChannel(index);
}

void ShareViewController::runChannel(int index)
{
    // Expects a valid index and a press that has passed the gates of shareAction(); nothing is
    // checked again here. A channel that needs no link gets an empty one, and the file path is
    // empty while the render has no result.
    ShareChannel &channel = *m_channels[std::size_t(index)];
    QString link;
    if (channel.needs().shortLink)
        link = m_services.greeting.shareVideoURL.value_or(videoPageURL());
    channel.share({m_services.greeting, m_renderResult ? m_renderResult->exportPath : QString(), *this, link, *m_routes});
}

void ShareViewController::showWaitingForLink(bool waiting)
{
    if (m_hint)
        m_hint->setText(waiting ? ShareTexts::waitingForShortLink() : m_hintText);
}

platform::ui::MessageComposeViewController *ShareViewController::messageComposeViewPicker() const
{
    // The cast gives null when no screen is presented or when it is of another type.
    return qobject_cast<platform::ui::MessageComposeViewController *>(presentedScreen());
}

void ShareViewController::alertWithTitle(const std::optional<QString> &title, const QString &msg)
{
    AlertView::showAlert(title.value_or(QString()), msg);
}

// --- the ways out --------------------------------------------------------------------------

void ShareViewController::backAction(QObject *)
{
    InterfaceSounds::playPageSwitch(m_services.sounds);
    // Transfers are stopped before the screen is left. The pop comes last, as the screen can be
    // released by it and must not be used afterwards.
    if (HTTPFileManager *manager = httpFileManager())
        manager->StopAllDownd();
    if (navigationController())
        navigationController()->popViewController(true);
}

// Same order as in backAction(), but this goes to the root of the navigation instead of one screen
// back.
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
    if (m_shortLinks)
        m_shortLinks->makeShortURL(m_services.greeting.finalVideoName);
}

void ShareViewController::uploadVideo()
{
    // The exported file as the render reported it. Before the render has ended there is none,
    // and the post goes without a file, as it would for a missing one: the server refuses it.
    if (m_uploader)
        m_uploader->uploadVideo(m_services.greeting.finalVideoName, m_renderResult ? m_renderResult->exportPath : QString());
}

void ShareViewController::uploadRefusedWithoutNetwork(VideoUploader *)
{
    AlertView::showAlert(AlertView::defaultTitle(), ShareTexts::noNetwork());
}

void ShareViewController::uploadDidStart(VideoUploader *)
{
    // Both bars start from zero again, since an earlier attempt may have left them part way.
    progressView->setProgress(0.0);
    m_uploadAlert->setPercentage(0);
    m_uploadAlert->show();
    m_ignoringTouches.setHeld(true);
}

void ShareViewController::uploadProgressDidChange(VideoUploader *, int percent)
{
    // The bar takes a fraction and the alert a percentage: 45 becomes 0.45 for the bar.
    progressView->setProgress(percent / 100.0);
    m_uploadAlert->setPercentage(percent);
}

// The only place that gives the input back. uploadDidComplete() and uploadDidFail() do not, so
// this call has to come for every upload that has started.
void ShareViewController::uploadTransferDidEnd(VideoUploader *) { m_ignoringTouches.setHeld(false); }

void ShareViewController::uploadDidComplete(VideoUploader *)
{
    devLog(QStringLiteral("share: video page = %1").arg(videoPageURL()));
    // m_emptyPictures calls this again when the screen goes, so emptyAfterShare() has to bear
    // being called twice.
    m_services.greeting.emptyAfterShare();
    // Relies on bVideoUploaded() being true by now; otherwise shareAction() would stop at the same
    // gate and start another upload.
    shareAction(nShareType);
    m_uploadAlert->dismiss();
}

void ShareViewController::uploadDidFail(VideoUploader *uploader)
{
    m_uploadAlert->dismiss();
    // The user stopped it: that needs no message.
    if (uploader->failure() == VideoUploader::Failure::Cancelled)
        return;
    AlertView::showAlert(AlertView::defaultTitle(), ShareTexts::uploadFailed());
}

void ShareViewController::alertViewClickedButtonAtIndex(AlertView *alertView, int index)
{
    // The alert is compared because only the upload alert's button may cancel. uploadDidFail()
    // then shows no message for the failure Cancelled.
    if (alertView == m_uploadAlert.get() && index == 0 && m_uploader)
        m_uploader->cancelUpload();
}

void ShareViewController::shortURLDidArrive(ShortLinkService *service, const std::optional<QString> &shortURL)
{
    // Stored even when it is empty, so a failed request also removes an earlier link.
    m_services.greeting.shareVideoURL = shortURL;
    if (shortURL) {
        devLog(QStringLiteral("share: short link = %1").arg(*shortURL));
        m_toldNoShortLink = false;
    }
    // With a newer request under way the waiting channel goes on waiting, and the answer to that
    // request runs it.
    if (!m_waitingForLink || (service && service->isRequesting()))
        return;
    // Copied and cleared before the channel runs, so that another answer cannot run it a second
    // time. If channel 1 waits and no link came, the user is told, unless that has happened
    // already, and channel 1 runs with the page's address.
    const int index = *m_waitingForLink;
    m_waitingForLink.reset();
    showWaitingForLink(false);
    if (!shortURL && !m_toldNoShortLink) {
        m_toldNoShortLink = true;
        AlertView::showAlert(AlertView::defaultTitle(), noShortLinkText(service ? service->lastFailure() : std::nullopt));
    }
    // Calls runChannel() and not shareAction(), as this press has already passed the availability
    // and upload gates.
    runChannel(index);
}

// --- layout ----------------------------------------------------------------------------------

void ShareViewController::resizeEvent(QResizeEvent *event)
{
    Screen::resizeEvent(event);
    scaleToSize();
}

void ShareViewController::scaleToSize()
{
    // A resize can come before loadView() has set the members; the title bar serves as the sign
    // that they are there.
    if (!m_titleBar)
        return;
    // The layout is a phone's; a larger device draws all of it as much larger as its other
    // phone-sized screens, title bar and buttons included. Only the card gives way: to the
    // rows of channels, and to a screen shorter than the design.
    using platform::ui::style::px;
    m_titleBar->setFixedHeight(px(46));
    m_titleBar->layout()->setContentsMargins(px(6), 0, px(6), 0);
    for (QPushButton *button : {backBtn, reStartBtn})
        button->setFixedSize(px(36), px(36));
    m_titleLabel->setStyleSheet(QStringLiteral("font-size: %1px;").arg(px(18)));
    m_hint->setStyleSheet(QStringLiteral("font-size: %1px;").arg(px(13)));
    int spaces = 0;
    for (const auto &[spacer, points] : m_spacers) {
        // The spacers may expand, so height that the card does not take beyond its limit is spread
        // among them.
        spacer->changeSize(px(10), px(points), QSizePolicy::Minimum, QSizePolicy::Expanding);
        spaces += px(points);
    }
    // The grid and the hint's font are sized before their size hints are read below; otherwise the
    // card would be fitted to the old sizes.
    m_grid->setScale(platform::ui::style::interfaceScale());
    const int channels = m_grid->sizeHint().height();
    const int rest = px(46) + spaces + m_hint->sizeHint().height() + channels;
    // The card gets what is left, within its limits. If px() leaves the numbers as they are, a
    // hint of 16 and channels of 160 make rest 46 + 66 + 16 + 160 = 288. A height of 480 gives a
    // card of 192, 568 gives 280 and is cut to 252, and 380 gives 92 and is raised to 100.
    const int cardHeight = std::clamp(height() - rest, px(100), px(252));
    // The width keeps the proportion 172 to 252: a height of 192 gives 131.
    m_previewCard->setFixedSize(int(std::lround(cardHeight * 172.0 / 252.0)), cardHeight);
    m_previewCard->layout()->setContentsMargins(px(6), px(6), px(6), px(6));
}
