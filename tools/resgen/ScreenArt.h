#pragma once

#include "tools/resgen/UiArt.h"

namespace resgen {

// The buttons and backgrounds of the capture screen and the composer.
std::vector<PictureJob> captureAndComposerJobs();

} // namespace resgen
