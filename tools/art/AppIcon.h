#pragma once

// The application's icon, drawn at any size: inside the application (144 px) and in the
// desktop's icon theme (16 to 512 px).

#include <QImage>

namespace art {

QImage appIcon(int size);

} // namespace art
