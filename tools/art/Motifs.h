#pragma once

// Themed objects drawn with QPainter: lanterns, hearts, film strips, ink mountains ...
// Every motif draws in the painter's coordinates; shadows are added by the caller.

#include <QColor>
#include <QPainter>
#include <QPainterPath>

namespace art {

// Fills a path with a soft rounded shading of `base` (light from the upper left).
void fillShaded(QPainter &p, const QPainterPath &path, const QColor &base, double light = 0.35, double dark = 0.3);
// A glossy highlight in the upper part of `box`.
void gloss(QPainter &p, const QRectF &box, int strength = 110);
// A golden fill for a path.
void fillGold(QPainter &p, const QPainterPath &path);
// A twinkle with a glow; `strength` 0..1 scales size and brightness.
void twinkle(QPainter &p, QPointF c, double radius, double strength, const QColor &color = QColor(255, 250, 220));

// New Year
void lantern(QPainter &p, QPointF hook, double width, double angleDegrees, const QColor &body = QColor(214, 32, 36));
void firework(QPainter &p, QPointF c, double radius, double progress, const QColor &color, int rays = 18);
void fuDiamond(QPainter &p, QPointF c, double size, double angleDegrees);
void auspiciousCloud(QPainter &p, QPointF c, double width, const QColor &fill, const QColor &line);
void firecrackers(QPainter &p, QPointF top, int count, double size, double phase);
void coin(QPainter &p, QPointF c, double radius);
void ingot(QPainter &p, QPointF c, double width, double glint);
void redEnvelope(QPainter &p, QPointF c, double width, double angleDegrees);
void chineseKnot(QPainter &p, QPointF top, double size, double angleDegrees);

// Romance
void glossyHeart(QPainter &p, QPointF c, double width, const QColor &color);
void rose(QPainter &p, QPointF c, double radius, const QColor &color);
void petal(QPainter &p, QPointF c, double size, double angleDegrees, const QColor &color);
void heartBalloon(QPainter &p, QPointF c, double width, const QColor &color, QPointF stringEnd);
void ribbonBow(QPainter &p, QPointF c, double width, const QColor &color);
void leaf(QPainter &p, QPointF c, double length, double angleDegrees, const QColor &color);

// Film
void filmStrip(QPainter &p, const QRectF &strip, double offset, bool vertical);
void clapper(QPainter &p, const QRectF &board, double openDegrees);
void bulb(QPainter &p, QPointF c, double radius, bool on);
void cameraFlash(QPainter &p, QPointF c, double radius, double strength);
void curtain(QPainter &p, const QRectF &area, bool left, double sway = 0);
void goldStar(QPainter &p, QPointF c, double radius, double rotationDegrees = 0);
void popcorn(QPainter &p, QPointF c, double width);

// Cartoon
void comicBurst(QPainter &p, QPointF c, double radius, const QColor &color, const QString &text, double scale = 1.0);
void googlyEye(QPainter &p, QPointF c, double radius, double lookRadians, double open = 1.0);
void rainbow(QPainter &p, QPointF c, double radius, double band);
void bubble(QPainter &p, QPointF c, double radius);
void cartoonBlob(QPainter &p, QPointF c, double radius, const QColor &color, double lookRadians, double squash = 0);
void halftone(QPainter &p, const QRectF &area, double spacing, const QColor &color, QPointF focus, double reach);

// Ink and literary
void inkMountains(QPainter &p, const QRectF &area, unsigned seed, const QColor &ink, int layers = 3);
void bambooStalk(QPainter &p, QPointF base, double height, double thickness, double sway, const QColor &color);
void bambooLeaves(QPainter &p, QPointF at, double size, double angleDegrees, const QColor &color);
void plumBlossom(QPainter &p, QPointF c, double radius, const QColor &color);
void inkBranch(QPainter &p, const QPainterPath &spine, double width, const QColor &ink);
void lotus(QPainter &p, QPointF c, double size);
void lotusLeaf(QPainter &p, QPointF c, double radius, double tiltDegrees);
void seal(QPainter &p, QPointF c, double size, const QString &text);
void inkBird(QPainter &p, QPointF c, double size, double wingPhase, const QColor &ink);
void brushRing(QPainter &p, const QPainterPath &path, double width, const QColor &ink, unsigned seed);
void ginkgoLeaf(QPainter &p, QPointF c, double size, double angleDegrees);

// Campus and Beijing
void sun(QPainter &p, QPointF c, double radius, double rayRotationDegrees, bool face = false);
void kite(QPainter &p, QPointF c, double size, double angleDegrees, const QColor &a, const QColor &b, double tailPhase);
void graduationCap(QPainter &p, QPointF c, double size, double angleDegrees, double tasselSwing);
void templeOfHeaven(QPainter &p, QPointF base, double width);
void pigeon(QPainter &p, QPointF c, double size, double wingPhase, bool facingRight = true);
void campusHall(QPainter &p, QPointF base, double width);
void softCloud(QPainter &p, const QRectF &box, int alphaLevel = 235);
void sunflower(QPainter &p, QPointF c, double radius, double angleDegrees);
void tree(QPainter &p, QPointF base, double height, const QColor &color);

// Shared small things
void musicNote(QPainter &p, QPointF c, double size, const QColor &color, bool twin = false);
void confetti(QPainter &p, QPointF c, double size, double angleDegrees, const QColor &color, int kind);

} // namespace art
