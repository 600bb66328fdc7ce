#pragma once

#include "capture/HeadFrameCapture.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QVideoFrame>

#include <functional>

// The generated camera video of a real face: the astronaut photograph moving and growing,
// 640 x 480, 8 s looping.
QString photoCameraSamplePath();

// Every frame of the video file as a camera's sink hands it over (4:2:0 planes), with its time
// in microseconds. False when the file cannot be read.
bool forEachVideoFrame(const QString &path, const std::function<void(const QVideoFrame &frame, qint64 timeUs)> &use);

// A frame's picture: opaque, with a transparent ellipse filling `opening` (head-frame size).
QImage frameWithOpening(const QRect &opening, const QColor &colour = QColor(180, 40, 60));
