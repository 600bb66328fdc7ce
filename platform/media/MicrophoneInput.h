#pragma once

#include "platform/media/AudioInput.h"



namespace platform {

class MicrophoneWorker;

// The desktop's default audio input through Qt Multimedia (QAudioSource), run on the audio
// input thread.
class MicrophoneInput : public AudioInput
{
public:
    MicrophoneInput();
    ~MicrophoneInput() override;
    void start(std::shared_ptr<AudioInputSession> session) override;
    void stop() override;

private:
    MicrophoneWorker *m_worker = nullptr; // deleted on its thread
};

} // namespace platform
