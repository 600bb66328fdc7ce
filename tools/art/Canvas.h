#pragma once

// Drawing helpers shared by the picture generators: canvases, blur and soft shadows,
// the CJK font, colours and a little deterministic randomness.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cstdint>
#include <functional>

namespace art {

constexpr double kTau = 6.283185307179586;

// A transparent ARGB32 premultiplied canvas.
QImage newCanvas(int width, int height);
inline QImage newCanvas(QSize size) { return newCanvas(size.width(), size.height()); }

// A painter with antialiasing and smooth scaling switched on.
void prepare(QPainter &painter);

// Gaussian-like blur (three box passes) of every channel; large radii are blurred at a
// reduced size, which looks the same for shadows and glows and costs far less.
void blur(QImage &image, double radius);

// Paints `paint` (in the painter's coordinates) into a layer covering `bounds` and
// draws it with a soft drop shadow under it.
void withShadow(QPainter &painter, const QRectF &bounds, const std::function<void(QPainter &)> &paint,
                QPointF offset = {0, 6}, double radius = 10, QColor color = QColor(0, 0, 0, 90));

// Paints `paint` into a layer, blurs it and draws it: a glow of the painted shapes.
void glow(QPainter &painter, const QRectF &bounds, const std::function<void(QPainter &)> &paint, double radius);

// Dark soft shade inside the edge of `hole`: gives an opening depth.
QImage innerShadow(QSize size, const QPainterPath &hole, double radius, QColor color);

// The font with Chinese glyphs, at a pixel size.
QFont uiFont(double pixelSize, bool bold = false);

// Text centred in `rect`, with an optional soft shadow under it.
void drawText(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font,
              const QColor &color, int flags = Qt::AlignCenter, const QColor &shadow = Qt::transparent,
              QPointF shadowOffset = {0, 3});

// Outline of a text as a path, its centre at `centre`.
QPainterPath textPath(const QString &text, const QFont &font, QPointF centre);

QColor mix(const QColor &a, const QColor &b, double t);
QColor alpha(const QColor &c, int a);
QColor lighter(const QColor &c, double amount); // towards white, 0..1
QColor darker(const QColor &c, double amount);  // towards black, 0..1

// Linear gradients along one axis, the stops spread evenly.
QLinearGradient vertical(double top, double bottom, std::initializer_list<QColor> colors);
QLinearGradient horizontal(double left, double right, std::initializer_list<QColor> colors);

// Rounded-corner mask applied to a finished picture.
void roundCorners(QImage &image, double radius);

// Loop helpers for the twelve (or eight) pictures of an animation: phase runs 0..1.
double wave(double phase, double shift = 0.0); // sin(2π(phase+shift))
double cycle(double phase, double shift = 0.0); // fractional part of phase+shift

// A small deterministic random source, so generated pictures are the same on every build.
class Rng
{
public:
    explicit Rng(std::uint32_t seed) : m_state(seed * 2654435761u + 12345u) {}
    double next(); // 0..1
    double range(double low, double high) { return low + (high - low) * next(); }
    int pick(int count) { return int(next() * count) % count; }

private:
    std::uint64_t m_state;
};

// PNG bytes of an image, compressed hard (the sample archives are served and unpacked).
QByteArray pngBytes(const QImage &image);
bool savePng(const QImage &image, const QString &path);

} // namespace art
