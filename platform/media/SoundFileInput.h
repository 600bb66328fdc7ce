#pragma once

#include "platform/media/AudioInput.h"

namespace platform {

class SoundFileWorker;

// A sound file heard as a microphone, for a machine without one: its samples arrive at
// the pace a microphone's would, from the audio input thread, and the file starts over at
// its end.
class SoundFileInput : public AudioInput
{
public:
    explicit SoundFileInput(const QString &path);
    ~SoundFileInput() override;
    void start(std::shared_ptr<AudioInputSession> session) override;
    void stop() override;

private:
    SoundFileWorker *m_worker = nullptr; // deleted on its thread
};

} // namespace platform
