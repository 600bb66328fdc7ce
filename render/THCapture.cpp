/*
 * Appends pictures to the silent video file, frame by frame, on a serial queue. startRecording()
 * prepares the file and the writer on the caller's thread and hands writingTask() to the queue;
 * the task loops until a stop, a cap or a failed writer, then closes the file and tells the
 * delegate. The frame counter is a member so that the task can leave when the input is full and go
 * on where it was.
 */
#include "render/THCapture.h"

#include "app/shared/HomePaths.h"
#include "app/shared/VideoFormat.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/SerialQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <thread>

#include <unistd.h>

using platform::devLog;
using platform::devLogf;

namespace {
void pause(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}
} // namespace

THCapture::THCapture(platform::PictureListPtr pictures) : readyPictures(std::move(pictures)) {}

THCapture::~THCapture()
{
    // The order matters: no delegate call can start after the first step, the flag ends the loop
    // at its next pass, and the writer is released once the queue that uses it is gone.
    setDelegate(nullptr);
    m_stopRequested.store(true);
    m_queue.reset(); // the writing task sees the stop, closes the file and returns
    cleanupWriter();
}

THCaptureDelegate *THCapture::delegate() const
{
    std::lock_guard lock(m_delegateMutex);
    return _delegate;
}

void THCapture::setDelegate(THCaptureDelegate *delegate)
{
    std::lock_guard lock(m_delegateMutex);
    _delegate = delegate;
}

// Rounding up counts a frame that starts just before the end: at a timescale of 10, 3.01 s needs
// 31 frames, the last starting at 3.0 s.
int THCapture::framesForDuration(platform::MediaTime duration)
{
    if (duration <= platform::MediaTime::zero())
        return 0;
    return int(duration.in(VideoFormat::kWriterTimescale, AV_ROUND_UP));
}

platform::PixelBuffer THCapture::pixelBufferFromCGImage(const QImage &image, QSizeF size)
{
    return platform::PixelBuffer::fromImage(image, QSize(int(size.width()), int(size.height())));
}

void THCapture::startRecording()
{
    if (m_started.exchange(true)) {
        devLog(QStringLiteral("THCapture: a writer records only once"));
        return;
    }
    // Made before the checks, so that reportFailure() can tell the delegate on the queue even when
    // no writing starts.
    m_queue = std::make_unique<platform::SerialQueue>(QStringLiteral("mediaInputQueue"));

    const int count = readyPictures ? int(readyPictures->count()) : 0;
    devLogf("nCount = %d", count);
    if (count == 0) {
        // Nothing to loop over: no frame may be taken, and the owner must hear of it.
        reportFailure(QStringLiteral("没有可写入视频的图片 (readyPictures is empty)"));
        return;
    }
    if (m_frameCount && *m_frameCount <= 0) {
        reportFailure(QStringLiteral("no frame to write"));
        return;
    }

    const QString path = HomePaths::silentVideo();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // exists() follows links and is false for a dangling one, so links are tested for themselves.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        if (!QFile::remove(path)) {
            const QString line = QStringLiteral("Could not delete old recording file at path:%1").arg(path);
            platform::devLogWarning(line);
            reportFailure(line);
            return;
        }
    }

    devLog(QStringLiteral("生成视频..."));
    ::unlink(QFile::encodeName(path).constData());

    QString error;
    videoWriter = platform::AssetWriter::create(path, platform::AssetWriter::FileType::Mpeg4, &error);
    if (!videoWriter) {
        platform::devLogWarning(QStringLiteral("error = %1").arg(error));
        reportFailure(QStringLiteral("error = %1").arg(error));
        return;
    }

    platform::VideoOutputSettings settings;
    settings.width = VideoFormat::kWidth;
    settings.height = VideoFormat::kHeight;
    settings.timescale = VideoFormat::kWriterTimescale;
    videoWriterInput = std::make_shared<platform::AssetWriterInput>(settings);
    auto adaptor = std::make_shared<platform::PixelBufferAdaptor>(videoWriterInput,
                                                                  platform::PixelBufferAdaptor::SourceFormat::ARGB32);
    if (videoWriter->canAddInput(*videoWriterInput))
        devLog(QStringLiteral("I can add this input"));
    else
        devLog(QStringLiteral("i can't add this input"));
    videoWriter->addInput(videoWriterInput);

    if (!videoWriter->startWriting()) {
        const QString line = QStringLiteral("error = %1").arg(videoWriter->errorText());
        platform::devLogWarning(line);
        reportFailure(line);
        return;
    }
    videoWriter->startSessionAtSourceTime(platform::MediaTime::zero());

    frame.store(0);
    videoWriterInput->requestMediaDataWhenReady(*m_queue, [this, count, adaptor] { writingTask(count, adaptor); });
    devLog(QStringLiteral("outside for loop"));
}

void THCapture::stopRecording()
{
    // A stop before startRecording() holds too: the counter is set back to 0 there, the flag is
    // not.
    m_stopRequested.store(true);
    frame.store(kStopValue);
}

bool THCapture::shouldStop(int counter) const
{
    if (m_stopRequested.load())
        return true;
    // A frame count of 25 gives a cap of 24: indices 0 to 24 are written and 25 ends the loop.
    const int cap = m_frameCount ? *m_frameCount - 1 : kFrameCap;
    return counter > cap;
}

void THCapture::writingTask(int count, std::shared_ptr<platform::PixelBufferAdaptor> adaptor)
{
    const QSizeF size(VideoFormat::size());
    const bool paced = !m_frameCount.has_value();
    // After cleanupWriter() the input is null, so a further call of the task returns here.
    if (!videoWriterInput || !videoWriterInput->isReadyForMoreMediaData()) {
        devLog(QStringLiteral("OK"));
        return;
    }
    for (;;) {
        // A writer that has failed takes no more frames; ending here reports it instead of
        // waiting for a readiness that never comes back.
        // The counter is read once per pass: a stop value written after this point ends the
        // next pass, and never becomes this frame's index or time.
        const int index = frame.load();
        const bool writerFailed = videoWriter->status() == platform::AssetWriter::Status::Failed;
        if (shouldStop(index) || writerFailed) {
            platform::MainQueue::async([] { devLog(QStringLiteral("请稍后几秒...")); });
            completeRecordingSession();
            break;
        }
        // With 3 pictures, index 7 shows picture 1. The count is not 0: startRecording() has
        // turned an empty list away.
        const QImage picture = readyPictures->at(index % count);
        const platform::PixelBuffer buffer = pixelBufferFromCGImage(picture, size);
        // A picture that gives no buffer still uses up its index, so the frames after it keep
        // their times.
        if (buffer.isNull()) {
            platform::devLogWarning(QStringLiteral("!if (buffer)"));
        } else if (adaptor->appendPixelBuffer(buffer, platform::MediaTime(index, VideoFormat::kWriterTimescale))) {
            devLogf("Success:%d", index);
            m_framesWritten.fetch_add(1);
        } else {
            platform::devLogWarning(QStringLiteral("FAIL 添加buffer失败"));
            frame.fetch_sub(1); // the same index and time again in the next pass
        }
        if (paced)
            pause(kPassPause);
        frame.fetch_add(1);
        // A full input ends this call, and the task is called again when there is room. A failed
        // writer stays in the loop, so that the next pass reports it.
        if (!videoWriterInput->isReadyForMoreMediaData() &&
            videoWriter->status() != platform::AssetWriter::Status::Failed)
            break;
    }
    devLog(QStringLiteral("OK"));
}

void THCapture::completeRecordingSession()
{
    if (!videoWriter || !videoWriterInput)
        return;
    videoWriterInput->markAsFinished();
    while (videoWriter->status() == platform::AssetWriter::Status::Unknown) {
        devLog(QStringLiteral("Waiting..."));
        pause(kStartWaitPause);
    }
    if (!videoWriter->finishWriting()) {
        platform::devLogWarning(QStringLiteral("finishWriting returned NO"));
        // The error text is read before cleanupWriter() drops the writer that holds it.
        reportFailure(QStringLiteral("finishWriting returned NO: %1").arg(videoWriter->errorText()));
        cleanupWriter();
        return;
    }
    // The writer is let go before the delegate hears, because RenderSession opens the finished
    // file for the merge within that call.
    cleanupWriter();
    devLog(QStringLiteral("Completed recording, file is stored at:  %1").arg(HomePaths::silentVideo()));
    reportFinished(HomePaths::silentVideo());
}

void THCapture::cleanupWriter()
{
    videoWriterInput.reset();
    videoWriter.reset();
}

void THCapture::reportFailure(const QString &message)
{
    m_ended.store(true);
    auto call = [this, message] {
        std::lock_guard lock(m_delegateMutex);
        if (_delegate)
            _delegate->recordingFaild(message);
    };
    if (m_queue && !m_queue->isCurrent())
        m_queue->async(call);
    else
        call();
}

void THCapture::reportFinished(const QString &path)
{
    m_ended.store(true);
    // The lock is held through the delegate's call, which is how setDelegate() can wait for it. A
    // delegate must not call setDelegate() or delegate() from inside: the mutex is not recursive.
    std::lock_guard lock(m_delegateMutex);
    if (_delegate)
        _delegate->recordingFinished(path);
}
