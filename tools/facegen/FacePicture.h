#pragma once

#include <QImage>
#include <QSize>

namespace facegen {

// One frame of the stand-in camera's scene: a drawn cartoon face in front of a room wall,
// seen at `seconds` into a loop of `loopSeconds` (every motion repeats exactly once per
// loop, so the looped video has no jump). The face is not symmetric: a flower on its right
// side (the viewer's left) and the window on the left of the room show which way a picture
// is turned or mirrored.
QImage facePicture(QSize size, double seconds, double loopSeconds);

} // namespace facegen
