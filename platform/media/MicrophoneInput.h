#pragma once

#include "platform/media/AudioInput.h"

#include <cstdint>

namespace platform {

// The desktop's default audio input, recorded from the sound server (PulseCapture).
class MicrophoneInput : public AudioInput
{
public:
    MicrophoneInput() = default;
    ~MicrophoneInput() override;
    void start(std::shared_ptr<AudioInputSession> session) override;
    void stop() override;

    // Starts the capture thread ahead of the first recording.
    static void warmUp();
    static bool isWarm();

private:
    std::uint64_t m_recording = 0;
};

} // namespace platform
