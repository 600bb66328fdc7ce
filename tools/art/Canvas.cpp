/*
 * Provides the drawing tools the picture generators build on: canvases, blur, shadows, text,
 * colours, gradients and PNG output. Shadow and glow share one path: paintLayer() renders the
 * caller's drawing into a separate image in device pixels, blur() softens it, and the result is
 * drawn back with the painter's transform reset. The blur works on premultiplied pixels, so
 * transparent areas do not bleed dark fringes into the colours. Painters on an image are closed
 * before that image is blurred, because the blur writes to the pixels directly.
 */
#include "tools/art/Canvas.h"

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace art {

QImage newCanvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so the fill is required.
    image.fill(Qt::transparent);
    return image;
}

void prepare(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
}

namespace {

// One box pass over `count` pixels spaced `step` apart; pixels outside count as transparent.
void boxLine(quint32 *line, int count, int step, int half, std::vector<quint32> &prefix)
{
    // Entry i holds the four channel sums of the first i pixels. The extra zero entry in front
    // lets a window's sum be a single subtraction, whatever the window's width.
    prefix.assign(std::size_t(count + 1) * 4, 0);
    for (int i = 0; i < count; ++i) {
        const quint32 p = line[std::size_t(i) * step];
        for (int c = 0; c < 4; ++c)
            prefix[std::size_t(i + 1) * 4 + c] = prefix[std::size_t(i) * 4 + c] + ((p >> (8 * c)) & 0xff);
    }
    const quint32 width = quint32(2 * half + 1);
    for (int i = 0; i < count; ++i) {
        // The window is cut at the ends of the line, but the division below still uses the full
        // width; that is what makes outside pixels count as transparent.
        const int lo = std::max(0, i - half);
        const int hi = std::min(count, i + half + 1);
        quint32 out = 0;
        for (int c = 0; c < 4; ++c) {
            const quint32 sum = prefix[std::size_t(hi) * 4 + c] - prefix[std::size_t(lo) * 4 + c];
            // Adding half the width rounds to nearest. With half = 1, the values 0, 255, 0 become
            // (255 + 1) / 3 = 85 three times.
            out |= ((sum + width / 2) / width) << (8 * c);
        }
        // Writing in place is fine because the sums were taken from the whole line beforehand.
        line[std::size_t(i) * step] = out;
    }
}

void boxBlur(QImage &image, int half)
{
    const int w = image.width();
    const int h = image.height();
    // Rows are addressed in pixels, not bytes, and the stride may exceed the width.
    const int stride = int(image.bytesPerLine() / 4);
    auto *bits = reinterpret_cast<quint32 *>(image.bits());
    std::vector<quint32> prefix;
    // Repeating the box three times brings its flat profile close to a bell curve. Columns use the
    // same routine with the stride as the step.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            boxLine(bits + std::size_t(y) * stride, w, 1, half, prefix);
        for (int x = 0; x < w; ++x)
            boxLine(bits + x, h, stride, half, prefix);
    }
}

} // namespace

void blur(QImage &image, double radius)
{
    if (radius < 0.5 || image.isNull())
        return;
    // boxLine() treats a pixel as four 8-bit channels in 32 bits, so other formats are converted
    // first.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Radius 8 is blurred at full size, 10 at half size and 30 at quarter size.
    const int factor = radius > 24 ? 4 : radius > 8 ? 2 : 1;
    if (factor == 1) {
        // Half a pixel is taken off because the window is 2 * half + 1 wide: radius 6 gives half 6
        // and a window of 13.
        boxBlur(image, std::max(1, int(std::lround(radius - 0.5))));
        return;
    }
    const QSize full = image.size();
    // The lower limit of 1 keeps an image narrower than the factor from shrinking to nothing.
    QImage small = image.scaled(std::max(1, full.width() / factor), std::max(1, full.height() / factor),
                                Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The radius shrinks with the image: 30 at factor 4 gives half 7, a window of 15 small pixels
    // or about 60 full ones.
    boxBlur(small, std::max(1, int(std::lround(radius / factor - 0.5))));
    image = small.scaled(full, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

namespace {

// A rendered drawing and the device position of its top left corner.
struct Layer
{
    QImage image;
    QPoint origin;
};

// `bounds` and the callback's drawing are in the painter's own coordinates; the layer is
// kept in device coordinates.
Layer paintLayer(QPainter &painter, const QRectF &bounds, double margin, const std::function<void(QPainter &)> &paint)
{
    // The margin is added after mapping, so it counts device pixels and does not grow with the
    // painter's scale.
    const QRect box = painter.transform().mapRect(bounds).adjusted(-margin, -margin, margin, margin).toAlignedRect();
    Layer layer{newCanvas(std::max(1, box.width()), std::max(1, box.height())), box.topLeft()};
    QPainter p(&layer.image);
    prepare(p);
    p.translate(-box.topLeft());
    // Combined with the shift above, this maps the caller's coordinates to device pixels and then
    // to the layer, so the callback draws just as it would on the original painter.
    p.setTransform(painter.transform(), true);
    paint(p);
    return layer;
}

} // namespace

void withShadow(QPainter &painter, const QRectF &bounds, const std::function<void(QPainter &)> &paint,
                QPointF offset, double radius, QColor color)
{
    // The default radius of 10 leaves 27 pixels on every side for the blur to spread into.
    const double margin = radius * 2.5 + 2;
    Layer layer = paintLayer(painter, bounds, margin, paint);
    QImage shadow = layer.image;
    {
        QPainter p(&shadow);
        // SourceIn keeps the drawing's alpha as a stencil and replaces its colours, so the shadow
        // follows the painted shape rather than its bounds. Painting detaches this copy, and
        // layer.image keeps the original.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(shadow.rect(), color);
    }
    blur(shadow, radius);
    painter.save();
    // The layer is already in device pixels. The offset is therefore in device pixels too and is
    // not scaled or rotated with the drawing.
    painter.resetTransform();
    painter.drawImage(QPointF(layer.origin) + offset, shadow);
    painter.drawImage(layer.origin, layer.image);
    painter.restore();
}

void glow(QPainter &painter, const QRectF &bounds, const std::function<void(QPainter &)> &paint, double radius)
{
    Layer layer = paintLayer(painter, bounds, radius * 2.5 + 2, paint);
    // Unlike withShadow(), the sharp drawing is not kept; a caller who wants it on top paints it
    // again.
    blur(layer.image, radius);
    painter.save();
    painter.resetTransform();
    painter.drawImage(layer.origin, layer.image);
    painter.restore();
}

// Fills everything around the hole, blurs it so that colour creeps over the edge, then erases the
// surroundings. What remains is the part that crept inside.
QImage innerShadow(QSize size, const QPainterPath &hole, double radius, QColor color)
{
    QImage shade = newCanvas(size);
    {
        QPainter p(&shade);
        prepare(p);
        QPainterPath outside;
        outside.addRect(QRectF(-radius * 3, -radius * 3, size.width() + radius * 6, size.height() + radius * 6));
        p.fillPath(outside.subtracted(hole), color);
    }
    blur(shade, radius);
    QPainter p(&shade);
    prepare(p);
    QPainterPath outside;
    outside.addRect(QRectF(QPointF(0, 0), size));
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillPath(outside.subtracted(hole), Qt::transparent);
    return shade;
}

QFont uiFont(double pixelSize, bool bold)
{
    QFont font(QStringLiteral("WenQuanYi Zen Hei"));
    // Rounded to whole pixels and held at 1 or more, since Qt rejects a pixel size of zero or
    // less.
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

void drawText(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font,
              const QColor &color, int flags, const QColor &shadow, QPointF shadowOffset)
{
    painter.save();
    painter.setFont(font);
    // The default shadow colour is fully transparent and skips the costlier layer and blur.
    if (shadow.alpha() > 0) {
        withShadow(
            painter, rect,
            [&](QPainter &p) {
                p.setFont(font);
                p.setPen(color);
                p.drawText(rect, flags, text);
            },
            shadowOffset, std::max(2.0, font.pixelSize() / 12.0), shadow);
    } else {
        painter.setPen(color);
        painter.drawText(rect, flags, text);
    }
    painter.restore();
}

QPainterPath textPath(const QString &text, const QFont &font, QPointF centre)
{
    QPainterPath path;
    path.addText(0, 0, font, text);
    // Centring uses the box of the outlines, not the font's ascent and descent, so the visible
    // glyphs sit in the middle.
    const QRectF box = path.boundingRect();
    path.translate(centre - box.center());
    return path;
}

QColor mix(const QColor &a, const QColor &b, double t)
{
    // Out-of-range amounts stop at one of the two colours. Alpha is blended like the other
    // channels.
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QColor alpha(const QColor &c, int a)
{
    QColor out = c;
    out.setAlpha(std::clamp(a, 0, 255));
    return out;
}

// The white or black target takes on the colour's own alpha, so shading leaves transparency
// unchanged.
QColor lighter(const QColor &c, double amount) { return mix(c, alpha(Qt::white, c.alpha()), amount); }
QColor darker(const QColor &c, double amount) { return mix(c, alpha(Qt::black, c.alpha()), amount); }

namespace {
// Three colours land at 0, 0.5 and 1. A single colour goes to 0, which avoids dividing by zero.
template <typename Gradient>
void spread(Gradient &g, std::initializer_list<QColor> colors)
{
    const auto n = colors.size();
    std::size_t i = 0;
    for (const QColor &c : colors)
        g.setColorAt(n > 1 ? double(i++) / double(n - 1) : 0.0, c);
}
} // namespace

QLinearGradient vertical(double top, double bottom, std::initializer_list<QColor> colors)
{
    QLinearGradient g(0, top, 0, bottom);
    spread(g, colors);
    return g;
}

QLinearGradient horizontal(double left, double right, std::initializer_list<QColor> colors)
{
    QLinearGradient g(left, 0, right, 0);
    spread(g, colors);
    return g;
}

void roundCorners(QImage &image, double radius)
{
    QImage mask = newCanvas(image.size());
    {
        QPainter p(&mask);
        prepare(p);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(image.rect()), radius, radius);
    }
    QPainter p(&image);
    // DestinationIn multiplies the picture by the mask's alpha, so the corners fade out with
    // smooth edges. The image needs an alpha channel to hold that.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(0, 0, mask);
}

// Phases 0 and 1 give the same value, so the last picture of a loop leads back into the first.
double wave(double phase, double shift) { return std::sin(kTau * (phase + shift)); }

double cycle(double phase, double shift)
{
    const double v = phase + shift;
    // floor() also handles negative sums: 0.2 with shift -0.5 gives -0.3 + 1 = 0.7.
    return v - std::floor(v);
}

double Rng::next()
{
    // xorshift64*: plenty for scattering decorations.
    m_state ^= m_state >> 12;
    m_state ^= m_state << 25;
    m_state ^= m_state >> 27;
    // Keeps the top 53 bits, as many as a double can hold exactly, so the result runs from 0 up to
    // but not including 1.
    return double((m_state * 2685821657736338717ull) >> 11) / double(1ull << 53);
}

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 40 is zlib level 5: close to the smallest files at a fraction of the time.
    image.save(&buffer, "PNG", 40);
    return bytes;
}

bool savePng(const QImage &image, const QString &path)
{
    const QByteArray bytes = pngBytes(image);
    QFile file(path);
    // The checks run in order: a failed encoding leaves an existing file untouched, and a short
    // write counts as failure.
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace art
