#pragma once

#include <QLocale>

namespace platform {

// The language the interface speaks (its texts are Chinese). Whatever is formatted for the user,
// dates and sizes among them, takes this locale rather than the desktop's, so that a screen
// never mixes two languages, and a translated interface changes them all here.
QLocale interfaceLocale();

} // namespace platform
