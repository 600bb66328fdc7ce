#pragma once

#include "platform/media/CaptureVideoDataOutput.h"

#include <QImage>
#include <QStringList>
#include <QTemporaryFile>
#include <QVideoFrame>

// Collects what the developer log writes to standard error while it lives (from every
// thread), and echoes it afterwards so that failing runs still show the log.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    QStringList finish();

private:
    QTemporaryFile m_file;
    int m_saved = -1;
    QStringList m_lines;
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

// The generated stand-in camera video (640 x 480, a moving drawn face, 4 s).
QString cameraSamplePath();
