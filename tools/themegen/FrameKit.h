#pragma once

// Building blocks for frame designs, and the rendering of frames and accessories into
// pictures.

#include "tools/themegen/Design.h"

#include <QImage>

namespace themegen {

// Every opening is centred near here and covers at least a 200 x 220 area around it.
constexpr double kFaceX = 320;
constexpr double kFaceY = 420;

QPainterPath ovalOpening(double width = 380, double height = 480);
QPainterPath circleOpening(double radius = 210);
QPainterPath heartOpening(double width = 500);
QPainterPath roundedOpening(double width = 400, double height = 500, double radius = 44);
QPainterPath archOpening(double width = 400, double height = 520);
QPainterPath scallopOpening(double radius = 225, int petals = 8, double depth = 26);
QPainterPath cloudOpening();

// Border strokes around an opening.
void goldRim(QPainter &p, const QPainterPath &path, double width);
void colorRim(QPainter &p, const QPainterPath &path, double width, const QColor &color, const QColor &line);
// Calls `draw` at `count` evenly spaced points along `path` (angle in degrees of its tangent).
void alongPath(const QPainterPath &path, int count, double startFraction,
               const std::function<void(QPointF point, double angle, int index)> &draw);

// Whole-picture backdrops.
void radialBackdrop(QPainter &p, const QColor &centre, const QColor &edge, QPointF focus = {kFaceX, kFaceY});
void verticalBackdrop(QPainter &p, std::initializer_list<QColor> colors);

// A frame's 12 pictures, in order.
std::vector<QImage> renderFrame(const FrameDesign &design);
// "What the frame looks like": its first picture over a stand-in face, on a card.
QImage frameThumbnail(const QImage &firstPicture, const QColor &light, const QColor &dark);
// An accessory's 8 pictures, and its strip thumbnail.
std::vector<QImage> renderAccessory(const AccessoryDesign &design);
QImage accessoryThumbnail(const QImage &firstPicture, const QColor &light, const QColor &dark);

} // namespace themegen
