#pragma once

// Outlines used across the generated pictures.

#include <QPainterPath>
#include <QRectF>

namespace art {

QPainterPath heartPath(QPointF centre, double width);
QPainterPath starPath(QPointF centre, double outer, double inner, int points = 5, double rotationDegrees = 0);
// Four-pointed twinkle with curved sides.
QPainterPath sparklePath(QPointF centre, double radius);
// A puffy cloud filling roughly `box`.
QPainterPath cloudPath(const QRectF &box);
// A circle with rounded petals around its edge (a lattice window, a flower).
QPainterPath scallopPath(QPointF centre, double radius, int petals, double depth);
// An ellipse drawn by an unsteady hand; `seed` picks the wobble.
QPainterPath wobblyEllipse(const QRectF &box, unsigned seed, double amount, int bumps = 9);
// A rectangle whose top is a half ellipse.
QPainterPath archPath(const QRectF &box);
QPainterPath roundedRectPath(const QRectF &box, double radius);
QPainterPath ellipsePath(const QRectF &box);
// Rays of a sun or a spotlight fan: `count` wedges around `centre`.
QPainterPath raysPath(QPointF centre, double radius, int count, double rotationDegrees, double duty = 0.5);
// A raindrop / teardrop pointing up.
QPainterPath dropPath(QPointF centre, double width, double height);
// A regular polygon.
QPainterPath polygonPath(QPointF centre, double radius, int sides, double rotationDegrees = 0);

} // namespace art
