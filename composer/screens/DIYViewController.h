#pragma once

#include "app/AppServices.h"
#include "app/ThemeFolders.h"
#include "composer/FrameComposition.h"
#include "platform/media/AudioInput.h"
#include "platform/media/PictureBlock.h"
#include "platform/ui/DesignPage.h"
#include "platform/ui/Screen.h"

#include <QPointF>
#include <QTransform>

#include <memory>

class AccessoryTableViewController;
class MusicTableViewController;
class QSlider;
class VoiceAndMusic;
class WaveView;

namespace platform {
struct Notification;
}

namespace platform::ui {
class BusyIndicator;
class Button;
class ImageView;
class PinchGestureRecognizer;
class RotationGestureRecognizer;
} // namespace platform::ui

// The composer: the head frames, the frame's pictures and the accessory as three stacked
// animated layers, with four tabs below (music, recording, accessories, preview). The
// accessory is dragged, turned and pinched on the accessories tab only. Next composes the
// final pictures and opens the share screen; back returns to the capture screen, and the
// composer's lists go with it.
class DIYViewController : public platform::ui::Screen
{
    Q_OBJECT
public:
    static constexpr double kPictureSeconds = 0.15;
    enum class Tab { Music, Record, Accessories, Preview };

    explicit DIYViewController(const AppServices &services, QWidget *parent = nullptr); // layout "DIYViewController"
    ~DIYViewController() override;

    // The layers and panels, in the page's points (320 wide).
    platform::ui::ImageView *backgroundImageView = nullptr;
    platform::ui::ImageView *headImageView = nullptr;
    platform::ui::ImageView *frameImageView = nullptr;
    platform::ui::ImageView *accessoriesImageView = nullptr;
    QWidget *navBarView = nullptr;
    QWidget *musicView = nullptr;
    QWidget *recordView = nullptr;
    QWidget *accessoriesView = nullptr;
    QWidget *preView = nullptr;
    platform::ui::Button *musicTabBtn = nullptr;
    platform::ui::Button *recordTabBtn = nullptr;
    platform::ui::Button *accessoriesTabBtn = nullptr;
    platform::ui::Button *previewTabBtn = nullptr;
    platform::ui::Button *backBtn = nullptr;
    platform::ui::Button *nextBtn = nullptr;
    platform::ui::Button *trashBtn = nullptr;
    platform::ui::Button *recordBtn = nullptr; // starts and stops a recording
    platform::ui::Button *playBtn = nullptr;   // its title shows the countdown
    QSlider *speedSlider = nullptr;
    platform::ui::BusyIndicator *actIndicator = nullptr;
    WaveView *waveView = nullptr;
    AccessoryTableViewController *accessoryTableViewController = nullptr;
    MusicTableViewController *musicTableViewController = nullptr;

    bool bAccessorySelected = false;
    QTransform oriAccessoryTransform;
    ThemeFolders::FolderMap curAccessoryDict;
    ThemeFolders::FolderMap curMusicDict;

    VoiceAndMusic &voice() const { return *m_voice; }
    Tab currentTab() const { return m_tab; }
    platform::ui::RotationGestureRecognizer *rotationRecognizer() const { return m_rotation; }
    platform::ui::PinchGestureRecognizer *pinchRecognizer() const { return m_pinch; }

    // Where the accessory stands, in the page's points; none when no accessory is placed.
    std::optional<AccessoryPlacement> accessoryPlacement() const;
    // The frame view's rectangle in the page's points: the canvas of the final pictures.
    QRectF frameViewRect() const;

    void initFirstImage();
    void loadHeadGifAnimation();
    void loadFrameGifAnimation();
    void loadAcceessoryGifAnimation();
    void musicTabAction(QObject *sender);
    void recordTabAction(QObject *sender);
    void accessoriesTabAction(QObject *sender);
    void previewTabAction(QObject *sender);
    void changeSpeedAction(QObject *sender);
    void showLoadingView();
    void nextStepAction(QObject *sender);
    void backAction(QObject *sender);

    void initAccessoryToolBar();
    void initMusicToolBar();
    void selectedAccessoryIndexAction(const platform::Notification &notification);
    void selectedMusicIndexAction(const platform::Notification &notification);
    void addAccessoryAction(QObject *sender);
    void removeAccessoriesAction(QObject *sender);

    // What the user reads when the recorder could not start or its input failed: what is
    // wrong and what to do.
    static QString recorderFailureText(platform::RecordingFailure reason);

    void startRecord(QObject *sender);
    void stopRecord(QObject *sender);
    void soundAction(QObject *sender);

    // Gesture steps (radians; scale factor; a movement in the screen's points with its tap count).
    void rotatePiece(double rotation);
    void scalePiece(double scale);
    void dragPiece(QPointF previous, QPointF current, int tapCount);

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void initNotifications();
    void initAudioSession();
    QString themeName() const;
    void switchTab(Tab tab);
    void playLayers(bool play);
    // Lists that an earlier next (and the share screen behind it) used up get back the layers
    // this screen still shows, so that next again makes the same greeting anew.
    void refillUsedUpLayers();
    // After a greeting without an accessory, the head layer shows its final pictures (the head
    // frames under the frame, composed in the head frames' memory) and the frame layer is
    // hidden; a later next starts from these pictures.
    void showComposedHeadLayer(const QList<QImage> &headFrames);
    // Room for the final pictures as the composition would make them now, made ready while
    // the user is on this screen.
    void prepareFinalPictureMemory();
    FrameComposition composition() const;

    AppServices m_services;
    platform::ui::DesignPage m_page;
    // The picture with its tabs, and the panels under it, on m_page; on a phone taller than
    // the design they are drawn lower (see viewDidLoad).
    platform::ui::DesignPage m_stage;
    platform::ui::DesignPage m_panels;
    std::unique_ptr<VoiceAndMusic> m_voice;
    platform::ui::RotationGestureRecognizer *m_rotation = nullptr;
    platform::ui::PinchGestureRecognizer *m_pinch = nullptr;
    Tab m_tab = Tab::Music;
    QPointF m_homeCorner; // the accessory view's untransformed top-left corner
    QPointF m_lastDragPoint;
    int m_tapCount = 0;
    platform::PictureMemory m_finalPictureMemory;
    bool m_headLayerHoldsFrame = false; // see showComposedHeadLayer
    bool m_nextStepWhenVoiceReady = false; // next tapped while the voice file was being completed
};
