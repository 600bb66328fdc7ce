/*
 * Picks the source of a recording on each call: a non-empty setting is taken as a sound file,
 * otherwise the microphone is used.
 */
#include "platform/media/AudioInput.h"

#include "platform/foundation/Settings.h"
#include "platform/media/MicrophoneInput.h"
#include "platform/media/SoundFileInput.h"

namespace platform {

std::unique_ptr<AudioInput> AudioInput::makeDefault()
{
    const QString file = Settings::instance().value("microphone");
    if (!file.isEmpty())
        return std::make_unique<SoundFileInput>(file);
    return std::make_unique<MicrophoneInput>();
}

} // namespace platform
