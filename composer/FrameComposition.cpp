#include "composer/FrameComposition.h"

#include "app/shared/VideoFormat.h"
#include "platform/foundation/Log.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <optional>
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

// A canvas of the given size with picture stretched over all of it. When the picture already
// has the canvas' size and format, source-over onto transparent is an exact copy, so copy.
QImage canvasWithPicture(const QSizeF &size, const QImage &picture)
{
    const QSize pixels = canvasSize(size);
    if (picture.size() == pixels && picture.format() == kCanvasFormat && QSizeF(pixels) == size) {
        QImage canvas = picture;
        canvas.detach();
        return canvas;
    }
    QImage canvas = transparentCanvas(pixels);
    if (canvas.isNull() || picture.isNull())
        return canvas;
    QPainter painter(&canvas);
    prepare(painter);
    painter.drawImage(QRectF(QPointF(0, 0), size), picture);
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
        result.append(composeHeadFrame(heads.at(i % heads.size()), *frame));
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

QImage FrameComposition::addImage(const QImage &head, const QImage &frame) const
{
    const QSizeF size(VideoFormat::size());
    QImage canvas = canvasWithPicture(size, head);
    if (!frame.isNull()) {
        QPainter painter(&canvas);
        prepare(painter);
        painter.drawImage(QRectF(QPointF(0, 0), size), frame);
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
QImage FrameComposition::composeHeadFrame(const QImage &head, const QImage &stretchedFrame) const
{
    QImage canvas = canvasWithPicture(QSizeF(VideoFormat::size()), head);
    if (!stretchedFrame.isNull()) {
        QPainter painter(&canvas);
        prepare(painter);
        painter.drawImage(QPointF(0, 0), stretchedFrame);
    }
    return canvas;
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
    const QSizeF size = m_frameViewRect.size();
    platform::devLogf("w=%f, h=%f", size.width(), size.height());
    QImage canvas = canvasWithPicture(size, base);
    if (canvas.isNull() || turned.isNull() || !m_accessory)
        return canvas;

    // The frame holds the user's scale as well; stretching the turned picture into it puts
    // the accessory at the place, size and angle shown on screen.
    const QRectF frame = m_accessory->frame();
    const QRectF target(frame.left() - m_frameViewRect.left(), frame.top() - m_frameViewRect.top(),
                        frame.width(), frame.height());
    QPainter painter(&canvas);
    prepare(painter);
    painter.drawImage(target, turned);
    return canvas;
}
