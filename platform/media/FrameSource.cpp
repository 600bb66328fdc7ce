#include "platform/media/FrameSource.h"

namespace platform {

qint64 FrameClock::timestamp(qint64 frameStartUs)
{
    qint64 raw = frameStartUs;
    if (raw < 0)
        raw = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - m_start).count();
    if (m_lastRaw >= 0 && raw < m_lastRaw) {
        // A new turn: carry on one frame step after the last frame.
        m_offset = m_last + m_lastStep - raw;
    }
    const qint64 stamp = raw + m_offset;
    if (m_last >= 0 && stamp > m_last)
        m_lastStep = stamp - m_last;
    m_lastRaw = raw;
    m_last = stamp;
    return stamp;
}

} // namespace platform
