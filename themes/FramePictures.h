#pragma once

#include <QImage>
#include <QString>

// The pictures of a frame as the greeting keeps them: read at the size the capture screen and
// the composer draw them (the video's 320 x 480 points, times the pixels a point takes there),
// not larger than the file; premultiplied, as every view draws them. A theme's pictures are
// made for screens of two pixels a point: on the others a quarter of their pixels is all that
// is ever drawn, and all the composition stretches them to.
namespace FramePictures {

// A null picture when the file does not decode.
QImage read(const QString &path, double pixelsPerPoint);

} // namespace FramePictures
