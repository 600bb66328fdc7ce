#include "platform/media/PictureOrientation.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform {
namespace {

// One output pixel's two neighbours along an axis and the share of the second, out of 256.
struct Tap
{
    int first;
    int second;
    quint32 weight;
};

// Bilinear taps for stretching `from` pixels over `to`: pixel centres map onto pixel centres,
// and past the edges the edge pixel repeats, so nothing outside the region is ever read.
std::vector<Tap> taps(int from, int to)
{
    std::vector<Tap> result(static_cast<std::size_t>(to));
    const double scale = double(from) / to;
    for (int i = 0; i < to; ++i) {
        const double at = std::clamp((i + 0.5) * scale - 0.5, 0.0, double(from - 1));
        int first = int(at);
        int weight = int((at - first) * 256 + 0.5);
        if (weight == 256) {
            ++first;
            weight = 0;
        }
        result[std::size_t(i)] = {first, std::min(first + 1, from - 1), quint32(weight)};
    }
    return result;
}

// a and b mixed, b's share w out of 256, rounded; two channels at a time in each half word.
inline quint32 mix(quint32 a, quint32 b, quint32 w)
{
    const quint32 v = 256 - w;
    const quint32 rb = (((a & 0xff00ff) * v + (b & 0xff00ff) * w + 0x800080) >> 8) & 0xff00ff;
    const quint32 ag = (((a >> 8) & 0xff00ff) * v + ((b >> 8) & 0xff00ff) * w + 0x800080) & 0xff00ff00;
    return rb | ag;
}

// Four pixels at a time, their channels widened to 16 bits for the products: stretching is
// nearly all mixing, and this runs for every kept camera frame.
using Pixels = quint32 __attribute__((vector_size(16)));
using Channels = quint8 __attribute__((vector_size(16)));
using Wide = quint16 __attribute__((vector_size(32)));

// The same as mix() on each of four pixels.
inline Pixels mix(Pixels a, Pixels b, quint32 w)
{
    const Wide share = Wide{} + quint16(w);
    const Wide rest = Wide{} + quint16(256 - w);
    const Wide sum = (__builtin_convertvector(Channels(a), Wide) * rest
                      + __builtin_convertvector(Channels(b), Wide) * share + 128) >> 8;
    return Pixels(__builtin_convertvector(sum, Channels));
}

void mixRows(const quint32 *a, const quint32 *b, quint32 *out, int count, quint32 w)
{
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        Pixels p;
        Pixels q;
        std::memcpy(&p, a + x, sizeof p);
        std::memcpy(&q, b + x, sizeof q);
        const Pixels mixed = mix(p, q, w);
        std::memcpy(out + x, &mixed, sizeof mixed);
    }
    for (; x < count; ++x)
        out[x] = mix(a[x], b[x], w);
}

// The pixels in the opposite order (a mirrored row), four at a time; `last` takes the first.
void reverseRow(const quint32 *line, quint32 *last, int count)
{
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        Pixels p;
        std::memcpy(&p, line + x, sizeof p);
        const Pixels reversed = __builtin_shufflevector(p, p, 3, 2, 1, 0);
        std::memcpy(last - x - 3, &reversed, sizeof reversed);
    }
    for (; x < count; ++x)
        last[-x] = line[x];
}

void copyRow(const quint32 *line, quint32 *target, int count, qsizetype step)
{
    if (step == 1)
        std::memcpy(target, line, std::size_t(count) * sizeof *line);
    else if (step == -1)
        reverseRow(line, target, count);
    else
        for (int x = 0; x < count; ++x)
            target[x * step] = line[x];
}

// Where stored pixel (x, y) of a picture of the stored size lands in a canvas showing it under
// the tag: the pixel at origin + x * stepX + y * stepY, counted in pixels.
struct Placement
{
    qsizetype origin;
    qsizetype stepX;
    qsizetype stepY;
};

Placement placement(ImageOrientation orientation, QSize stored, qsizetype pixelsPerLine)
{
    const QTransform shown = displayTransform(orientation, QSizeF(stored));
    // Pixel centres: the first stored pixel's centre is at (0.5, 0.5).
    const QPointF first = shown.map(QPointF(0.5, 0.5)) - QPointF(0.5, 0.5);
    const auto offset = [pixelsPerLine](double x, double y) { return qsizetype(std::lround(y)) * pixelsPerLine + qsizetype(std::lround(x)); };
    return {offset(first.x(), first.y()), offset(shown.m11(), shown.m12()), offset(shown.m21(), shown.m22())};
}

} // namespace

QImage orientedImage(const QImage &picture, ImageOrientation orientation)
{
    // Exact quarter turns and mirrors: Qt moves whole pixels for these, no filtering.
    switch (orientation) {
    case ImageOrientation::Up:
        return picture;
    case ImageOrientation::Down:
        return picture.transformed(QTransform().rotate(180));
    case ImageOrientation::Left:
        return picture.transformed(QTransform().rotate(270));
    case ImageOrientation::Right:
        return picture.transformed(QTransform().rotate(90));
    case ImageOrientation::UpMirrored:
        return picture.mirrored(true, false);
    case ImageOrientation::DownMirrored:
        return picture.mirrored(false, true);
    case ImageOrientation::LeftMirrored:
        return picture.transformed(QTransform().rotate(90)).mirrored(true, false);
    case ImageOrientation::RightMirrored:
        return picture.transformed(QTransform().rotate(270)).mirrored(true, false);
    }
    return picture;
}

QImage stretchedImage(const QImage &picture, QSize size)
{
    return orientedStretchedImage(picture, ImageOrientation::Up, picture.rect(), size);
}

QTransform displayTransform(ImageOrientation orientation, QSizeF stored)
{
    const double w = stored.width();
    const double h = stored.height();
    // Each maps a stored point (x, y) to where it is displayed.
    switch (orientation) {
    case ImageOrientation::Up:
        return QTransform();
    case ImageOrientation::Down:
        return QTransform(-1, 0, 0, -1, w, h);
    case ImageOrientation::Left: // (x, y) -> (y, w - x)
        return QTransform(0, -1, 1, 0, 0, w);
    case ImageOrientation::Right: // (x, y) -> (h - y, x)
        return QTransform(0, 1, -1, 0, h, 0);
    case ImageOrientation::UpMirrored:
        return QTransform(-1, 0, 0, 1, w, 0);
    case ImageOrientation::DownMirrored:
        return QTransform(1, 0, 0, -1, 0, h);
    case ImageOrientation::LeftMirrored: // (x, y) -> (y, x)
        return QTransform(0, 1, 1, 0, 0, 0);
    case ImageOrientation::RightMirrored: // (x, y) -> (h - y, w - x)
        return QTransform(0, -1, -1, 0, h, w);
    }
    return QTransform();
}

namespace {

// Bilinear taps for showing the stored span [start, start + length) over `to` pixels, in
// absolute pixel indexes: pixel centres map onto pixel centres, and past the picture's edges
// (0 and limit - 1) the edge pixel repeats.
std::vector<Tap> spanTaps(double start, double length, int to, int limit)
{
    std::vector<Tap> result(static_cast<std::size_t>(to));
    const double scale = length / to;
    for (int i = 0; i < to; ++i) {
        const double at = std::clamp(start + (i + 0.5) * scale - 0.5, 0.0, double(limit - 1));
        int first = int(at);
        int weight = int((at - first) * 256 + 0.5);
        if (weight == 256) {
            ++first;
            weight = 0;
        }
        result[std::size_t(i)] = {first, std::min(first + 1, limit - 1), quint32(weight)};
    }
    return result;
}

// The one pass both forms share. The canvas shows, under the tag, a stored grid of `stored`
// pixels: stored row sy mixes picture rows rows[sy] (absolute), stored column sx mixes the
// pixels columns[sx] counted from spanLeft; without column taps the span is exactly as wide
// as the grid and is copied. Every pixel is written straight to where the tag shows it.
void stretchInto(QImage &canvas, const QImage &pixels, ImageOrientation orientation, QSize stored, int spanLeft,
                 int spanWidth, const std::vector<Tap> &columns, const std::vector<Tap> &rows)
{
    const Placement place = placement(orientation, stored, canvas.bytesPerLine() / 4);
    const bool copyColumns = columns.empty();
    auto *out = reinterpret_cast<quint32 *>(canvas.bits());

    // Four stored rows at a time: their pixels at one column share the column's taps, so they
    // mix together, and under a quarter turn they land side by side.
    constexpr int kBlock = 4;
    std::vector<quint32> mixed(static_cast<std::size_t>(kBlock * spanWidth));
    const auto storedRow = [&](int sy, quint32 *buffer) {
        const Tap &r = rows[std::size_t(sy)];
        const auto *above = reinterpret_cast<const quint32 *>(pixels.constScanLine(r.first)) + spanLeft;
        if (r.weight == 0)
            return above;
        const auto *below = reinterpret_cast<const quint32 *>(pixels.constScanLine(r.second)) + spanLeft;
        mixRows(above, below, buffer, spanWidth, r.weight);
        return static_cast<const quint32 *>(buffer);
    };

    for (int sy = 0; sy < stored.height(); sy += kBlock) {
        const int n = std::min(kBlock, stored.height() - sy);
        const quint32 *lines[kBlock];
        for (int k = 0; k < kBlock; ++k)
            lines[k] = k < n ? storedRow(sy + k, mixed.data() + k * spanWidth) : lines[n - 1];
        quint32 *target = out + place.origin + sy * place.stepY;
        if (copyColumns) {
            for (int k = 0; k < n; ++k)
                copyRow(lines[k], target + k * place.stepY, spanWidth, place.stepX);
            continue;
        }
        for (int sx = 0; sx < stored.width(); ++sx) {
            const Tap &c = columns[std::size_t(sx)];
            const Pixels first{lines[0][c.first], lines[1][c.first], lines[2][c.first], lines[3][c.first]};
            const Pixels second{lines[0][c.second], lines[1][c.second], lines[2][c.second], lines[3][c.second]};
            const Pixels m = mix(first, second, c.weight);
            quint32 *at = target + sx * place.stepX;
            for (int k = 0; k < n; ++k)
                at[k * place.stepY] = m[k];
        }
    }
}

bool isQuarterTurn(ImageOrientation orientation)
{
    return displayTransform(orientation, QSizeF(1, 1)).m11() == 0;
}

// Camera buffers come in one of these; anything else is brought to premultiplied first,
// which mixing needs.
QImage mixablePixels(const QImage &picture)
{
    return picture.format() == QImage::Format_ARGB32_Premultiplied || picture.format() == QImage::Format_RGB32
               ? picture
               : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage canvasFor(QSize size, QImage given)
{
    if (given.size() == size && given.format() == QImage::Format_ARGB32_Premultiplied)
        return given;
    return QImage(size, QImage::Format_ARGB32_Premultiplied);
}

} // namespace

QImage orientedStretchedImage(const QImage &picture, ImageOrientation orientation, const QRect &region, QSize size,
                              QImage given)
{
    QImage canvas = canvasFor(size, std::move(given));
    const QRect source = region.intersected(picture.rect());
    if (source.isEmpty() || size.isEmpty()) {
        canvas.fill(Qt::transparent);
        return canvas;
    }
    // Stretching commutes with the exact turns and mirrors: stretch to the canvas size turned
    // back, writing every pixel straight to where the tag shows it. This runs for every kept
    // camera frame; QPainter's stretch followed by a separate turn and mirror costs about three
    // times as much.
    const QSize stored = isQuarterTurn(orientation) ? size.transposed() : size;
    const int width = source.width();
    const std::vector<Tap> columns = width == stored.width() ? std::vector<Tap>() : taps(width, stored.width());
    std::vector<Tap> rows = taps(source.height(), stored.height());
    for (Tap &r : rows) {
        r.first += source.top();
        r.second += source.top();
    }
    stretchInto(canvas, mixablePixels(picture), orientation, stored, source.left(), width, columns, rows);
    return canvas;
}

QImage orientedRegionImage(const QImage &picture, ImageOrientation orientation, const QRectF &region, QSize size,
                           QImage given)
{
    QImage canvas = canvasFor(size, std::move(given));
    if (picture.isNull() || size.isEmpty() || region.isEmpty()) {
        canvas.fill(Qt::transparent);
        return canvas;
    }
    // The same pass as above, over the region as the stored picture holds it.
    const QRectF source = displayTransform(orientation, QSizeF(picture.size())).inverted().mapRect(region);
    const QSize stored = isQuarterTurn(orientation) ? size.transposed() : size;
    std::vector<Tap> columns = spanTaps(source.left(), source.width(), stored.width(), picture.width());
    const std::vector<Tap> rows = spanTaps(source.top(), source.height(), stored.height(), picture.height());
    const int spanLeft = columns.front().first;
    const int spanWidth = columns.back().second - spanLeft + 1;
    for (Tap &c : columns) {
        c.first -= spanLeft;
        c.second -= spanLeft;
    }
    stretchInto(canvas, mixablePixels(picture), orientation, stored, spanLeft, spanWidth, columns, rows);
    return canvas;
}

} // namespace platform
