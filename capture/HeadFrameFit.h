#pragma once

#include "capture/FaceFinder.h"
#include "capture/FaceFit.h"

#include <QImage>
#include <QList>
#include <QRectF>

#include <memory>
#include <optional>

namespace platform::vision {
class Vision;
}

// The face fit of one capture screen, on its capture queue. It asks for the vision module
// and carries on without it until it has come (the head frames are the plain ones meanwhile),
// then finds the frame's opening once and, in each picture it is shown, the face, and answers
// the cut of the displayed picture that puts the face into the opening.
class HeadFrameFit
{
public:
    // framePictures: the frame's pictures; headFrame: the head frame's size.
    HeadFrameFit(QList<QImage> framePictures, QSize headFrame);
    ~HeadFrameFit();

    // The cut for this picture, or none for the plain head frame: no face found (yet), no
    // vision module, or a frame without an opening. plain is the plain head frame's cut.
    std::optional<QRectF> follow(const QImage &picture, platform::ImageOrientation orientation, const QRectF &plain,
                                 qint64 timestampUs);
    // The face is followed afresh from the next picture.
    void restart();

    // Whether the opening has been looked for, and what was found (none: no clear opening).
    bool openingKnown() const { return m_openingKnown; }
    const std::optional<QRectF> &opening() const { return m_opening; }

private:
    bool prepare();

    QList<QImage> m_framePictures;
    QSize m_headFrame;
    std::shared_ptr<platform::vision::Vision> m_vision;
    bool m_openingKnown = false;
    std::optional<QRectF> m_opening;
    std::unique_ptr<FaceFinder> m_finder;
    std::unique_ptr<FaceFit> m_fit;
};
