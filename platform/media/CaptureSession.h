#pragma once

#include "platform/media/CaptureDeviceInput.h"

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
class CaptureSession : public QObject
{
    Q_OBJECT
public:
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

private:
    void connectSource();
    void disconnectSource();
    void deliver(const QVideoFrame &frame, qint64 timestampUs);

    CaptureDeviceInputPtr m_input;
    std::vector<std::shared_ptr<CaptureVideoDataOutput>> m_outputs;
    std::atomic<bool> m_running{false};

    mutable std::mutex m_frameMutex; // the outputs list and the preview, read on the delivering thread
    std::vector<std::shared_ptr<CaptureVideoDataOutput>> m_deliveryOutputs;
    QVideoFrame m_previewFrame;
    bool m_previewPending = false;
};

} // namespace platform
