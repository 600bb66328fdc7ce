#pragma once

// Larger compositions shared by both generators: the stand-in face, the theme emblems
// and the brand logo.

#include <QPainter>
#include <QRectF>

namespace art {

// A friendly stylised head and shoulders filling `box` (used where a real face will be).
void faceStandIn(QPainter &p, const QRectF &box);

// The emblem of theme 0..5 filling `box` (square), background included.
void themeEmblem(QPainter &p, int themeIndex, const QRectF &box);

// The brand mark: a face inside a rounded picture frame with a sparkle, filling `box`.
void brandLogo(QPainter &p, const QRectF &box);

} // namespace art
