#pragma once

#include "platform/media/CaptureDevice.h"
#include "platform/media/CaptureDeviceInput.h"
#include "platform/media/CaptureFailure.h"
#include "platform/media/CaptureVideoDataOutput.h"
#include "platform/media/PictureList.h"
#include "platform/media/PictureOrientation.h"

#include <QImage>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>
#include <optional>

namespace platform {
class CaptureDeviceWatcher;
class CaptureSession;
class SerialQueue;
class Timer;
} // namespace platform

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
//                       imageOrientation()
//   no picture:         on cameraFailureChanged, cameraFailure() says why (a notice over the
//                       live picture) and captureBtn is disabled while there is one
//
// Everything runs on the main thread except the frame handler, which runs on the capture
// queue "myQueue"; the flag is atomic and the head-frame list has its own lock.
class HeadFrameCapture : public QObject, public platform::SampleBufferDelegate
{
    Q_OBJECT
public:
    static constexpr int kHeadFrameLimit = 70;
    static constexpr int kHeadFrameWidth = 320;
    static constexpr int kHeadFrameHeight = 480;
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
    // One camera picture as a 320 × 480 head frame: upright, mirrored for the front camera.
    // A phone-mounted sensor's buffer is turned by its orientation tag (6, the transpose, for
    // the front camera; 3, a quarter turn clockwise, for the rear one) and stretched. An upright
    // landscape picture gives its centred 2:3 region, so the face keeps its proportions.
    static QImage headFrame(const QImage &picture, bool frontCamera, platform::CaptureDevice::Mounting mounting);

    // Called on the capture queue for every camera frame.
    void captureOutput(platform::CaptureVideoDataOutput &output, const platform::SampleBuffer &sampleBuffer,
                       platform::CaptureConnection &connection) override;

signals:
    // Capture went off, by the capture button or by the limit; on the main thread.
    void captureStopped();
    void frameLabelTextChanged(const QString &text);
    // cameraFailure() came, went or changed; on the main thread.
    void cameraFailureChanged();

private:
    void updateFrameDisplay();
    void setShownRemaining(int remaining);
    bool dropTimer(); // whether it was still running
    void teardownSession();
    void setFailure(std::optional<platform::CaptureFailure> failure);
    void sessionFailed(const platform::CaptureFailure &failure);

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
};
