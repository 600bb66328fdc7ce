#include "platform/media/CaptureVideoDataOutput.h"

#include "platform/foundation/SerialQueue.h"

#include <cmath>

namespace platform {

void CaptureConnection::setVideoMinFrameDuration(double seconds)
{
    m_minimumUs = seconds > 0 ? qint64(std::llround(seconds * 1e6)) : 0;
}

double CaptureConnection::videoMinFrameDuration() const { return double(m_minimumUs.load()) / 1e6; }

bool CaptureConnection::admit(qint64 timestampUs)
{
    const qint64 minimum = m_minimumUs.load();
    std::lock_guard lock(m_mutex);
    if (minimum <= 0 || !m_admittedAny || timestampUs < m_lastUs) {
        // No cap, the first frame, or a clock that started again (another source).
        m_admittedAny = true;
        m_lastUs = timestampUs;
        m_slotUs = timestampUs;
        return true;
    }
    const qint64 due = m_slotUs + minimum;
    if (timestampUs < due)
        return false;
    m_lastUs = timestampUs;
    // Slots step by the duration, so a source whose frame period does not divide it still
    // gets the full rate; after a gap of a whole duration the slots start again from here.
    m_slotUs = timestampUs - due < minimum ? due : timestampUs;
    return true;
}

CaptureVideoDataOutput::~CaptureVideoDataOutput() { setSampleBufferDelegate(nullptr, nullptr); }

void CaptureVideoDataOutput::setSampleBufferDelegate(SampleBufferDelegate *delegate, SerialQueue *queue)
{
    SerialQueue *previous = nullptr;
    {
        std::lock_guard lock(m_mutex);
        previous = m_queue;
        m_delegate = delegate;
        m_queue = queue;
    }
    // Work already queued runs before this empty item; it finds the new delegate.
    if (previous)
        previous->sync([] {});
}

void CaptureVideoDataOutput::offer(const QVideoFrame &frame, qint64 timestampUs)
{
    std::lock_guard lock(m_mutex);
    if (!m_delegate || !m_queue)
        return;
    if (m_busy.exchange(true))
        return;
    if (!m_connection.admit(timestampUs)) {
        m_busy = false;
        return;
    }
    m_queue->async([this, frame, timestampUs] {
        handle(frame, timestampUs);
        m_busy = false;
    });
}

void CaptureVideoDataOutput::handle(const QVideoFrame &frame, qint64 timestampUs)
{
    SampleBufferDelegate *delegate = nullptr;
    {
        std::lock_guard lock(m_mutex);
        delegate = m_delegate;
    }
    if (!delegate)
        return;
    m_converter.convert(frame, [&](const uchar *bits, int width, int height, int bytesPerRow) {
        const SampleBuffer buffer{bits, width, height, bytesPerRow, timestampUs};
        delegate->captureOutput(*this, buffer, m_connection);
    });
}

} // namespace platform
