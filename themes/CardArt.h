#pragma once

#include <QImage>
#include <QString>

// Pictures of the theme and frame cards that are drawn rather than shipped.
namespace CardArt {

// The ribbon behind a card's name (2 pixels per point, like the shipped pictures).
QImage bannerPicture();

} // namespace CardArt
