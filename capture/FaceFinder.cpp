#include "capture/FaceFinder.h"

#include "platform/vision/Vision.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCascadeWindow = 24; // the smallest face the cascade can see

double area(const QRectF &box) { return box.width() * box.height(); }

std::optional<QRectF> largest(const std::vector<QRectF> &faces)
{
    const auto it = std::max_element(faces.begin(), faces.end(),
                                     [](const QRectF &a, const QRectF &b) { return area(a) < area(b); });
    return it == faces.end() ? std::nullopt : std::optional<QRectF>(*it);
}

bool overlaps(const QRectF &a, const QRectF &b)
{
    const QRectF common = a.intersected(b);
    return !common.isEmpty() && area(common) > 0.3 * std::min(area(a), area(b));
}

} // namespace

FaceFinder::FaceFinder(std::shared_ptr<platform::vision::Vision> vision) : m_vision(std::move(vision)) {}

void FaceFinder::reset()
{
    m_last.reset();
    m_untilWholeSearch = 0;
}

std::vector<QRectF> FaceFinder::search(const QImage &picture, platform::ImageOrientation orientation,
                                       const QRectF &region, double scale, int minimumSide, int maximumSide) const
{
    std::vector<QRectF> found;
    const QSize copySize(std::max(1, int(std::lround(region.width() * scale))),
                         std::max(1, int(std::lround(region.height() * scale))));
    maximumSide = std::min({maximumSide, copySize.width(), copySize.height()});
    if (!m_vision || minimumSide > maximumSide)
        return found;
    const QImage grey = platform::orientedRegionImage(picture, orientation, region, copySize)
                            .convertToFormat(QImage::Format_Grayscale8);
    const double sx = region.width() / copySize.width();
    const double sy = region.height() / copySize.height();
    for (const QRect &box :
         m_vision->faces({grey.constBits(), grey.width(), grey.height(), int(grey.bytesPerLine())}, minimumSide, maximumSide))
        found.emplace_back(region.left() + box.x() * sx, region.top() + box.y() * sy, box.width() * sx, box.height() * sy);
    return found;
}

std::optional<QRectF> FaceFinder::find(const QImage &picture, platform::ImageOrientation orientation)
{
    const QSizeF shown = platform::displayTransform(orientation, QSizeF(picture.size())).mapRect(QRectF(picture.rect())).size();
    const QRectF whole(QPointF(0, 0), shown);

    std::optional<QRectF> near;
    if (m_last) {
        // A square of kNearRegion times the face's size around it, the face about kNearFaceSide
        // there; between two pictures it may have moved by a third of its size and grown or
        // shrunk by a quarter.
        const double side = std::max(m_last->width(), m_last->height());
        const double half = side * kNearRegion / 2;
        const QRectF around = QRectF(m_last->center() - QPointF(half, half), QSizeF(2 * half, 2 * half)).intersected(whole);
        const double scale = std::min(1.0, kNearFaceSide / side);
        const double faceInCopy = side * scale;
        if (!around.isEmpty())
            near = largest(search(picture, orientation, around, scale, std::max(kCascadeWindow, int(faceInCopy * 0.8)),
                                  int(std::ceil(faceInCopy * 1.25))));
    }

    std::optional<QRectF> found = near;
    // A face just lost is looked for at once; otherwise the whole picture waits its turn.
    const bool wholeSearch = (m_last && !near) || --m_untilWholeSearch <= 0;
    if (wholeSearch) {
        const double scale = std::min(1.0, kWholeSearchSide / std::max(shown.width(), shown.height()));
        const std::optional<QRectF> biggest = largest(search(picture, orientation, whole, scale, kCascadeWindow, 1 << 20));
        // The face followed so far stays the same box; another, larger one takes over.
        if (biggest && (!near || (!overlaps(*biggest, *near) && area(*biggest) > area(*near))))
            found = biggest;
        m_untilWholeSearch = found ? kWholeSearchEvery : kIdleSearchEvery;
    }
    m_last = found;
    return found;
}
