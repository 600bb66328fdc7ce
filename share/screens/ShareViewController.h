#pragma once

#include "app/AppServices.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/InteractionEvents.h"
#include "platform/ui/Screen.h"
#include "render/THCaptureUtilities.h"
#include "share/ShortLinkService.h"
#include "share/VideoUploader.h"
#include "share/screens/ShareChannels.h"

#include <QScopeGuard>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class RenderOverlay;
class RenderSession;
class ShareChannelGrid;

namespace platform {
class DesktopRoutes;
}

namespace platform::ui {
class ImageView;
class MessageComposeViewController;
class ProgressAlertView;
class ProgressBar;
} // namespace platform::ui

// The share screen, the last of the forward chain (layout "ShareViewController"). It runs by
// itself once it has loaded: it empties tmp, reads the blessing, names the video and asks for
// its short link, renders the final pictures and the voice into the greeting video under an
// overlay, exports it and saves it to the album. Then its channels (ShareChannels, one button
// each) share it; a channel that needs the video on the maker's server and is pressed before
// the upload starts the upload, and the completed upload runs that channel again by itself.
// A channel that needs the short link runs once its answer is in; when the short-link service
// gave none, the user is told and the channel hands on the video page's own address. The
// routes to other programs (text messages, the messenger) are looked up once, in the
// background, when the screen loads; a press never waits for another program. The upload
// alert has a cancel button.
// Back returns to the composer, restart to the main menu; the screen is released when it
// leaves and empties the five picture lists of the greeting then.
//
// Made by the composer's next step with the services it was given.
class ShareViewController : public platform::ui::Screen,
                            public VideoUploaderDelegate,
                            public ShortLinkServiceDelegate,
                            public platform::ui::AlertViewDelegate
{
    Q_OBJECT
public:
    using ShareType = ShareChannels::Index;
    using enum ShareChannels::Index;

    explicit ShareViewController(const AppServices &services, QWidget *parent = nullptr);
    ~ShareViewController() override;

    // --- controls of the layout (exist once the view has loaded) --------------------------
    QPushButton *backBtn = nullptr;
    QPushButton *reStartBtn = nullptr;
    platform::ui::ImageView *previewImageView = nullptr; // the final pictures, each for its time in the video
    platform::ui::ProgressBar *progressView = nullptr;   // hidden; follows the upload
    // The button of channel `index` ("<id>Btn"); null for an index the list does not have.
    QPushButton *channelButton(int index) const;

    // --- the render -------------------------------------------------------------------------
    RenderSession *renderSession() const { return m_render.get(); } // the frame writer, merge and export
    RenderOverlay *HUD() const { return m_overlay.get(); }
    float fPlayerDuration = 0.0f; // the voice's length + 3.5 s
    // How the render ended; none while it runs.
    const std::optional<ExportResult> &renderResult() const { return m_renderResult; }

    // --- sharing ----------------------------------------------------------------------------
    const std::vector<std::unique_ptr<ShareChannel>> &channels() const { return m_channels; }
    bool bVideoUploaded() const { return m_uploader && m_uploader->bVideoUploaded(); }
    qint32 nShareType = SMS; // the channel pressed last: an index into channels()
    VideoUploader *videoUploader() const { return m_uploader.get(); }
    HTTPFileManager *httpFileManager() const { return m_uploader ? m_uploader->httpFileManager() : nullptr; }
    platform::ui::ProgressAlertView *alertViewWithProgressbar() const { return m_uploadAlert.get(); }
    // What the desktop offers for the hand-overs, looked up when the screen loaded.
    platform::DesktopRoutes *desktopRoutes() const { return m_routes.get(); }
    // The channel waiting for the short link's answer, if any.
    std::optional<int> channelWaitingForLink() const { return m_waitingForLink; }
    // The text-message sheet while a channel shows it over this screen.
    platform::ui::MessageComposeViewController *messageComposeViewPicker() const;

    // --- what a demo reads once the greeting is out ------------------------------------------
    // Each is also written to the developer log as soon as it is known, one line each:
    //   "share: album file = PATH"   the album's copy, once the video is saved
    //   "share: short link = URL"    each time a short link arrives
    //   "share: video page = URL"    once the upload has completed (the page exists then)
    QString albumFilePath() const; // empty until the album has the video
    QString videoPageURL() const;  // the video's page on the maker's site
    std::optional<QString> shortLink() const;

    // --- actions (the sender is not examined; the completed upload passes none) ------------
    // A press of channel `index` (see ShareChannel for what happens).
    void shareAction(int index);
    void sendSMSAction(QObject *) { shareAction(SMS); }
    void shareWeiXinFriends(QObject *) { shareAction(WeiXin); }
    void shareSinaWeibo(QObject *) { shareAction(SinaWeibo); }
    void backAction(QObject *sender);
    void reStartAction(QObject *sender);

    void getBlessingMsg();
    void makeShortURL();
    void uploadVideo();
    void alertWithTitle(const std::optional<QString> &title, const QString &msg);

    // --- delegates ----------------------------------------------------------------------------
    void uploadRefusedWithoutNetwork(VideoUploader *uploader) override;
    void uploadDidStart(VideoUploader *uploader) override;
    void uploadProgressDidChange(VideoUploader *uploader, int percent) override;
    void uploadTransferDidEnd(VideoUploader *uploader) override;
    void uploadDidComplete(VideoUploader *uploader) override;
    void uploadDidFail(VideoUploader *uploader) override;
    void shortURLDidArrive(ShortLinkService *service, const std::optional<QString> &shortURL) override;
    // The upload alert's cancel button (index 0).
    void alertViewClickedButtonAtIndex(platform::ui::AlertView *alertView, int index) override;

    // The messages of this screen.
    static QString noPicturesText();
    // The voice file holds no sound: no render is started.
    static QString noVoiceText();
    static QString renderFailedText();
    // What the user reads when the short-link service gave no link, naming the service.
    static QString noShortLinkText(std::optional<ShortLinkService::Failure> failure);

signals:
    // The render has ended (renderResult() says how), after its alert was queued.
    void renderDidEnd();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void addChannelButtons(QBoxLayout *rows);
    void showAvailability(int index);
    void runChannel(int index);
    void showWaitingForLink(bool waiting);
    void initHTTPFileManager();
    void initCapture();
    void makeVideoName();
    void showWithLabelMixed();
    void renderFinished(const ExportResult &result);
    void scaleToSize();

    AppServices m_services;
    std::optional<ExportResult> m_renderResult;
    bool m_picturesWereEmpty = false;
    ShareChannelGrid *m_grid = nullptr; // the channels' buttons and labels
    QLabel *m_hint = nullptr;
    QString m_hintText;
    std::optional<int> m_waitingForLink; // the channel that runs when the short link's answer comes
    bool m_toldNoShortLink = false;      // since the last link that came
    // What scaleToSize() sizes, from the layout.
    QWidget *m_titleBar = nullptr;
    QWidget *m_titleLabel = nullptr;
    QWidget *m_previewCard = nullptr;
    std::vector<std::pair<QSpacerItem *, int>> m_spacers; // with their height on a phone

    // Owned, in the order they are made; they go in the reverse order: the overlay first (its
    // task looks at the render), then the render (writer, merge and export), and only then are
    // the five picture lists emptied; then the upload alert, the uploader (its poll timer and
    // transfer manager: a running upload stops silently), the short-link service (an
    // unanswered request is cancelled with it) and the desktop's routes; the channels; the
    // input is taken again last.
    platform::ui::InteractionHold m_ignoringTouches; // while the upload transfers
    std::vector<std::unique_ptr<ShareChannel>> m_channels;
    std::unique_ptr<platform::DesktopRoutes> m_routes; // its look-ups stop with it
    std::unique_ptr<ShortLinkService> m_shortLinks;
    std::unique_ptr<VideoUploader> m_uploader;
    std::unique_ptr<platform::ui::ProgressAlertView> m_uploadAlert;
    QScopeGuard<std::function<void()>> m_emptyPictures;
    std::unique_ptr<RenderSession> m_render;
    std::unique_ptr<RenderOverlay> m_overlay;
};
