#pragma once

#include "platform/media/BgraFrameConverter.h"

#include <QVideoFrame>

#include <atomic>
#include <mutex>

namespace platform {

class SerialQueue;
class CaptureVideoDataOutput;

// One camera frame as 32-bit BGRA rows (QImage::Format_ARGB32_Premultiplied memory), valid
// only while the delegate call that receives it runs.
struct SampleBuffer
{
    const uchar *baseAddress = nullptr;
    int width = 0;
    int height = 0;
    int bytesPerRow = 0;
    qint64 presentationTimeUs = 0; // the source's growing clock
};

// The path from the device to the output. Its minimum frame duration caps how many frames a
// second reach the delegate: once set, frames are passed on in slots one duration apart, a
// frame taking the first slot its timestamp has reached; the k-th frame passed after the
// first is never earlier than k durations after it. Thread-safe.
class CaptureConnection
{
public:
    void setVideoMinFrameDuration(double seconds);
    double videoMinFrameDuration() const;

    // Whether a frame with this timestamp is passed on; records it when it is.
    bool admit(qint64 timestampUs);

private:
    std::atomic<qint64> m_minimumUs{0};
    std::mutex m_mutex;
    bool m_admittedAny = false;
    qint64 m_lastUs = 0; // the last frame passed on
    qint64 m_slotUs = 0; // the slot it took
};

// Receives sample buffers on the delegate's queue, one at a time.
class SampleBufferDelegate
{
public:
    virtual void captureOutput(CaptureVideoDataOutput &output, const SampleBuffer &sampleBuffer,
                               CaptureConnection &connection) = 0;

protected:
    ~SampleBufferDelegate() = default;
};

// Hands the session's frames, as BGRA, to a delegate on a serial queue. A frame that arrives
// while the previous one is still being handled is dropped (late frames are never queued up),
// and so is one that the connection's minimum frame duration holds back.
class CaptureVideoDataOutput
{
public:
    CaptureVideoDataOutput() = default;
    ~CaptureVideoDataOutput(); // waits for a frame being handled
    CaptureVideoDataOutput(const CaptureVideoDataOutput &) = delete;
    CaptureVideoDataOutput &operator=(const CaptureVideoDataOutput &) = delete;

    // The queue must outlive the output or the next call of this. Replacing the delegate (or
    // clearing it with nulls) waits until a frame the old one is handling is done, so the old
    // delegate may be destroyed afterwards.
    void setSampleBufferDelegate(SampleBufferDelegate *delegate, SerialQueue *queue);
    CaptureConnection &connection() { return m_connection; }

    // One frame from the session, on any thread.
    void offer(const QVideoFrame &frame, qint64 timestampUs);

private:
    void handle(const QVideoFrame &frame, qint64 timestampUs);

    std::mutex m_mutex;
    SampleBufferDelegate *m_delegate = nullptr;
    SerialQueue *m_queue = nullptr;
    std::atomic<bool> m_busy{false};
    CaptureConnection m_connection;
    BgraFrameConverter m_converter; // used on the queue only
};

} // namespace platform
