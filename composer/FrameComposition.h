#pragma once

#include "platform/media/PictureList.h"

namespace platform {
class PictureMemory;
}

#include <QImage>
#include <QRectF>
#include <QTransform>

#include <functional>
#include <optional>

// The five shared picture lists, named by reference so that the composition can make
// readyPictures name the very list object of headFramePictures.
struct CompositionLists
{
    platform::PictureListPtr &headPictures;
    platform::PictureListPtr &framePictures;
    platform::PictureListPtr &accessoryPictures;
    platform::PictureListPtr &headFramePictures;
    platform::PictureListPtr &readyPictures;
};

// Where the accessory stands on the composer screen, as plain values (so the composition can
// run anywhere, a worker thread included). Screen coordinates, in points.
struct AccessoryPlacement
{
    QPointF center;        // centre of the accessory's untransformed rectangle
    QSizeF size;           // its untransformed size: the natural size of its first picture
    QTransform transform;  // the user's drags, turns and pinches, applied about the centre

    // The axis-aligned bounding rectangle of the transformed rectangle.
    QRectF frame() const;
    // The rotation of the transform in radians (positive turns clockwise on screen); scaling
    // does not change it.
    double rotationAngle() const;
};

// Composes the final pictures of a greeting in two stages: head frames under the frame's
// pictures (headFramePictures), then those under the placed accessory (readyPictures).
// Both stages pair their inputs by cycling: the result is as long as the longer input,
// and entry i uses X[i mod n] and Y[i mod m]. Each stage consumes its inputs.
//
// The frame view's rectangle and the accessory's placement are in the same coordinates
// (the composer screen's); the frame view's size is the canvas of stage 2 and its top-left
// corner the origin of the accessory's position. All pictures are ARGB32 premultiplied,
// one pixel per point, on canvases that start transparent.
class FrameComposition
{
public:
    // accessory: none when no accessory is placed (the accessory view is hidden).
    FrameComposition(CompositionLists lists, const QRectF &frameViewRect,
                     std::optional<AccessoryPlacement> accessory);

    void setFrameViewRect(const QRectF &rect) { m_frameViewRect = rect; }
    QRectF frameViewRect() const { return m_frameViewRect; }
    void setAccessory(std::optional<AccessoryPlacement> accessory) { m_accessory = std::move(accessory); }
    const std::optional<AccessoryPlacement> &accessory() const { return m_accessory; }

    // Stage 1: headFramePictures = head frames under frame pictures; empties both inputs.
    void combineHeadFrameImage();
    // Stage 2: readyPictures = head-frame pictures under the accessory, or, when no
    // accessory is placed, the very list of headFramePictures. Entry i uses accessory picture
    // i mod A, so the accessory view is left showing picture (max(HF, A) - 1) mod A.
    void combineReadyImage();
    // Both stages, with the very pictures and lists they leave: the composer's next step. The
    // head-frame pictures are made one at a time and not kept when an accessory follows, and
    // the final pictures share one block of memory (platform::picturesInOneBlock), so that a
    // greeting's composition costs little more than drawing them. Without an accessory, a head
    // frame that nothing but headPictures holds becomes its own final picture, drawn on in its
    // own memory; one held elsewhere stays as it is.
    // memory: room the composer made ready for the final pictures (finalPictureSize() each),
    // or none; without an accessory it is needed only for head frames held elsewhere.
    void composeFinalPictures(platform::PictureMemory *memory = nullptr);
    // Stage 2 alone, with the pictures and lists combineReadyImage leaves, each accessory
    // picture placed once and the final pictures in one block (in `memory` when it is ready):
    // for head-frame pictures that were composed before.
    void composeReadyPictures(platform::PictureMemory *memory = nullptr);
    // The size of each final picture: the frame view's with an accessory, else 320 x 480.
    QSize finalPictureSize() const;

    // A canvas of the video's size with the head stretched over it and the frame stretched on top.
    QImage addImage(const QImage &head, const QImage &frame) const;
    // picture (the one the accessory view shows) turned by the placement's rotation (not its
    // scale), on a canvas just large enough to hold the placement's untransformed size turned.
    QImage rotatedImageFromImageView(const QImage &picture, const AccessoryPlacement &placement) const;
    // Bounding rectangle of rect turned by angle (radians) about its centre.
    static QRectF getBoundingRectAfterRotation(QRectF rect, double angle);
    // base stretched over the frame view's size, with turned stretched into the accessory's
    // frame relative to the frame view (nothing drawn without an accessory).
    QImage accessoryAddImage(const QImage &base, const QImage &turned) const;

    // The same into a canvas of the frame view's size that is already there.
    void accessoryAddImage(QImage &canvas, const QImage &base, const QImage &turned) const;

    // A turned accessory picture stretched into the accessory's frame, on a canvas of the whole
    // pixels of the frame view it covers, which starts at `at`.
    struct PlacedAccessory
    {
        QImage picture;
        QPoint at;
    };
    PlacedAccessory placedAccessory(const QImage &turned) const;
    // base stretched over the canvas with the placed accessory laid on it.
    void accessoryAddImage(QImage &canvas, const QImage &base, const PlacedAccessory &accessory) const;

private:
    // canvas (320 x 480) becomes head stretched over it with the frame, already stretched, on top.
    void composeHeadFrame(QImage &canvas, const QImage &head, const QImage &stretchedFrame) const;
    // canvas (320 x 480) gets the frame, already stretched, on top of what it holds.
    void layFrame(QImage &canvas, const QImage &stretchedFrame) const;
    // result[i] becomes head-frame picture i mod headFrameCount under the accessory's picture
    // i mod A (result holds canvases of the frame view's size).
    void composeUnderAccessory(QList<QImage> &result, const QList<QImage> &accessories,
                               const std::function<const QImage &(qsizetype)> &headFrameFor,
                               qsizetype headFrameCount) const;
    QImage stretchedFrame(const QImage &frame) const;

    CompositionLists m_lists;
    QRectF m_frameViewRect;
    std::optional<AccessoryPlacement> m_accessory;
};
