#include "platform/media/FrameSource.h"

#include <algorithm>

namespace platform {

qint64 FrameClock::timestamp(qint64 frameStartUs)
{
    const Clock::time_point now = Clock::now();
    qint64 raw = frameStartUs;
    if (raw < 0)
        raw = std::chrono::duration_cast<std::chrono::microseconds>(now - m_start).count();
    if (m_lastRaw >= 0 && raw <= m_lastRaw) {
        // A new turn: carry on one frame step after the last frame. A file of one picture has
        // no step of its own; its turns take the time they come apart.
        const qint64 step = m_lastStep > 0
                                ? m_lastStep
                                : std::max<qint64>(1, std::chrono::duration_cast<std::chrono::microseconds>(now - m_lastArrival).count());
        m_offset = m_last + step - raw;
    }
    m_lastArrival = now;
    const qint64 stamp = raw + m_offset;
    if (m_last >= 0 && stamp > m_last)
        m_lastStep = stamp - m_last;
    m_lastRaw = raw;
    m_last = stamp;
    return stamp;
}

} // namespace platform
