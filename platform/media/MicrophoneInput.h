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

    // Readies Qt's audio devices on the input thread ahead of the first recording: the
    // first look at them loads the media backend, which takes a second or more.
    static void warmUp();
    static bool isWarm();

private:
    MicrophoneWorker *m_worker = nullptr; // deleted on its thread
};

} // namespace platform
