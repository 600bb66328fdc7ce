/*
 * Carries frames from one input's source to the outputs and the live picture; control runs on the
 * main thread, frames on whatever thread the source delivers them. Starting the session and adding
 * an input may come in either order, and the source starts once both have happened. The frame path
 * reads a copy of the output list under a mutex, plus a few atomic flags, and posts its notices to
 * the main thread. Connecting and disconnecting an input each raise a generation number, by which
 * a late report is recognised.
 */
#include "platform/media/CaptureSession.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/MainQueue.h"
#include "platform/media/CaptureVideoDataOutput.h"

#include <algorithm>

namespace platform {

CaptureSession::CaptureSession(QObject *parent) : QObject(parent) {}

CaptureSession::~CaptureSession()
{
    // The input is shared and may outlive the session, so its source is both stopped and
    // disconnected.
    stopRunning();
    disconnectSource();
}

bool CaptureSession::canAddInput(const CaptureDeviceInputPtr &input) const { return input && !m_input; }

bool CaptureSession::addInput(const CaptureDeviceInputPtr &input)
{
    if (!canAddInput(input))
        return false;
    m_input = input;
    // Connected before the start, so that a failure or frame raised during start() is not missed.
    connectSource();
    if (m_running)
        m_input->source().start();
    return true;
}

void CaptureSession::removeInput(const CaptureDeviceInputPtr &input)
{
    if (!input || input != m_input)
        return;
    // Disconnected first, so nothing the source emits while stopping reaches the session. The
    // running flag stays as it is: an input added later starts at once.
    disconnectSource();
    m_input->source().stop();
    m_input.reset();
}

void CaptureSession::addOutput(const std::shared_ptr<CaptureVideoDataOutput> &output)
{
    if (!output || std::find(m_outputs.begin(), m_outputs.end(), output) != m_outputs.end())
        return;
    m_outputs.push_back(output);
    // The frame path never reads m_outputs, only this copy, so the lock is needed just here.
    std::lock_guard lock(m_frameMutex);
    m_deliveryOutputs = m_outputs;
}

void CaptureSession::removeOutput(const std::shared_ptr<CaptureVideoDataOutput> &output)
{
    m_outputs.erase(std::remove(m_outputs.begin(), m_outputs.end(), output), m_outputs.end());
    std::lock_guard lock(m_frameMutex);
    m_deliveryOutputs = m_outputs;
}

void CaptureSession::startRunning()
{
    if (m_running)
        return;
    // Set before the source starts, because deliver drops frames while the flag is false.
    m_running = true;
    if (m_input)
        m_input->source().start();
}

void CaptureSession::stopRunning()
{
    if (!m_running)
        return;
    m_running = false;
    if (m_input)
        m_input->source().stop();
}

QVideoFrame CaptureSession::previewFrame() const
{
    std::lock_guard lock(m_frameMutex);
    return m_previewFrame;
}

void CaptureSession::connectSource()
{
    ++m_inputGeneration;
    m_refusedSmall = false;
    // Direct: frames are handed on on the thread the source delivers them on.
    connect(&m_input->source(), &FrameSource::frameArrived, this, &CaptureSession::deliver, Qt::DirectConnection);
    m_delivered = false;
    // With `this` as context, a failure raised on another thread is handled on the session's own
    // thread.
    connect(&m_input->source(), &FrameSource::failed, this, [this](const QString &reason) {
        // A device that never gave a picture could not be opened; one that did has stopped.
        emit failed(failureOfInput(m_delivered ? CaptureFailure::Kind::Stopped : CaptureFailure::Kind::CannotOpen, reason));
    });
}

void CaptureSession::disconnectSource()
{
    if (!m_input)
        return;
    ++m_inputGeneration;
    disconnect(&m_input->source(), nullptr, this, nullptr);
}

CaptureFailure CaptureSession::failureOfInput(CaptureFailure::Kind kind, const QString &reason) const
{
    CaptureFailure failure;
    failure.kind = kind;
    failure.reason = reason;
    if (m_input) {
        const CaptureDevicePtr &device = m_input->device();
        failure.cameraFile = device->kind() == CaptureDevice::Kind::VideoFile;
        failure.deviceName = failure.cameraFile ? device->filePath() : device->localizedName();
    }
    return failure;
}

void CaptureSession::refuseSmallPicture(QSize size)
{
    // exchange lets only the first small frame of an input through; stopping and restarting the
    // same input does not rearm the report.
    if (m_refusedSmall.exchange(true))
        return;
    const quint64 generation = m_inputGeneration;
    MainQueue::async(this, [this, size, generation] {
        // If the input was refused at generation 1, then removed (2) and another added (3), the
        // numbers differ and the new device is not blamed.
        if (generation != m_inputGeneration)
            return;
        const QString reason = QStringLiteral("pictures of %1 x %2 are smaller than %3 x %4")
                                   .arg(size.width())
                                   .arg(size.height())
                                   .arg(kMinimumPictureSize.width())
                                   .arg(kMinimumPictureSize.height());
        devLog(QStringLiteral("capture session: ") + reason);
        CaptureFailure failure = failureOfInput(CaptureFailure::Kind::PictureTooSmall, reason);
        failure.pictureSize = size;
        emit failed(failure);
    });
}

void CaptureSession::deliver(const QVideoFrame &frame, qint64 timestampUs)
{
    if (!m_running)
        return; // a frame the backend still had in hand when it was stopped
    // Set ahead of the size check: a device that gave only tiny pictures and then fails counts as
    // stopped, not as one that could not be opened.
    m_delivered = true;
    // Either side is enough to refuse: 16 x 16 passes, 640 x 15 does not.
    if (frame.width() < kMinimumPictureSize.width() || frame.height() < kMinimumPictureSize.height()) {
        refuseSmallPicture(frame.size());
        return;
    }
    std::vector<std::shared_ptr<CaptureVideoDataOutput>> outputs;
    bool notify = false;
    {
        std::lock_guard lock(m_frameMutex);
        outputs = m_deliveryOutputs;
        m_previewFrame = frame;
        notify = !m_previewPending;
        m_previewPending = true;
    }
    // Offered outside the lock, so an output's work does not hold up previewFrame() or changes to
    // the list.
    for (const auto &output : outputs)
        output->offer(frame, timestampUs);
    if (!notify)
        return;
    // One notice at a time: a busy main thread shows the latest frame, not a backlog.
    MainQueue::async(this, [this] {
        {
            // Cleared before the signal, so a frame arriving during the slots posts a new notice.
            // The lock ends before the signal because a slot calling previewFrame() takes the same
            // mutex.
            std::lock_guard lock(m_frameMutex);
            m_previewPending = false;
        }
        emit previewFrameChanged();
    });
}

} // namespace platform
