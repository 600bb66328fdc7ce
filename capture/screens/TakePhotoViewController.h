#pragma once

#include "app/AppServices.h"
#include "platform/ui/DesignPage.h"
#include "platform/ui/Screen.h"

#include <QRectF>

class HeadFrameCapture;
class QLabel;
class QPushButton;

namespace platform::ui {
class BusyIndicator;
class Button;
class CapturePreviewView;
class ImageView;
class NoticePanel;
} // namespace platform::ui

// The capture screen: the live camera picture under the chosen frame's animated pictures.
// The capture button films head frames into the greeting (at most 8 a second, 70 at most);
// okBtn, shown once filming has started, goes on to the composer. The camera work itself is
// HeadFrameCapture; this screen mirrors its state into the controls. When the camera gives
// no picture, cameraNotice says why over the live picture and the capture button is off.
class TakePhotoViewController : public platform::ui::Screen
{
    Q_OBJECT
public:
    static constexpr double kFrameAnimationSeconds = 1.75;

    explicit TakePhotoViewController(const AppServices &services, QWidget *parent = nullptr); // layout "TakePhotoViewController"
    ~TakePhotoViewController() override;

    // The live picture's rectangle on the page: 320 x 426, or 320 x 514 on a 640 x 1136 screen.
    static QRectF livePictureRect();

    platform::ui::CapturePreviewView *livePictureView = nullptr;
    platform::ui::ImageView *frameImageView = nullptr; // exists once the screen has been pushed
    platform::ui::Button *captureBtn = nullptr;        // selected while filming
    platform::ui::Button *changeCameraBtn = nullptr;   // selected while the front camera is in use
    platform::ui::Button *flashBtn = nullptr;          // selected while the torch is on
    platform::ui::Button *okBtn = nullptr;             // the next step; shown once filming started
    platform::ui::Button *backBtn = nullptr;
    platform::ui::Button *faceFitBtn = nullptr;        // selected while the face fit is on
    QPushButton *frameIndexBtn = nullptr;              // the badge behind the count
    QLabel *frameLabel = nullptr;                      // frames that may still be kept
    platform::ui::BusyIndicator *actIndicator = nullptr;
    platform::ui::NoticePanel *cameraNotice = nullptr; // why there is no picture, and what to do

    HeadFrameCapture &capture() const { return *m_capture; }
    const platform::ui::DesignPage &page() const { return m_page; }

    void initFlags();
    void loadFrameGifAnimation();
    void setupCaptureSession();
    void changeCameraAction(QObject *sender);
    void flashAction(QObject *sender);
    void captureVideoAction(QObject *sender);
    // Turns the face fit on or off, and remembers the choice.
    void faceFitAction(QObject *sender);
    void backAction(QObject *sender);
    // Opens the composer; with no head frame or no frame picture it stays and says why.
    void nextStepAction(QObject *sender);
    void releaseVars();
    void showLoadingView();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // Why there is nothing to compose, or an empty text.
    QString nothingToCompose() const;
    // The notice and the capture button after the camera's failure came or went.
    void showCameraState();

    AppServices m_services;
    // The frame's pictures as the frame picker left them: a greeting made and shared from
    // here uses them up, and filming again on this screen needs them back.
    QList<QImage> m_framePictures;
    HeadFrameCapture *m_capture = nullptr;
    platform::ui::DesignPage m_page;
};
