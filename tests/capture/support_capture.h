#pragma once

#include "platform/foundation/support_LogLines.h"
#include "platform/media/CaptureVideoDataOutput.h"

#include <QImage>
#include <QStringList>
#include <QTemporaryFile>
#include <QVideoFrame>

// The lines the developer log writes while it lives (from every thread), read from the log
// file the program writes.
class LogCapture
{
public:
    QStringList finish() { return m_log.lines(); }

private:
    LogLines m_log;
};

// A camera buffer holding a picture, with rows longer than the picture is wide (as camera
// buffers have), so that a reader that ignores the row length sees garbage.
class PaddedBuffer
{
public:
    explicit PaddedBuffer(const QImage &picture);
    platform::SampleBuffer sample(qint64 timestampUs = 0) const;

private:
    QImage m_storage;
    QSize m_size;
};

// A BGRA video frame with the picture's pixels, as a camera's sink would hand it over.
QVideoFrame bgraVideoFrame(const QImage &picture);

// A generated stand-in camera video: "face" (640 x 480, a moving drawn face, 4 s), or one of
// the odd cameras "tiny-2x2", "narrow-18x18" and "one-frame" (320 x 240, a single frame).
QString cameraSamplePath(const QString &name = QStringLiteral("face"));
