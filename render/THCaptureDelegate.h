#pragma once

#include <QString>

// What the frame writer (THCapture) tells its owner. Both calls come on the writer's
// serial queue "mediaInputQueue", never on the main thread; hop over yourself if needed, and
// never wait there for the main thread (the writer's owner may be waiting for the queue).
class THCaptureDelegate
{
public:
    virtual ~THCaptureDelegate() = default;
    // The silent video is complete at outputPath.
    virtual void recordingFinished(const QString &outputPath) = 0;
    // No video was made; message says why (for the log).
    virtual void recordingFaild(const QString &message) = 0;
};
