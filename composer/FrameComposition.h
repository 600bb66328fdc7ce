#pragma once

#include "platform/media/PictureList.h"
#include "platform/ui/ImageView.h"

#include <QImage>
#include <QRectF>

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

// Composes the final pictures of a greeting in two stages: head frames under the frame's
// pictures (headFramePictures), then those under the placed accessory (readyPictures).
// Both stages pair their inputs by cycling: the result is as long as the longer input,
// and entry i uses X[i mod n] and Y[i mod m]. Each stage consumes its inputs.
//
// The frame view's rectangle and the accessory view's frame are in the same coordinates
// (the composer screen's); the frame view's size is the canvas of stage 2 and its top-left
// corner the origin of the accessory's position. All pictures are ARGB32 premultiplied,
// one pixel per point, on canvases that start transparent.
class FrameComposition
{
public:
    FrameComposition(CompositionLists lists, const QRectF &frameViewRect,
                     platform::ui::ImageView *accessoryView);

    void setFrameViewRect(const QRectF &rect) { m_frameViewRect = rect; }
    QRectF frameViewRect() const { return m_frameViewRect; }
    void setAccessoryView(platform::ui::ImageView *view) { m_accessoryView = view; }
    platform::ui::ImageView *accessoryView() const { return m_accessoryView; }

    // Stage 1: headFramePictures = head frames under frame pictures; empties both inputs.
    void combineHeadFrameImage();
    // Stage 2: readyPictures = head-frame pictures under the accessory, or, when no
    // accessory is shown, the very list of headFramePictures.
    void combineReadyImage();

    // A 320 x 480 canvas with the head stretched over it and the frame stretched on top.
    QImage addImage(const QImage &head, const QImage &frame) const;
    // The view's current picture turned by the view's rotation (not its scale), on a
    // canvas just large enough to hold it.
    QImage rotatedImageFromImageView(const platform::ui::ImageView *view) const;
    // Bounding rectangle of rect turned by angle (radians) about its centre.
    static QRectF getBoundingRectAfterRotation(QRectF rect, double angle);
    // base stretched over the frame view's size, with turned stretched into the accessory
    // view's frame relative to the frame view.
    QImage accessoryAddImage(const QImage &base, const QImage &turned) const;

    static constexpr int kHeadFrameWidth = 320;
    static constexpr int kHeadFrameHeight = 480;

private:
    QImage composeHeadFrame(const QImage &head, const QImage &stretchedFrame) const;
    QImage stretchedFrame(const QImage &frame) const;

    CompositionLists m_lists;
    QRectF m_frameViewRect;
    platform::ui::ImageView *m_accessoryView = nullptr;
};
