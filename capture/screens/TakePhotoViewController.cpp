/*
 * Ties the capture screen's buttons and live picture to a HeadFrameCapture, which holds the camera
 * session and the capture state. loadView() builds and connects the controls, viewDidLoad() takes
 * a snapshot of the frame's pictures, and viewWillAppear() resets the state and sets up a new
 * session on every showing. Clicks go through the action methods to the capture object, and its
 * signals bring the count, the cut, the end of capture and camera failures back to the controls.
 * Back and next both release the session before the screen changes.
 */
#include "capture/screens/TakePhotoViewController.h"

#include "app/Greeting.h"
#include "app/GreetingFlow.h"
#include "app/InterfaceSounds.h"
#include "capture/CameraProblemText.h"
#include "app/shared/VideoFormat.h"
#include "capture/FaceFitSetting.h"
#include "capture/HeadFrameCapture.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceFacts.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/media/CapturePreviewView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NoticePanel.h"
#include "platform/ui/Style.h"
#include "ui_TakePhotoViewController.h"

#include <QLabel>

namespace {
void describe(QWidget *control, const QString &name, const QString &description)
{
    control->setAccessibleName(name);
    control->setAccessibleDescription(description);
}
} // namespace

TakePhotoViewController::TakePhotoViewController(const AppServices &services, QWidget *parent)
    : Screen(parent), m_services(services)
{
    setObjectName(QStringLiteral("TakePhotoViewController"));
    // The capture object appends to the greeting's own headPictures list, so nothingToCompose()
    // sees kept frames without a copying step. As a child of this screen it is deleted with it.
    m_capture = new HeadFrameCapture(m_services.greeting.headPictures, this);
}

TakePhotoViewController::~TakePhotoViewController() = default;

QRectF TakePhotoViewController::livePictureRect()
{
    // In design units: a 640×1136 screen gets a live picture 514 high, every other screen 426.
    const bool tall = platform::DeviceFacts::current().screenModePixels() == QSize(640, 1136);
    return QRectF(0, 0, 320, tall ? 514 : 426);
}

void TakePhotoViewController::loadView()
{
    Ui::TakePhotoViewController layout;
    layout.setupUi(this);
    livePictureView = layout.livePictureView;
    frameImageView = layout.frameImageView;
    captureBtn = layout.captureBtn;
    changeCameraBtn = layout.changeCameraBtn;
    flashBtn = layout.flashBtn;
    okBtn = layout.okBtn;
    backBtn = layout.backBtn;
    faceFitBtn = layout.faceFitBtn;
    frameIndexBtn = layout.frameIndexBtn;
    frameLabel = layout.frameLabel;
    actIndicator = layout.actIndicator;

    // The taller phone has a taller live picture; the bar and its buttons stay below it.
    const QRectF live = livePictureRect();
    // Must be worked out before setGeometry() changes the view's height. If the layout's height is
    // 426, the taller screen gives a drop of 514 - 426 = 88 and the others give 0, which leaves
    // the buttons where they are.
    const int drop = int(live.height()) - layout.livePictureView->height();
    livePictureView->setGeometry(live.toRect());
    frameImageView->setGeometry(live.toRect());
    for (QWidget *below : std::initializer_list<QWidget *>{layout.captureBar, backBtn, flashBtn, captureBtn,
                                                            changeCameraBtn, okBtn})
        below->move(below->x(), below->y() + drop);
    // The moves above are in design units, so they are finished before the page is applied. m_page
    // is kept because the font size below and the notice's scale in showCameraState() come from
    // it.
    m_page = platform::ui::DesignPage::forCurrentDevice();
    m_page.applyToDesigned(this);
    frameLabel->setFont(platform::ui::style::font(m_page.length(16), true));

    backBtn->setImage(platform::Bundle::picture("btn_back.png"));
    flashBtn->setImage(platform::Bundle::picture("btn_flash.png"));
    flashBtn->setImage(platform::Bundle::picture("btn_flash_on.png"), platform::ui::Button::State::Selected);
    captureBtn->setImage(platform::Bundle::picture("btn_capture.png"));
    captureBtn->setImage(platform::Bundle::picture("btn_capture_on.png"), platform::ui::Button::State::Selected);
    changeCameraBtn->setImage(platform::Bundle::picture("btn_camera.png"));
    changeCameraBtn->setImage(platform::Bundle::picture("btn_camera_on.png"), platform::ui::Button::State::Selected);
    okBtn->setImage(platform::Bundle::picture("btn_next.png"));
    faceFitBtn->setImage(platform::Bundle::picture("btn_facefit.png"));
    faceFitBtn->setImage(platform::Bundle::picture("btn_facefit_on.png"), platform::ui::Button::State::Selected);
    // The badge behind the count takes no taps.
    frameIndexBtn->setAttribute(Qt::WA_TransparentForMouseEvents);
    frameLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    frameImageView->setAttribute(Qt::WA_TransparentForMouseEvents);

    describe(backBtn, tr("返回"), tr("回到相框选择"));
    describe(flashBtn, tr("闪光灯"), tr("打开或关闭后置摄像头的补光灯"));
    describe(captureBtn, tr("拍摄"), tr("开始或停止拍摄头像，最多70帧"));
    describe(changeCameraBtn, tr("切换摄像头"), tr("在前置和后置摄像头之间切换"));
    describe(okBtn, tr("下一步"), tr("用拍好的头像制作祝福"));
    describe(faceFitBtn, tr("对准相框"), tr("打开或关闭：把拍到的脸自动放进相框的空位"));
    describe(frameIndexBtn, tr("剩余帧数"), tr("还能拍摄的帧数"));
    frameLabel->setAccessibleName(tr("剩余帧数"));

    connect(backBtn, &QPushButton::clicked, this, [this] { backAction(backBtn); });
    connect(flashBtn, &QPushButton::clicked, this, [this] { flashAction(flashBtn); });
    connect(captureBtn, &QPushButton::clicked, this, [this] { captureVideoAction(captureBtn); });
    connect(changeCameraBtn, &QPushButton::clicked, this, [this] { changeCameraAction(changeCameraBtn); });
    connect(okBtn, &QPushButton::clicked, this, [this] { nextStepAction(okBtn); });
    connect(faceFitBtn, &QPushButton::clicked, this, [this] { faceFitAction(faceFitBtn); });
    // The live picture shows the head frames' cut: what is kept is what is seen.
    connect(m_capture, &HeadFrameCapture::fitRegionChanged, this, [this] {
        livePictureView->setCut(m_capture->fitRegion(), VideoFormat::size());
    });
    // Capture can also end without a click, at the frame limit for example, so the button is
    // unselected by the signal as well as in captureVideoAction().
    connect(m_capture, &HeadFrameCapture::captureStopped, this, [this] { captureBtn->setSelected(false); });
    connect(m_capture, &HeadFrameCapture::frameLabelTextChanged, frameLabel, &QLabel::setText);

    // Created before the first set-up, since showCameraState() uses the notice whether or not
    // there is a failure.
    cameraNotice = new platform::ui::NoticePanel(this);
    cameraNotice->setObjectName(QStringLiteral("cameraNotice"));
    connect(m_capture, &HeadFrameCapture::cameraFailureChanged, this, &TakePhotoViewController::showCameraState);
}

void TakePhotoViewController::viewDidLoad()
{
    // Kept for viewWillAppear(), which puts these pictures back when the greeting's list is found
    // empty.
    m_framePictures = m_services.greeting.framePictures->snapshot();
    m_services.greeting.emptyForCapture();
}

void TakePhotoViewController::viewWillAppear(bool)
{
    // showLoadingView() may have left the indicator running when the composer was opened.
    actIndicator->stopAnimating();
    actIndicator->hide();
    initFlags();
    releaseVars();
    // Back from a greeting that has been composed and shared: the frame is on the screen
    // again, so its pictures are in the greeting again.
    if (m_services.greeting.framePictures->isEmpty() && !m_framePictures.isEmpty())
        m_services.greeting.framePictures->replaceAll(m_framePictures);
    // Comes after the pictures are put back, because it reads the greeting's list, and before the
    // session runs, so that the fit has the frame's pictures when camera pictures start to arrive.
    loadFrameGifAnimation();
    setupCaptureSession();
}

void TakePhotoViewController::initFlags()
{
    m_capture->initFlags();
    flashBtn->setSelected(false);
    flashBtn->hide();
    captureBtn->setSelected(false);
    changeCameraBtn->setSelected(false);
    // Unlike the other buttons, this one is not reset: it shows the capture object's state, so a
    // choice made earlier on this screen still shows on return.
    faceFitBtn->setSelected(m_capture->isFaceFitEnabled());
}

void TakePhotoViewController::loadFrameGifAnimation()
{
    const QList<QImage> pictures = m_services.greeting.framePictures->snapshot();
    // The fit and the animation get the same snapshot, so the face is aimed at the opening the
    // user sees.
    m_capture->setFramePictures(pictures);
    frameImageView->setAnimationImages(pictures);
    frameImageView->setAnimationDuration(kFrameAnimationSeconds);
    frameImageView->setAnimationRepeatCount(0);
    frameImageView->startAnimating();
}

void TakePhotoViewController::setupCaptureSession()
{
    captureBtn->setSelected(false);
    m_capture->setupCaptureSession();
    // The session switched to the front camera, as a tap on the switch button would.
    changeCameraBtn->setSelected(m_capture->isFrontCamera());
    flashBtn->setHidden(m_capture->isFrontCamera());

    // The capture object owns the session and makes a new one in each set-up, so the view's
    // pointer has to be renewed here and is cleared in releaseVars().
    livePictureView->setSession(m_capture->session());
    livePictureView->setImageOrientation(m_capture->imageOrientation());
    livePictureView->show();
    // Raising the live picture puts it over its siblings, so what belongs on top is raised
    // afterwards in list order: the frame first, then the controls over the frame.
    livePictureView->raise();
    for (QWidget *control : std::initializer_list<QWidget *>{frameImageView, captureBtn, flashBtn, frameIndexBtn,
                                                              frameLabel, changeCameraBtn, faceFitBtn})
        control->raise();
    frameLabel->setText(m_capture->frameLabelText());
    // Stays hidden until captureVideoAction() starts a capture.
    okBtn->hide();
    // Called directly as well as through the signal, so the button and the notice are right even
    // if the failure state did not change during the set-up.
    showCameraState();
}

void TakePhotoViewController::showCameraState()
{
    const std::optional<platform::CaptureFailure> &failure = m_capture->cameraFailure();
    captureBtn->setEnabled(!failure);
    if (!failure) {
        cameraNotice->hide();
        return;
    }
    // Capturing has stopped with the failure; the button shows it.
    captureBtn->setSelected(false);
    // Frames kept before a failure stay, so the text depends on their number as well as on the
    // cause.
    const CameraProblemText text = CameraProblemText::of(*failure, m_capture->keptFrames());
    cameraNotice->setNotice(text.headline, text.advice);
    cameraNotice->showIn(livePictureView->geometry(), m_page.scale());
}

void TakePhotoViewController::changeCameraAction(QObject *)
{
    // The button's selected state stands for the front camera. If it is selected, front becomes
    // false: the flash button appears and the rear camera is asked for.
    const bool front = !changeCameraBtn->isSelected();
    flashBtn->setHidden(front);
    changeCameraBtn->setSelected(front);
    // The result is not needed here: the camera counts as switched either way, and a failure to
    // open it arrives through cameraFailureChanged. The orientation depends on the camera in use,
    // so it is read after the switch.
    m_capture->useCamera(front);
    livePictureView->setImageOrientation(m_capture->imageOrientation());
}

void TakePhotoViewController::flashAction(QObject *)
{
    // The button follows the torch state that flash() reports instead of toggling itself; with no
    // value it keeps its present look.
    if (const std::optional<bool> on = m_capture->flash())
        flashBtn->setSelected(*on);
}

void TakePhotoViewController::captureVideoAction(QObject *)
{
    InterfaceSounds::playPageSwitch(m_services.sounds);
    if (captureBtn->isSelected()) {
        captureBtn->setSelected(false);
        m_capture->stopAVconnection();
    } else {
        // Selected before the start, so that a stop or failure signalled during the call can still
        // unselect the button.
        captureBtn->setSelected(true);
        okBtn->show();
        okBtn->raise();
        m_capture->startAVconnection();
    }
}

void TakePhotoViewController::faceFitAction(QObject *)
{
    InterfaceSounds::playPageSwitch(m_services.sounds);
    const bool on = !faceFitBtn->isSelected();
    faceFitBtn->setSelected(on);
    m_capture->setFaceFitEnabled(on);
    FaceFitSetting::remember(on);
    platform::devLog(on ? QStringLiteral("face fit: 打开") : QStringLiteral("face fit: 关闭"));
}

void TakePhotoViewController::backAction(QObject *)
{
    InterfaceSounds::playPageSwitch(m_services.sounds);
    showLoadingView();
    releaseVars();
    // Without a controller the screen stays, and the two lists below are left alone, though the
    // session has already been released.
    if (!navigationController())
        return;
    navigationController()->popViewController(true);
    // Popped is released: the frame's pictures and anything composed from them go with it.
    m_services.greeting.framePictures->removeAll();
    m_services.greeting.headFramePictures->removeAll();
}

// Gives both the decision and its reason: an empty text means the composer can open. Head frames
// are checked first, so when both lists are empty the user is told about the missing head frames.
QString TakePhotoViewController::nothingToCompose() const
{
    if (m_services.greeting.headPictures->isEmpty())
        return tr("亲，您还没有拍摄头像哦！");
    if (m_services.greeting.framePictures->isEmpty())
        return tr("亲，这个相框没有可用的图片，请返回换一个相框！");
    return {};
}

void TakePhotoViewController::nextStepAction(QObject *)
{
    InterfaceSounds::playPageSwitch(m_services.sounds);
    // The composer needs a head frame and a frame picture to make anything at all.
    const QString why = nothingToCompose();
    // Refusing comes before anything is stopped, so the session and a running capture go on and
    // the user can keep shooting.
    if (!why.isEmpty()) {
        platform::devLog(QStringLiteral("next step refused: ") + why);
        platform::ui::AlertView::showAlert(platform::ui::AlertView::defaultTitle(), why);
        return;
    }
    showLoadingView();
    // Capture is stopped while the session still exists; the session is dropped next, and the
    // composer opens last.
    m_capture->stopAVconnection();
    releaseVars();
    m_services.flow.openComposer(*this, m_services);
}

// Runs on the way in as well as on both ways out, so it has to work when no session has been set
// up yet.
void TakePhotoViewController::releaseVars()
{
    m_capture->releaseVars();
    livePictureView->setSession(nullptr);
    m_services.greeting.emptyCaptureLeftovers();
}

void TakePhotoViewController::showLoadingView()
{
    // setupCaptureSession() raised the live picture and its controls, so the indicator has to be
    // raised above them to be seen.
    actIndicator->raise();
    actIndicator->show();
    actIndicator->startAnimating();
    // Painted now: the screen change that follows keeps the main thread busy.
    actIndicator->repaint();
}
