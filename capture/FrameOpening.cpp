/*
 * Finds the hole in a picture frame by marking what stays transparent in all its pictures and
 * taking the largest connected region of that mask.
 */
#include "capture/FrameOpening.h"

#include "platform/vision/Vision.h"

#include <algorithm>
#include <vector>

namespace FrameOpening {

QImage transparentThroughout(const QList<QImage> &pictures, QSize headFrame)
{
    QImage mask(headFrame, QImage::Format_Grayscale8);
    // Pictures only ever clear pixels, so what is still 255 at the end is transparent in each of
    // them. Without pictures nothing counts as transparent.
    mask.fill(pictures.isEmpty() ? 0 : 255);
    for (const QImage &original : pictures) {
        const QImage picture = original.format() == QImage::Format_ARGB32_Premultiplied || original.format() == QImage::Format_ARGB32
                                   ? original
                                   : original.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // A picture that cannot be read leaves no opening, rather than being skipped.
        if (picture.isNull()) {
            mask.fill(0);
            break;
        }
        // Each head-frame pixel looks at the picture's pixel under its centre.
        std::vector<int> columns(size_t(headFrame.width()));
        // For a picture 300 wide and a head frame 100 wide, x = 0 reads column 1 (0.5 × 3) and x =
        // 99 reads column 298.
        for (int x = 0; x < headFrame.width(); ++x)
            columns[size_t(x)] = std::min(picture.width() - 1, int((x + 0.5) * picture.width() / headFrame.width()));
        for (int y = 0; y < headFrame.height(); ++y) {
            const int sy = std::min(picture.height() - 1, int((y + 0.5) * picture.height() / headFrame.height()));
            const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(sy));
            uchar *out = mask.scanLine(y);
            for (int x = 0; x < headFrame.width(); ++x)
                if (qAlpha(line[columns[size_t(x)]]) >= 128)
                    out[x] = 0;
        }
    }
    return mask;
}

std::optional<QRectF> find(const QList<QImage> &pictures, QSize headFrame, platform::vision::Vision &vision)
{
    if (pictures.isEmpty() || headFrame.isEmpty())
        return std::nullopt;
    const QImage mask = transparentThroughout(pictures, headFrame);
    const std::vector<platform::vision::Region> regions =
        vision.regions({mask.constBits(), mask.width(), mask.height(), int(mask.bytesPerLine())});
    const auto largest = std::max_element(regions.begin(), regions.end(),
                                          [](const auto &a, const auto &b) { return a.area < b.area; });
    if (largest == regions.end())
        return std::nullopt;
    const QRect bounds = largest->bounds;
    // QRect's right() and bottom() are the last pixel inside, hence the comparison with the size
    // less one.
    const bool reachesEdge = bounds.left() <= 0 || bounds.top() <= 0 || bounds.right() >= headFrame.width() - 1 ||
                             bounds.bottom() >= headFrame.height() - 1;
    // In a head frame of 100 × 100, a region under 150 pixels is too small.
    if (reachesEdge || double(largest->area) < kSmallestShare * headFrame.width() * headFrame.height())
        return std::nullopt;
    return QRectF(bounds);
}

} // namespace FrameOpening
