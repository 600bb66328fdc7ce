#pragma once

#include "platform/media/PictureOrientation.h"

#include <QImage>
#include <QRectF>

#include <memory>
#include <optional>
#include <vector>

namespace platform::vision {
class Vision;
}

// Finds the face in camera pictures, one picture after the other, on a grey, down-scaled copy.
// The whole picture is searched to find a face; once found, the face is followed in a small copy of the region
// around it, and the whole picture is searched again now and then, so that a larger face that
// comes into the picture takes over. Used on one thread at a time.
class FaceFinder
{
public:
    // The whole picture is searched at this size of its longer side: a face of an eighth of
    // the picture's height is still found.
    static constexpr int kWholeSearchSide = 256;
    // Around the last face, the copy shows that face at about this size (the box is the more
    // exact, the larger the face is there), in a region this many times the face's size.
    static constexpr int kNearFaceSide = 64;
    static constexpr double kNearRegion = 1.7;
    // While a face is followed, the whole picture is searched again every this many pictures.
    static constexpr int kWholeSearchEvery = 16;
    // While none is followed, every this many pictures (it is the costly search).
    static constexpr int kIdleSearchEvery = 4;

    explicit FaceFinder(std::shared_ptr<platform::vision::Vision> vision);

    // The largest face of the picture as shown under the tag, in the displayed coordinates;
    // none when no face is found.
    std::optional<QRectF> find(const QImage &picture, platform::ImageOrientation orientation);
    // Forgets the last face.
    void reset();

    // The faces in a region of the displayed picture, copied grey at `scale` copy pixels per
    // picture pixel; sides between the two, in copy pixels. Displayed coordinates.
    std::vector<QRectF> search(const QImage &picture, platform::ImageOrientation orientation, const QRectF &region,
                               double scale, int minimumSide, int maximumSide) const;

private:
    std::shared_ptr<platform::vision::Vision> m_vision;
    std::optional<QRectF> m_last;
    int m_untilWholeSearch = 0; // pictures to go before the whole picture is searched again
};
