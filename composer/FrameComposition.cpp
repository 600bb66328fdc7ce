#include "composer/FrameComposition.h"

#include "app/shared/VideoFormat.h"
#include "platform/foundation/Log.h"
#include "platform/media/PictureBlock.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

using platform::PictureList;
using platform::PictureListPtr;

namespace {

constexpr QImage::Format kCanvasFormat = QImage::Format_ARGB32_Premultiplied;

// Canvas sizes are in points with one pixel per point. A size a hair over a whole number
// (float sine/cosine at 90 degrees leave ~1e-6) must not gain a pixel row.
QSize canvasSize(const QSizeF &size)
{
    const auto side = [](double v) { return std::max(0, int(std::ceil(v - 1e-3))); };
    return QSize(side(size.width()), side(size.height()));
}

QImage transparentCanvas(const QSize &size)
{
    if (size.isEmpty())
        return QImage();
    QImage canvas(size, kCanvasFormat);
    canvas.fill(Qt::transparent);
    return canvas;
}

void prepare(QPainter &painter)
{
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
}

// Draws picture stretched into target on a canvas of the given height, in bands of rows. Qt's
// raster engine hands a smooth draw of many rows to its thread pool and waits for it, which
// on a busy machine takes longer than drawing it all here; a band of fewer than 96 rows it
// draws on the calling thread. Each pixel is sampled the same way either way.
void drawInBands(QPainter &painter, const QRectF &target, const QImage &picture, int canvasHeight)
{
    constexpr int kBand = 64;
    const int top = std::max(0, int(std::floor(target.top())));
    const int bottom = std::min(canvasHeight, int(std::ceil(target.bottom())));
    const int width = painter.device()->width();
    for (int y = top; y < bottom; y += kBand) {
        painter.setClipRect(QRect(0, y, width, std::min(kBand, bottom - y)));
        painter.drawImage(target, picture);
    }
    painter.setClipping(false);
}

// canvas (of the given size, in points) becomes the picture stretched over all of it, as drawn
// onto a transparent canvas. When the picture already has the canvas' size and format,
// source-over onto transparent is an exact copy, so copy.
void paintStretched(QImage &canvas, const QSizeF &size, const QImage &picture)
{
    if (canvas.isNull())
        return;
    if (picture.size() == canvas.size() && picture.format() == kCanvasFormat && QSizeF(canvas.size()) == size &&
        picture.bytesPerLine() == canvas.bytesPerLine()) {
        std::memcpy(canvas.bits(), picture.constBits(), size_t(picture.sizeInBytes()));
        return;
    }
    QPainter painter(&canvas);
    prepare(painter);
    if (QSizeF(canvas.size()) == size && !picture.isNull()) {
        // Covering every pixel whole, the picture's samples replace what is there exactly as
        // they would land on transparent: no need to clear the canvas first. Nor are there
        // edges to smooth: the same samples come without tracing the rectangle's outline.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::Antialiasing, false);
    } else {
        painter.end();
        // Transparent is all bits zero in the premultiplied format.
        std::memset(canvas.bits(), 0, size_t(canvas.sizeInBytes()));
        if (picture.isNull())
            return;
        painter.begin(&canvas);
        prepare(painter);
    }
    drawInBands(painter, QRectF(QPointF(0, 0), size), picture, canvas.height());
}

// A new canvas of the given size with picture stretched over all of it.
QImage canvasWithPicture(const QSizeF &size, const QImage &picture)
{
    const QSize pixels = canvasSize(size);
    if (pixels.isEmpty())
        return QImage();
    QImage canvas(pixels, kCanvasFormat);
    paintStretched(canvas, size, picture);
    return canvas;
}

void ensureList(PictureListPtr &list)
{
    if (!list)
        list = std::make_shared<PictureList>();
}

} // namespace

QRectF AccessoryPlacement::frame() const
{
    const QRectF local(-size.width() / 2.0, -size.height() / 2.0, size.width(), size.height());
    return transform.mapRect(local).translated(center);
}

double AccessoryPlacement::rotationAngle() const { return std::atan2(transform.m12(), transform.m11()); }

FrameComposition::FrameComposition(CompositionLists lists, const QRectF &frameViewRect,
                                   std::optional<AccessoryPlacement> accessory)
    : m_lists(lists), m_frameViewRect(frameViewRect), m_accessory(std::move(accessory))
{
}

void FrameComposition::combineHeadFrameImage()
{
    ensureList(m_lists.headPictures);
    ensureList(m_lists.framePictures);
    ensureList(m_lists.headFramePictures);

    const QList<QImage> heads = m_lists.headPictures->snapshot();
    const QList<QImage> frames = m_lists.framePictures->snapshot();
    m_lists.headFramePictures->removeAll();
    if (heads.isEmpty() || frames.isEmpty()) {
        // Cycling an empty list is undefined; keep the inputs for the screen to decide.
        platform::devLogf("combineHeadFrameImage: %lld head frames, %lld frame pictures, nothing to combine",
                          static_cast<long long>(heads.size()), static_cast<long long>(frames.size()));
        return;
    }

    // Each frame picture recurs every F entries: stretch it to the canvas once.
    std::vector<std::optional<QImage>> stretched(size_t(frames.size()));
    const qsizetype count = std::max(heads.size(), frames.size());
    QList<QImage> result;
    result.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        std::optional<QImage> &frame = stretched[size_t(i % frames.size())];
        if (!frame)
            frame = stretchedFrame(frames.at(i % frames.size()));
        QImage canvas(VideoFormat::size(), kCanvasFormat);
        composeHeadFrame(canvas, heads.at(i % heads.size()), *frame);
        result.append(canvas);
    }
    m_lists.headFramePictures->replaceAll(std::move(result));

    m_lists.headPictures->removeAll();
    m_lists.framePictures->removeAll();
}

void FrameComposition::combineReadyImage()
{
    ensureList(m_lists.headFramePictures);
    ensureList(m_lists.accessoryPictures);
    ensureList(m_lists.readyPictures);

    if (!m_accessory) {
        // readyPictures becomes the very list of headFramePictures. When it already is,
        // emptying it first would throw the head-frame pictures away.
        if (m_lists.readyPictures != m_lists.headFramePictures)
            m_lists.readyPictures->removeAll();
        m_lists.readyPictures = m_lists.headFramePictures;
        m_lists.accessoryPictures->removeAll();
        return;
    }

    // An earlier run without accessory may have left both names on one list; filling
    // readyPictures must not empty its own input.
    if (m_lists.readyPictures == m_lists.headFramePictures)
        m_lists.readyPictures = std::make_shared<PictureList>();
    m_lists.readyPictures->removeAll();

    const QList<QImage> headFrames = m_lists.headFramePictures->snapshot();
    const QList<QImage> accessories = m_lists.accessoryPictures->snapshot();
    if (headFrames.isEmpty() || accessories.isEmpty()) {
        platform::devLogf("combineReadyImage: %lld head-frame pictures, %lld accessory pictures, nothing to combine",
                          static_cast<long long>(headFrames.size()), static_cast<long long>(accessories.size()));
        return;
    }

    // The placement stays put during this loop, so each accessory picture turns to the same
    // result every time it recurs: turn it once.
    std::vector<std::optional<QImage>> turnedPictures(size_t(accessories.size()));
    const qsizetype count = std::max(headFrames.size(), accessories.size());
    QList<QImage> result;
    result.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype a = i % accessories.size();
        std::optional<QImage> &turned = turnedPictures[size_t(a)];
        if (!turned)
            turned = rotatedImageFromImageView(accessories.at(a), *m_accessory);
        result.append(accessoryAddImage(headFrames.at(i % headFrames.size()), *turned));
    }
    m_lists.readyPictures->replaceAll(std::move(result));

    m_lists.headFramePictures->removeAll();
    m_lists.accessoryPictures->removeAll();
}

QSize FrameComposition::finalPictureSize() const
{
    return m_accessory ? canvasSize(m_frameViewRect.size()) : VideoFormat::size();
}

namespace {

// A head frame that can become its own final picture: of the canvas' size and layout, and held
// by nobody but the composition (drawing into a picture held elsewhere would copy it first).
bool takesItsFinalPicture(const QImage &head, const QSize &canvas)
{
    return head.size() == canvas && head.format() == kCanvasFormat && head.isDetached() &&
           head.bytesPerLine() == qsizetype(canvas.width()) * 4;
}

} // namespace

void FrameComposition::composeFinalPictures(platform::PictureMemory *memory)
{
    ensureList(m_lists.headPictures);
    ensureList(m_lists.framePictures);
    ensureList(m_lists.headFramePictures);
    ensureList(m_lists.accessoryPictures);
    ensureList(m_lists.readyPictures);
    QList<QImage> heads = m_lists.headPictures->snapshot();
    const QList<QImage> frames = m_lists.framePictures->snapshot();
    const QList<QImage> accessories = m_accessory ? m_lists.accessoryPictures->snapshot() : QList<QImage>();
    const QSize stageOneSize = VideoFormat::size();
    const QSize finalSize = canvasSize(m_frameViewRect.size());
    if (heads.isEmpty() || frames.isEmpty() || (m_accessory && (accessories.isEmpty() || finalSize.isEmpty()))) {
        // What the two stages do with what they cannot combine.
        combineHeadFrameImage();
        combineReadyImage();
        return;
    }

    m_lists.headFramePictures->removeAll();
    if (m_lists.readyPictures == m_lists.headFramePictures)
        m_lists.readyPictures = std::make_shared<PictureList>();
    m_lists.readyPictures->removeAll();
    // The inputs are used up here: the lists let go of them now, so that a head frame held by
    // nobody else can take its own final picture.
    m_lists.headPictures->removeAll();
    m_lists.framePictures->removeAll();
    m_lists.accessoryPictures->removeAll();

    const qsizetype headFrameCount = std::max(heads.size(), frames.size());
    const qsizetype count = m_accessory ? std::max(headFrameCount, accessories.size()) : headFrameCount;
    // Without an accessory, final picture i is head frame i with its frame picture on top; when
    // each head frame is used once, the one that nobody else holds is drawn on where it is.
    std::vector<bool> inPlace(size_t(count), false);
    heads.detach(); // a list still shared with a holder elsewhere shows in each picture's count
    if (!m_accessory && count == heads.size())
        for (qsizetype i = 0; i < count; ++i)
            inPlace[size_t(i)] = takesItsFinalPicture(heads.at(i), stageOneSize);
    const qsizetype fresh = count - std::count(inPlace.begin(), inPlace.end(), true);
    const QSize resultSize = m_accessory ? finalSize : stageOneSize;
    QList<QImage> canvases = fresh == 0 ? QList<QImage>()
                             : memory   ? memory->pictures(resultSize, kCanvasFormat, fresh)
                                        : platform::picturesInOneBlock(resultSize, kCanvasFormat, fresh);
    // Each frame picture, stretched to the canvas, recurs every F entries: stretch each once
    // (a picture of the canvas' size is already what stretching would make of it).
    const auto fits = [&](const QImage &frame) { return frame.size() == stageOneSize && frame.format() == kCanvasFormat; };
    const qsizetype toStretch = std::count_if(frames.begin(), frames.end(), [&](const QImage &f) { return !fits(f); });
    QList<QImage> stretchedPictures = platform::picturesInOneBlock(stageOneSize, kCanvasFormat, toStretch);
    std::vector<std::optional<QImage>> stretched(size_t(frames.size()));
    qsizetype nextStretched = 0;
    const auto stretchedFor = [&](qsizetype i) -> const QImage & {
        const qsizetype f = i % frames.size();
        std::optional<QImage> &frame = stretched[size_t(f)];
        if (!frame) {
            if (fits(frames.at(f))) {
                frame = frames.at(f);
            } else {
                frame = stretchedPictures.at(nextStretched++);
                paintStretched(*frame, QSizeF(stageOneSize), frames.at(f));
            }
        }
        return *frame;
    };

    QList<QImage> result;
    result.reserve(count);
    qsizetype nextCanvas = 0;
    if (!m_accessory) {
        for (qsizetype i = 0; i < count; ++i) {
            if (inPlace[size_t(i)]) {
                // Moved out of the list, so that this is its one holder and drawing keeps its memory.
                QImage picture = std::exchange(heads[i], QImage());
                layFrame(picture, stretchedFor(i));
                result.append(std::move(picture));
            } else {
                QImage &canvas = canvases[nextCanvas++];
                composeHeadFrame(canvas, heads.at(i % heads.size()), stretchedFor(i));
                result.append(canvas);
            }
        }
        m_lists.headFramePictures->replaceAll(std::move(result));
        m_lists.readyPictures = m_lists.headFramePictures;
    } else {
        // Final picture i is made from head-frame picture i mod HF, which stage 1 would have
        // kept in headFramePictures: made here in a canvas of its own, used at once.
        QImage headFrame(stageOneSize, kCanvasFormat);
        composeUnderAccessory(canvases, accessories, [&](qsizetype h) -> const QImage & {
            composeHeadFrame(headFrame, heads.at(h % heads.size()), stretchedFor(h));
            return headFrame;
        }, headFrameCount);
        m_lists.readyPictures->replaceAll(std::move(canvases));
    }
}

void FrameComposition::composeReadyPictures(platform::PictureMemory *memory)
{
    ensureList(m_lists.headFramePictures);
    ensureList(m_lists.accessoryPictures);
    ensureList(m_lists.readyPictures);
    const QList<QImage> headFrames = m_lists.headFramePictures->snapshot();
    const QList<QImage> accessories = m_accessory ? m_lists.accessoryPictures->snapshot() : QList<QImage>();
    const QSize finalSize = canvasSize(m_frameViewRect.size());
    if (!m_accessory || headFrames.isEmpty() || accessories.isEmpty() || finalSize.isEmpty()) {
        combineReadyImage();
        return;
    }
    if (m_lists.readyPictures == m_lists.headFramePictures)
        m_lists.readyPictures = std::make_shared<PictureList>();
    m_lists.readyPictures->removeAll();
    const qsizetype count = std::max(headFrames.size(), accessories.size());
    QList<QImage> result = memory ? memory->pictures(finalSize, kCanvasFormat, count)
                                  : platform::picturesInOneBlock(finalSize, kCanvasFormat, count);
    composeUnderAccessory(result, accessories, [&](qsizetype h) -> const QImage & { return headFrames.at(h); },
                          headFrames.size());
    m_lists.readyPictures->replaceAll(std::move(result));
    m_lists.headFramePictures->removeAll();
    m_lists.accessoryPictures->removeAll();
}

void FrameComposition::composeUnderAccessory(QList<QImage> &result, const QList<QImage> &accessories,
                                             const std::function<const QImage &(qsizetype)> &headFrameFor,
                                             qsizetype headFrameCount) const
{
    // The placement stays put, so each accessory picture turns and stretches to the same
    // result every time it recurs: once each.
    std::vector<std::optional<PlacedAccessory>> placedPictures(size_t(accessories.size()));
    for (qsizetype i = 0; i < result.size(); ++i) {
        const qsizetype a = i % accessories.size();
        std::optional<PlacedAccessory> &placed = placedPictures[size_t(a)];
        if (!placed)
            placed = placedAccessory(rotatedImageFromImageView(accessories.at(a), *m_accessory));
        accessoryAddImage(result[i], headFrameFor(i % headFrameCount), *placed);
    }
}

QImage FrameComposition::addImage(const QImage &head, const QImage &frame) const
{
    const QSizeF size(VideoFormat::size());
    QImage canvas = canvasWithPicture(size, head);
    if (!frame.isNull()) {
        QPainter painter(&canvas);
        prepare(painter);
        drawInBands(painter, QRectF(QPointF(0, 0), size), frame, canvas.height());
    }
    return canvas;
}

QImage FrameComposition::stretchedFrame(const QImage &frame) const
{
    return canvasWithPicture(QSizeF(VideoFormat::size()), frame);
}

// Same pixels as addImage(head, frame) when stretchedFrame = stretchedFrame(frame):
// the stretched samples landed unchanged on a transparent canvas, and drawing them
// unscaled blends exactly what the stretched draw would have blended.
void FrameComposition::composeHeadFrame(QImage &canvas, const QImage &head, const QImage &stretchedFrame) const
{
    paintStretched(canvas, QSizeF(VideoFormat::size()), head);
    layFrame(canvas, stretchedFrame);
}

void FrameComposition::layFrame(QImage &canvas, const QImage &stretchedFrame) const
{
    if (!stretchedFrame.isNull() && !canvas.isNull()) {
        // Unscaled, on whole pixels: nothing to smooth, and the plain blend is twice as fast.
        QPainter painter(&canvas);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        drawInBands(painter, QRectF(QPointF(0, 0), QSizeF(stretchedFrame.size())), stretchedFrame, canvas.height());
    }
}

QRectF FrameComposition::getBoundingRectAfterRotation(QRectF rect, double angle)
{
    const float cosine = std::fabs(std::cos(float(angle)));
    const float sine = std::fabs(std::sin(float(angle)));
    const double w = rect.width();
    const double h = rect.height();
    const double boxWidth = w * double(cosine) + h * double(sine);
    const double boxHeight = h * double(cosine) + w * double(sine);
    return QRectF(float(rect.x() + (w - boxWidth) / 2.0), float(rect.y() + (h - boxHeight) / 2.0),
                  float(boxWidth), float(boxHeight));
}

QImage FrameComposition::rotatedImageFromImageView(const QImage &picture, const AccessoryPlacement &placement) const
{
    const double angle = placement.rotationAngle();
    platform::devLogf("angle = %f", angle);

    const QRectF bounds(QPointF(0, 0), placement.size);
    QImage canvas = transparentCanvas(canvasSize(getBoundingRectAfterRotation(bounds, angle).size()));
    if (canvas.isNull() || picture.isNull())
        return canvas;

    QPainter painter(&canvas);
    prepare(painter);
    painter.translate(canvas.width() / 2.0, canvas.height() / 2.0);
    // Positive angles turn clockwise on screen, as QPainter does on its downward y axis.
    // QPainter draws pictures top row first, so no vertical flip is needed to keep it upright.
    painter.rotate(qRadiansToDegrees(angle));
    const double iw = picture.width();
    const double ih = picture.height();
    painter.drawImage(QRectF(-iw / 2.0, -ih / 2.0, iw, ih), picture);
    return canvas;
}

QImage FrameComposition::accessoryAddImage(const QImage &base, const QImage &turned) const
{
    QImage canvas;
    const QSize pixels = canvasSize(m_frameViewRect.size());
    if (!pixels.isEmpty())
        canvas = QImage(pixels, kCanvasFormat);
    accessoryAddImage(canvas, base, turned);
    return canvas;
}

void FrameComposition::accessoryAddImage(QImage &canvas, const QImage &base, const QImage &turned) const
{
    accessoryAddImage(canvas, base, placedAccessory(turned));
}

FrameComposition::PlacedAccessory FrameComposition::placedAccessory(const QImage &turned) const
{
    if (turned.isNull() || !m_accessory)
        return {};
    // The frame holds the user's scale as well; stretching the turned picture into it puts
    // the accessory at the place, size and angle shown on screen.
    const QRectF frame = m_accessory->frame();
    const QRectF target(frame.left() - m_frameViewRect.left(), frame.top() - m_frameViewRect.top(),
                        frame.width(), frame.height());
    // Drawn on a transparent canvas of the whole pixels it touches, then laid on the base as
    // it is: source-over of the stretched picture with its edge coverage is the same blend
    // either way, and it is stretched once for all the pictures it recurs in.
    const QRect pixels = target.toAlignedRect();
    PlacedAccessory placed{QImage(pixels.size(), kCanvasFormat), pixels.topLeft()};
    if (placed.picture.isNull())
        return {};
    std::memset(placed.picture.bits(), 0, size_t(placed.picture.sizeInBytes()));
    QPainter painter(&placed.picture);
    prepare(painter);
    drawInBands(painter, target.translated(-QPointF(pixels.topLeft())), turned, placed.picture.height());
    return placed;
}

void FrameComposition::accessoryAddImage(QImage &canvas, const QImage &base, const PlacedAccessory &accessory) const
{
    const QSizeF size = m_frameViewRect.size();
    platform::devLogf("w=%f, h=%f", size.width(), size.height());
    paintStretched(canvas, size, base);
    if (canvas.isNull() || accessory.picture.isNull())
        return;
    QPainter painter(&canvas);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(accessory.at, accessory.picture);
}
