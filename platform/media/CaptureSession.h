#pragma once

#include "platform/media/CaptureDeviceInput.h"
#include "platform/media/CaptureFailure.h"

#include <QObject>
#include <QVideoFrame>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class CaptureVideoDataOutput;

// Connects one video input to its outputs: while running, every frame of the input goes to
// each output (which hands it on to its delegate's queue) and becomes the live picture.
// The medium preset is the only one: inputs read about 640 × 480. Used on the main thread.
// Pictures smaller than kMinimumPictureSize are refused: they reach neither the outputs nor
// the live picture, and the session reports them once per input.
class CaptureSession : public QObject
{
    Q_OBJECT
public:
    static constexpr QSize kMinimumPictureSize{16, 16};

    explicit CaptureSession(QObject *parent = nullptr);
    ~CaptureSession() override; // stops running; outputs stay their owners'

    // One video input at a time.
    bool canAddInput(const CaptureDeviceInputPtr &input) const;
    bool addInput(const CaptureDeviceInputPtr &input);
    void removeInput(const CaptureDeviceInputPtr &input);
    const CaptureDeviceInputPtr &input() const { return m_input; }

    void addOutput(const std::shared_ptr<CaptureVideoDataOutput> &output);
    void removeOutput(const std::shared_ptr<CaptureVideoDataOutput> &output);

    void startRunning();
    void stopRunning();
    bool isRunning() const { return m_running; }

    // The last frame of the input, for the live picture (still there once stopped: the
    // picture freezes); invalid before the first one.
    QVideoFrame previewFrame() const;

signals:
    // The live picture changed; on the main thread.
    void previewFrameChanged();
    // The input gives no picture (its device could not be opened or failed, or its pictures
    // are too small); on the main thread, once per failure.
    void failed(const platform::CaptureFailure &failure);

private:
    void connectSource();
    void disconnectSource();
    void deliver(const QVideoFrame &frame, qint64 timestampUs);
    void refuseSmallPicture(QSize size); // on the delivering thread
    CaptureFailure failureOfInput(CaptureFailure::Kind kind, const QString &reason) const;

    CaptureDeviceInputPtr m_input;
    std::vector<std::shared_ptr<CaptureVideoDataOutput>> m_outputs;
    std::atomic<bool> m_running{false};
    std::atomic<quint64> m_inputGeneration{0}; // a report about an input that has gone is dropped
    std::atomic<bool> m_refusedSmall{false};
    std::atomic<bool> m_delivered{false}; // the input has given a frame

    mutable std::mutex m_frameMutex; // the outputs list and the preview, read on the delivering thread
    std::vector<std::shared_ptr<CaptureVideoDataOutput>> m_deliveryOutputs;
    QVideoFrame m_previewFrame;
    bool m_previewPending = false;
};

} // namespace platform
