#pragma once

#include "app/AppServices.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/MessageComposeViewController.h"
#include "platform/ui/Screen.h"
#include "render/THCaptureUtilities.h"
#include "share/ShortLinkService.h"
#include "share/VideoUploader.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QPushButton;
class RenderOverlay;
class RenderSession;

namespace platform::ui {
class ImageView;
class ProgressAlertView;
class ProgressBar;
} // namespace platform::ui

// The share screen, the last of the forward chain (layout "ShareViewController"). It runs by
// itself once it has loaded: it empties tmp, reads the blessing, names the video and asks for
// its short link, renders the final pictures and the voice into the greeting video under an
// overlay, exports it and saves it to the album. Then three channels share it, each making
// sure first that the video is on the maker's server:
//
//   SMS        the blessing, a line break and the short link, in the text-message sheet
//   messenger  a video message pointing to the video's page
//   microblog  the upload only
//
// A channel pressed before the upload starts it; the completed upload runs that channel again
// by itself. Back returns to the composer, restart to the main menu; the screen is released
// when it leaves and empties the five picture lists of the greeting then.
//
// Made by the composer's next step with the services it was given:
//   navigationController()->pushViewController(new ShareViewController(services), true);
class ShareViewController : public platform::ui::Screen,
                            public VideoUploaderDelegate,
                            public ShortLinkServiceDelegate,
                            public platform::ui::MessageComposeDelegate,
                            public platform::ui::AlertViewDelegate
{
    Q_OBJECT
public:
    enum ShareType { SMS = 0, WeiXin = 1, SinaWeibo = 2 };

    explicit ShareViewController(const AppServices &services, QWidget *parent = nullptr);
    ~ShareViewController() override;

    // --- controls of the layout (exist once the view has loaded) --------------------------
    QPushButton *backBtn = nullptr;
    QPushButton *reStartBtn = nullptr;
    QPushButton *smsBtn = nullptr;
    QPushButton *weixinBtn = nullptr;
    QPushButton *weiboBtn = nullptr;
    platform::ui::ImageView *previewImageView = nullptr; // the final pictures, each for its time in the video
    platform::ui::ProgressBar *progressView = nullptr;   // hidden; follows the upload

    // --- the render -------------------------------------------------------------------------
    RenderSession *renderSession() const { return m_render; } // the frame writer, merge and export
    RenderOverlay *HUD() const { return m_overlay.get(); }
    float fPlayerDuration = 0.0f; // the voice's length + 3.5 s
    // How the render ended; none while it runs.
    const std::optional<ExportResult> &renderResult() const { return m_renderResult; }

    // --- sharing ----------------------------------------------------------------------------
    bool bVideoUploaded() const { return m_uploader && m_uploader->bVideoUploaded(); }
    qint32 nShareType = SMS;
    VideoUploader *videoUploader() const { return m_uploader; }
    HTTPFileManager *httpFileManager() const { return m_uploader ? m_uploader->httpFileManager() : nullptr; }
    platform::ui::ProgressAlertView *alertViewWithProgressbar() const { return m_uploadAlert.get(); }
    platform::ui::MessageComposeViewController *messageComposeViewPicker() const { return m_composer; }

    // --- what a demo reads once the greeting is out ------------------------------------------
    // Each is also written to the developer log as soon as it is known, one line each:
    //   "share: album file = PATH"   the album's copy, once the video is saved
    //   "share: short link = URL"    each time a short link arrives
    //   "share: video page = URL"    once the upload has completed (the page exists then)
    QString albumFilePath() const; // empty until the album has the video
    QString videoPageURL() const;  // the video's page on the maker's site
    std::optional<QString> shortLink() const;

    // --- actions of the controls (the sender is not examined; the upload passes none) -------
    void sendSMSAction(QObject *sender);
    void shareWeiXinFriends(QObject *sender);
    void shareSinaWeibo(QObject *sender);
    void backAction(QObject *sender);
    void reStartAction(QObject *sender);

    void getBlessingMsg();
    void displaySMS(const QString &body);
    void makeShortURL();
    void uploadVideo();
    void sendVideoContent();
    void alertWithTitle(const std::optional<QString> &title, const QString &msg);

    // --- delegates ----------------------------------------------------------------------------
    void uploadRefusedWithoutNetwork(VideoUploader *uploader) override;
    void uploadDidStart(VideoUploader *uploader) override;
    void uploadProgressDidChange(VideoUploader *uploader, int percent) override;
    void uploadTransferDidEnd(VideoUploader *uploader) override;
    void uploadDidComplete(VideoUploader *uploader) override;
    void uploadDidFail(VideoUploader *uploader) override;
    void shortURLDidArrive(ShortLinkService *service, const std::optional<QString> &shortURL) override;
    void messageComposeViewController(platform::ui::MessageComposeViewController *controller, int result) override;
    void alertViewClickedButtonAtIndex(platform::ui::AlertView *alertView, int index) override;

    // The messages of this screen.
    static QString noPicturesText();
    // The voice file holds no sound: no render is started.
    static QString noVoiceText();
    static QString renderFailedText();

signals:
    // The render has ended (renderResult() says how), after its alert was queued.
    void renderDidEnd();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void initHTTPFileManager();
    void initCapture();
    void makeVideoName();
    void showWithLabelMixed();
    void renderFinished(const ExportResult &result);
    void runShareAction(int shareType);
    void setIgnoringTouches(bool ignoring);
    void scaleToSize();

    AppServices m_services;
    RenderSession *m_render = nullptr;
    std::unique_ptr<RenderOverlay> m_overlay;
    std::optional<ExportResult> m_renderResult;
    bool m_picturesWereEmpty = false;
    VideoUploader *m_uploader = nullptr;
    ShortLinkService *m_shortLinks = nullptr;
    std::unique_ptr<platform::ui::ProgressAlertView> m_uploadAlert;
    QPointer<platform::ui::AlertView> m_messengerAlert;
    QPointer<platform::ui::MessageComposeViewController> m_composer;
    bool m_ignoringTouches = false;
    double m_scale = 0.0;
};
