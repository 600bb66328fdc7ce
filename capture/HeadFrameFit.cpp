/*
 * Answers, for each camera picture, the cut that aims the face at the frame's opening, or none
 * while that cannot be done. The constructor only requests the vision module. Each follow() passes
 * through prepare(), whose one-time work is done in the first call that finds the module ready;
 * the picture then goes to the finder, and the finder's result to the fit.
 */
#include "capture/HeadFrameFit.h"

#include "capture/FrameOpening.h"
#include "platform/foundation/Log.h"
#include "platform/vision/VisionLoader.h"

HeadFrameFit::HeadFrameFit(QList<QImage> framePictures, QSize headFrame)
    : m_framePictures(std::move(framePictures)), m_headFrame(headFrame)
{
    platform::vision::VisionLoader::shared().request();
}

HeadFrameFit::~HeadFrameFit() = default;

bool HeadFrameFit::prepare()
{
    if (m_openingKnown)
        return m_fit != nullptr;
    m_vision = platform::vision::VisionLoader::shared().ready();
    if (!m_vision)
        return false; // still loading, or it cannot be loaded: the plain head frames go on
    // Set before the search, so a frame without an opening is searched only once: later calls
    // return false because m_fit stays null.
    m_openingKnown = true;
    m_opening = FrameOpening::find(m_framePictures, m_headFrame, *m_vision);
    m_framePictures.clear(); // read once
    if (!m_opening) {
        platform::devLog(QStringLiteral("face fit: 相框没有清楚的透明开口，不对准"));
        return false;
    }
    platform::devLog(QStringLiteral("face fit: 相框开口 %1,%2 %3×%4")
                         .arg(m_opening->x())
                         .arg(m_opening->y())
                         .arg(m_opening->width())
                         .arg(m_opening->height()));
    m_finder = std::make_unique<FaceFinder>(m_vision);
    m_fit = std::make_unique<FaceFit>(*m_opening, m_headFrame);
    return true;
}

void HeadFrameFit::restart()
{
    // Both are null until prepare() has found an opening.
    if (m_finder)
        m_finder->reset();
    if (m_fit)
        m_fit->reset();
}

std::optional<QRectF> HeadFrameFit::follow(const QImage &picture, platform::ImageOrientation orientation,
                                           const QRectF &plain, qint64 timestampUs)
{
    if (!prepare())
        return std::nullopt;
    return m_fit->follow(m_finder->find(picture, orientation), plain, timestampUs);
}
