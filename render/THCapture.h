#pragma once

#include "platform/media/AssetWriter.h"
#include "platform/media/PictureList.h"
#include "platform/media/PixelBuffer.h"
#include "render/THCaptureDelegate.h"

#include <QImage>
#include <QSizeF>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {
class SerialQueue;
}

// Writes the final pictures into the silent video (HomePaths::silentVideo()): H.264 at the
// video's size, picture i % N presented at i / VideoFormat::kWriterTimescale s. It keeps appending, looping over the
// pictures, until it is told to stop (or a frame count set beforehand is reached), then
// finishes the file and tells its delegate, from its serial queue "mediaInputQueue".
//
//   THCapture capture(greeting.readyPictures);
//   capture.setDelegate(this);
//   capture.startRecording();        // main thread; returns at once
//   ...
//   capture.stopRecording();         // main thread; ends the writing at its next pass
//
// The picture list must not change while the recording runs. One object records once.
// Destroying it stops a running recording and waits for the queue (at most one pass and the
// closing of the file); the delegate is not called any more once destruction has begun.
class THCapture
{
public:
    static constexpr double kPassPause = 0.1;        // seconds between two appended frames
    static constexpr int kFrameCap = 150000;         // the loop ends when the counter is above
    static constexpr int kStopValue = 10000000;      // what stopRecording puts into the counter
    static constexpr double kStartWaitPause = 0.5;   // while the writer has not started

    explicit THCapture(platform::PictureListPtr readyPictures);
    ~THCapture();
    THCapture(const THCapture &) = delete;
    THCapture &operator=(const THCapture &) = delete;

    THCaptureDelegate *delegate() const;
    // Not owned: clear it (or destroy the writer) before the delegate goes. Setting it waits
    // for a delegate call in progress on the queue to return.
    void setDelegate(THCaptureDelegate *delegate);

    // The fast pace: append frames 0 .. count-1 back to back, without the pause, then finish
    // by itself (stopRecording still ends it earlier). Set before startRecording.
    void setFrameCount(std::optional<int> count) { m_frameCount = count; }
    // The frames needed to cover `seconds` of video: every frame that starts before it.
    static int framesForDuration(platform::MediaTime duration);

    void startRecording();
    void stopRecording();

    // A new ARGB buffer of `size` with the picture stretched over all of it;
    // null for a null picture.
    static platform::PixelBuffer pixelBufferFromCGImage(const QImage &image, QSizeF size);

    // Run on the queue by the writing task.
    void completeRecordingSession();
    void cleanupWriter();

    // Frames appended so far (any thread).
    int framesWritten() const { return m_framesWritten.load(); }
    bool isRecording() const { return m_started.load() && !m_ended.load(); }

private:
    void writingTask(int count, std::shared_ptr<platform::PixelBufferAdaptor> adaptor);
    bool shouldStop(int counter) const;
    void reportFailure(const QString &message);
    void reportFinished(const QString &path);

    // In the order of the recording's own description.
    std::unique_ptr<platform::AssetWriter> videoWriter;
    std::shared_ptr<platform::AssetWriterInput> videoWriterInput;
    THCaptureDelegate *_delegate = nullptr;
    std::atomic<int> frame{0};
    platform::PictureListPtr readyPictures;

    // The stop request lives apart from the counter: an advance or a retry on the queue can
    // never undo it.
    std::atomic<bool> m_stopRequested{false};
    std::optional<int> m_frameCount;
    std::atomic<int> m_framesWritten{0};
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_ended{false};
    mutable std::mutex m_delegateMutex;
    std::unique_ptr<platform::SerialQueue> m_queue;
};
