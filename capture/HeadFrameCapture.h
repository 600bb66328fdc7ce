#pragma once

#include "platform/media/CaptureDevice.h"
#include "platform/media/CaptureDeviceInput.h"
#include "platform/media/CaptureFailure.h"
#include "platform/media/CaptureVideoDataOutput.h"
#include "platform/media/PictureList.h"
#include "platform/media/PictureOrientation.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {
class CaptureDeviceWatcher;
class CaptureSession;
class PictureArena;
class SerialQueue;
class Timer;
} // namespace platform

class HeadFrameFit;

// The capture screen's camera work, without widgets: the camera session and its input, the
// capture flag, the head frames kept from the camera, the 70-frame limit and the count
// display's value. The screen owns one, calls the operations below from its own operations
// of the same names, and mirrors the state back into its controls:
//
//   viewWillAppear:     initFlags(); releaseVars(); ...; setupCaptureSession();
//                       afterwards isFrontCamera() is true: changeCameraBtn selected,
//                       flashBtn hidden; frameLabel shows frameLabelText() ("70")
//   changeCameraAction: front = !changeCameraBtn->isSelected(); flashBtn->setHidden(front);
//                       changeCameraBtn->setSelected(front); useCamera(front);
//   flashAction:        if (auto on = flash()) flashBtn->setSelected(*on);
//   captureVideoAction: startAVconnection() (and show okBtn) or stopAVconnection()
//   frameLabel:         follows frameLabelTextChanged
//   captureBtn:         unselected on captureStopped (also sent when the limit stops capture)
//   releaseVars:        releaseVars() here, then the screen empties accessoryPictures and
//                       readyPictures
//   live picture:       platform::ui::CapturePreviewView on session(), turned by
//                       imageOrientation(), cut as fitRegion() says (fitRegionChanged)
//   no picture:         on cameraFailureChanged, cameraFailure() says why (a notice over the
//                       live picture) and captureBtn is disabled while there is one
//
// The face fit (on unless the setting or the user's last choice says otherwise) cuts each
// head frame so that the face fills the opening of the frame's pictures (setFramePictures);
// until a face has been found, and with the fit off, the head frames are the plain ones.
//
// Everything runs on the main thread except the frame handler, which runs on the capture
// queue "myQueue"; the flag is atomic and the head-frame list has its own lock.
class HeadFrameCapture : public QObject, public platform::SampleBufferDelegate
{
    Q_OBJECT
public:
    static constexpr int kHeadFrameLimit = 70;
    static constexpr double kMinFrameDuration = 1.0 / 8; // at most 8 kept frames a second
    static constexpr double kFrameDisplayInterval = 0.05;
    static constexpr const char *kQueueLabel = "myQueue";

    // Kept frames are appended to headPictures, which the caller owns.
    explicit HeadFrameCapture(platform::PictureListPtr headPictures, QObject *parent = nullptr);
    ~HeadFrameCapture() override;

    // Capture off and the rear camera marked as in use, so that the session set up next
    // switches to the front camera.
    void initFlags();
    // A new session on the default device, switched to the front camera, with its output on a
    // new queue "myQueue", running. A session left from before is released first.
    void setupCaptureSession();
    // Switches to the front or the rear camera (the first device at that position, else the
    // default device). False, after a log line, when there is no device: the session keeps
    // its previous input. The camera counts as switched either way. With a session, a camera
    // that is missing or cannot be opened becomes the camera failure.
    bool useCamera(bool front);
    bool isFrontCamera() const { return m_front; }
    // Toggles the torch; the rear camera's torch only, the front camera's is switched off.
    // The torch's new state, or nothing when the device cannot be configured (no torch).
    std::optional<bool> flash();

    // Starts keeping frames: capture on, count display back to "70" and refreshed every
    // 0.05 s, session started if it was stopped. The head frames kept so far stay.
    void startAVconnection();
    // Stops keeping frames and stops the session; the count display is refreshed a last time.
    void stopAVconnection();
    // Drops the display timer and the session with their log lines.
    void releaseVars();

    // Why the camera gives no picture: no camera, one that cannot be opened, one that failed
    // while it ran, pictures too small. Capturing stops when one comes (the frames kept stay);
    // it goes when the session is set up again, or when cameras come or go and the camera
    // opens again.
    const std::optional<platform::CaptureFailure> &cameraFailure() const { return m_failure; }
    // Cameras came or went: after a failure, the camera in use is opened again.
    void cameraDevicesChanged();

    bool isRecording() const { return bStartRecord; }
    qsizetype keptFrames() const { return headPictures->count(); }
    QString frameLabelText() const { return QString::number(m_shownRemaining); }
    platform::CaptureSession *session() const { return m_session.get(); }
    const platform::CaptureDevicePtr &device() const { return avCaptureDevice; }
    // How the live picture is turned to match the head frames.
    platform::ImageOrientation imageOrientation() const;
    // The queue frames are handled on; null without a session.
    platform::SerialQueue *captureQueue() const { return m_queue.get(); }

    static platform::CaptureDevicePtr getFrontCamera();
    static platform::CaptureDevicePtr getRearCamera();

    // The camera buffer as a picture over the buffer's memory: valid while the buffer is, so
    // only for making the head frame (or a copy) during the frame handler.
    static QImage imageFromSampleBuffer(const platform::SampleBuffer &buffer);
    // The picture stretched over a new canvas of the size.
    static QImage imageWithImageSimple(const QImage &image, QSize size);
    // One camera picture as a head frame at the video's size: upright, mirrored for the front camera.
    // A phone-mounted sensor's buffer is turned by its orientation tag (6, the transpose, for
    // the front camera; 3, a quarter turn clockwise, for the rear one) and stretched. An upright
    // landscape picture gives its centred 2:3 region, so the face keeps its proportions.
    // Drawn into `canvas` when one of the head frame's size is given.
    static QImage headFrame(const QImage &picture, bool frontCamera, platform::CaptureDevice::Mounting mounting,
                            QImage canvas = QImage());

    // The face fit, switched on the main thread; switched on again, it looks for the face afresh.
    void setFaceFitEnabled(bool on);
    bool isFaceFitEnabled() const { return m_fitEnabled; }
    // The frame's pictures, whose opening the fit aims the face at.
    void setFramePictures(const QList<QImage> &pictures);
    // The cut of the camera picture the fit chose last (displayed coordinates: upright,
    // mirrored for the front camera); none for the plain head frame.
    std::optional<QRectF> fitRegion() const;
    // The cut of each head frame kept in this session, with its picture's time.
    struct KeptCut
    {
        qint64 timestampUs = 0;
        std::optional<QRectF> region; // none: the plain head frame
    };
    QList<KeptCut> keptCuts() const;

    // The plain head frame's cut of a picture of that stored size, in displayed coordinates.
    static QRectF plainRegion(QSize picture, bool frontCamera, platform::CaptureDevice::Mounting mounting);
    static platform::ImageOrientation orientationFor(bool frontCamera, platform::CaptureDevice::Mounting mounting);
    // The head frame cut from the region of the picture as shown under the tag.
    static QImage fittedHeadFrame(const QImage &picture, platform::ImageOrientation orientation, const QRectF &region,
                                  QImage canvas = QImage());

    // Called on the capture queue for every camera frame.
    void captureOutput(platform::CaptureVideoDataOutput &output, const platform::SampleBuffer &sampleBuffer,
                       platform::CaptureConnection &connection) override;

signals:
    // Capture went off, by the capture button or by the limit; on the main thread.
    void captureStopped();
    void frameLabelTextChanged(const QString &text);
    // cameraFailure() came, went or changed; on the main thread.
    void cameraFailureChanged();
    // fitRegion() changed; on the main thread.
    void fitRegionChanged();

private:
    void updateFrameDisplay();
    void setShownRemaining(int remaining);
    bool dropTimer(); // whether it was still running
    void teardownSession();
    void setFailure(std::optional<platform::CaptureFailure> failure);
    void sessionFailed(const platform::CaptureFailure &failure);
    // On the capture queue: the fit's cut for the picture, made known to the live picture.
    std::optional<QRectF> fitPicture(const QImage &picture, bool front, platform::CaptureDevice::Mounting mounting,
                                     qint64 timestampUs);
    void publishFitRegion(const std::optional<QRectF> &region);
    // On the capture queue: memory for the next head frame, beside the session's others.
    QImage nextHeadFrameCanvas();

    platform::PictureListPtr headPictures;
    std::atomic<bool> bStartRecord{false};
    std::atomic<bool> m_front{false};
    std::atomic<platform::CaptureDevice::Mounting> m_mounting{platform::CaptureDevice::Mounting::Upright};

    std::unique_ptr<platform::SerialQueue> m_queue;
    std::shared_ptr<platform::CaptureVideoDataOutput> m_output;
    std::unique_ptr<platform::CaptureSession> m_session;
    platform::CaptureDeviceInputPtr input;
    platform::CaptureDevicePtr avCaptureDevice;
    QPointer<platform::Timer> timer;
    int m_shownRemaining = kHeadFrameLimit;
    std::optional<platform::CaptureFailure> m_failure;
    platform::CaptureDeviceWatcher *m_deviceWatcher = nullptr;
    std::atomic<quint64> m_sessionGeneration{0};
    std::shared_ptr<platform::PictureArena> m_arena; // the session's head frames; on the queue

    std::atomic<bool> m_fitEnabled{true};
    std::atomic<bool> m_fitRestart{true};
    std::atomic<bool> m_framePicturesChanged{false};
    std::unique_ptr<HeadFrameFit> m_fit; // on the capture queue only
    qint64 m_lastFitUs = -1;             // on the capture queue only
    mutable std::mutex m_fitMutex;       // guards what follows
    QList<QImage> m_framePictures;
    std::optional<QRectF> m_fitRegion;
    QList<KeptCut> m_keptCuts;
};
