/*
 * Forwards start and stop to the shared PulseCapture, holding one recording id at a time.
 */
#include "platform/media/MicrophoneInput.h"

#include "platform/media/PulseCapture.h"

#include <utility>

namespace platform {

MicrophoneInput::~MicrophoneInput() { stop(); }

void MicrophoneInput::start(std::shared_ptr<AudioInputSession> session)
{
    stop();
    m_recording = PulseCapture::shared().start(std::move(session));
}

void MicrophoneInput::stop()
{
    // The id is zeroed as it is handed over, so stopping twice does nothing.
    if (m_recording)
        PulseCapture::shared().stop(std::exchange(m_recording, 0));
}

void MicrophoneInput::warmUp() { PulseCapture::shared(); }

bool MicrophoneInput::isWarm() { return PulseCapture::shared().isRunning(); }

} // namespace platform
