/*
 * Picks one of four routes to BGRA rows by the frame's pixel format: JPEG is decoded through
 * QImage, BGRA is handed over straight from the mapped frame, layouts with a libswscale name are
 * converted at unchanged size into a kept picture, and the rest go through Qt. Each route ends by
 * calling the caller's function while the memory behind the pixels is still held; a failure before
 * that returns false without the call. The scaler context and the target picture carry over
 * between frames, so a stream of constant size and layout sets them up once.
 */
#include "platform/media/BgraFrameConverter.h"

#include "platform/foundation/Log.h"

#include <QVideoFrameFormat>

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <array>

namespace platform {

namespace {

// The libswscale layout of a Qt frame layout (Qt names byte orders). Formats without one are
// left to Qt's own conversion.
AVPixelFormat avFormatOf(QVideoFrameFormat::PixelFormat format)
{
    switch (format) {
    case QVideoFrameFormat::Format_ARGB8888:
    case QVideoFrameFormat::Format_ARGB8888_Premultiplied:
        return AV_PIX_FMT_ARGB;
    case QVideoFrameFormat::Format_XRGB8888:
        return AV_PIX_FMT_0RGB;
    case QVideoFrameFormat::Format_BGRA8888:
    case QVideoFrameFormat::Format_BGRA8888_Premultiplied:
        return AV_PIX_FMT_BGRA;
    case QVideoFrameFormat::Format_BGRX8888:
        return AV_PIX_FMT_BGR0;
    case QVideoFrameFormat::Format_ABGR8888:
        return AV_PIX_FMT_ABGR;
    case QVideoFrameFormat::Format_XBGR8888:
        return AV_PIX_FMT_0BGR;
    case QVideoFrameFormat::Format_RGBA8888:
        return AV_PIX_FMT_RGBA;
    case QVideoFrameFormat::Format_RGBX8888:
        return AV_PIX_FMT_RGB0;
    case QVideoFrameFormat::Format_YUV420P:
    case QVideoFrameFormat::Format_YV12: // same planes, V before U
        return AV_PIX_FMT_YUV420P;
    case QVideoFrameFormat::Format_YUV422P:
        return AV_PIX_FMT_YUV422P;
    case QVideoFrameFormat::Format_UYVY:
        return AV_PIX_FMT_UYVY422;
    case QVideoFrameFormat::Format_YUYV:
        return AV_PIX_FMT_YUYV422;
    case QVideoFrameFormat::Format_NV12:
        return AV_PIX_FMT_NV12;
    case QVideoFrameFormat::Format_NV21:
        return AV_PIX_FMT_NV21;
    case QVideoFrameFormat::Format_Y8:
        return AV_PIX_FMT_GRAY8;
    case QVideoFrameFormat::Format_Y16:
        return AV_PIX_FMT_GRAY16LE;
    case QVideoFrameFormat::Format_P010:
        return AV_PIX_FMT_P010LE;
    case QVideoFrameFormat::Format_P016:
        return AV_PIX_FMT_P016LE;
    case QVideoFrameFormat::Format_YUV420P10:
        return AV_PIX_FMT_YUV420P10LE;
    default:
        return AV_PIX_FMT_NONE;
    }
}

bool isBgraInPlace(QVideoFrameFormat::PixelFormat format)
{
    // Camera and decoder frames are opaque, so straight and premultiplied alpha agree.
    return format == QVideoFrameFormat::Format_BGRA8888 ||
           format == QVideoFrameFormat::Format_BGRA8888_Premultiplied;
}

// Grey layouts lack the RGB flag too, but have a single component, so the count keeps them out of
// the colour matrix setup.
bool isYuv(AVPixelFormat format)
{
    const AVPixFmtDescriptor *descriptor = av_pix_fmt_desc_get(format);
    return descriptor && !(descriptor->flags & AV_PIX_FMT_FLAG_RGB) && descriptor->nb_components >= 3;
}

// Maps the frame for reading for as long as it lives.
class MappedFrame
{
public:
    // The member is a second handle on the same shared frame, needed because map() is not const
    // and the caller's frame is.
    explicit MappedFrame(const QVideoFrame &frame) : m_frame(frame) { m_mapped = m_frame.map(QVideoFrame::ReadOnly); }
    ~MappedFrame()
    {
        if (m_mapped)
            m_frame.unmap();
    }
    // A copy would unmap the same frame a second time.
    MappedFrame(const MappedFrame &) = delete;
    MappedFrame &operator=(const MappedFrame &) = delete;

    bool isMapped() const { return m_mapped; }
    QVideoFrame &frame() { return m_frame; }

private:
    QVideoFrame m_frame;
    bool m_mapped = false;
};

bool useImage(const QImage &picture, const BgraFrameConverter::PixelsUser &use)
{
    if (picture.isNull())
        return false;
    // The local image owns or shares the pixels until the call below returns, so the pointer
    // passed to it stays valid even when the conversion made a new picture.
    const QImage bgra = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    use(bgra.constBits(), bgra.width(), bgra.height(), int(bgra.bytesPerLine()));
    return true;
}

} // namespace

bool BgraFrameConverter::convert(const QVideoFrame &frame, const PixelsUser &use)
{
    if (!frame.isValid() || frame.width() <= 0 || frame.height() <= 0)
        return false;
    const QVideoFrameFormat::PixelFormat format = frame.pixelFormat();
    if (format == QVideoFrameFormat::Format_Jpeg) {
        MappedFrame mapped(frame);
        if (!mapped.isMapped())
            return false;
        // The mapping has to last only while the JPEG is decoded, as the decoded image has its own
        // pixels. Data that cannot be decoded gives a null image, and useImage then returns false.
        return useImage(QImage::fromData(mapped.frame().bits(0), mapped.frame().mappedBytes(0), "JPG"), use);
    }
    if (isBgraInPlace(format)) {
        MappedFrame mapped(frame);
        if (!mapped.isMapped())
            return false;
        // These bits belong to the mapping, so `mapped` must stay in scope until the call returns.
        use(mapped.frame().bits(0), frame.width(), frame.height(), mapped.frame().bytesPerLine(0));
        return true;
    }
    if (avFormatOf(format) != AV_PIX_FMT_NONE)
        return convertWithScaler(frame, use);
    // A layout libswscale does not know: Qt converts it.
    return useImage(frame.toImage(), use);
}

bool BgraFrameConverter::convertWithScaler(const QVideoFrame &frame, const PixelsUser &use)
{
    MappedFrame mapped(frame);
    if (!mapped.isMapped())
        return false;
    QVideoFrame &source = mapped.frame();
    const int width = frame.width();
    const int height = frame.height();
    const AVPixelFormat avFormat = avFormatOf(frame.pixelFormat());

    // release() gives the old context away because sws_getCachedContext either returns it again or
    // frees it when a parameter differs; still owning it here would free it twice.
    m_scaler.reset(sws_getCachedContext(m_scaler.release(), width, height, avFormat, width, height, AV_PIX_FMT_BGRA,
                                        SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!m_scaler) {
        devLog(QStringLiteral("video frame: no conversion from %1 to BGRA")
                   .arg(QString::fromLatin1(av_get_pix_fmt_name(avFormat))));
        return false;
    }
    // Repeated for each YUV frame: the cached context is matched by size and layout, so a change
    // of colour space or range alone would otherwise go unnoticed.
    if (isYuv(avFormat)) {
        const QVideoFrameFormat surface = frame.surfaceFormat();
        // BT.601 also serves frames that do not state their colour space, just as an unstated
        // range below counts as limited.
        const int colourSpace = surface.colorSpace() == QVideoFrameFormat::ColorSpace_BT709    ? SWS_CS_ITU709
                                : surface.colorSpace() == QVideoFrameFormat::ColorSpace_BT2020 ? SWS_CS_BT2020
                                                                                               : SWS_CS_ITU601;
        const int fullRange = surface.colorRange() == QVideoFrameFormat::ColorRange_Full ? 1 : 0;
        // The output is full range with brightness 0, and contrast and saturation at 1.0, which is
        // 1 << 16 in 16.16 fixed point.
        sws_setColorspaceDetails(m_scaler.get(), sws_getCoefficients(colourSpace), fullRange,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    }

    // Planes a layout does not have stay null with stride 0: NV12 fills two entries, YUYV one.
    std::array<const uint8_t *, 4> planes{};
    std::array<int, 4> strides{};
    for (int plane = 0; plane < source.planeCount() && plane < 4; ++plane) {
        planes[size_t(plane)] = source.bits(plane);
        strides[size_t(plane)] = source.bytesPerLine(plane);
    }
    // The scaler was told YUV420P, which expects U in plane 1 and V in plane 2. Without the swap
    // the two colour differences would trade places; the strides move with their planes.
    if (frame.pixelFormat() == QVideoFrameFormat::Format_YV12) {
        std::swap(planes[1], planes[2]);
        std::swap(strides[1], strides[2]);
    }

    if (!ensureTarget(width, height))
        return false;
    // Source and target heights are equal, so a complete conversion reports exactly `height` rows.
    const int rows = sws_scale(m_scaler.get(), planes.data(), strides.data(), 0, height, m_target->data,
                               m_target->linesize);
    if (rows != height) {
        devLog(QStringLiteral("video frame: conversion to BGRA failed"));
        return false;
    }
    // The next converted frame overwrites this picture or replaces it, so the pointer must not be
    // kept after the call.
    use(m_target->data[0], width, height, m_target->linesize[0]);
    return true;
}

bool BgraFrameConverter::ensureTarget(int width, int height)
{
    // Size alone decides, since the target's format is BGRA for every frame.
    if (m_target && m_target->width == width && m_target->height == height)
        return true;
    // The scaler writes whole blocks of pixels to each row (past a narrow picture's last
    // pixel) and may run past the last row: FFmpeg's own allocation pads rows to the widest
    // block and adds spare rows and bytes.
    m_target.reset(av_frame_alloc());
    if (!m_target)
        return false;
    // av_frame_get_buffer works out the allocation from these three fields, so they are set first.
    // With 64-byte alignment a row 641 pixels wide holds 2564 bytes of picture but takes at least
    // 2624.
    m_target->format = AV_PIX_FMT_BGRA;
    m_target->width = width;
    m_target->height = height;
    if (const int error = av_frame_get_buffer(m_target.get(), kRowAlignment); error < 0) {
        devLog(QStringLiteral("video frame: no memory for a %1 x %2 BGRA picture: %3")
                   .arg(width)
                   .arg(height)
                   .arg(avErrorText(error)));
        // Left in place, the picture without a buffer would pass the size check at the top for the
        // next frame of this size and be scaled into.
        m_target.reset();
        return false;
    }
    return true;
}

QImage BgraFrameConverter::image(const QVideoFrame &frame)
{
    QImage picture;
    convert(frame, [&picture](const uchar *bits, int width, int height, int bytesPerRow) {
        // The QImage built on `bits` only refers to them, and they are gone after the call; copy()
        // makes the picture independent. If convert fails, the result stays a null image.
        picture = QImage(bits, width, height, bytesPerRow, QImage::Format_ARGB32_Premultiplied).copy();
    });
    return picture;
}

} // namespace platform
