/*
 * Keeps one shared record of the requested audio state; activating it also warms up the microphone
 * input, and the setters report success.
 */
#include "platform/media/AudioSession.h"

#include "platform/media/MicrophoneInput.h"

namespace platform {

AudioSession &AudioSession::shared()
{
    // Built on the first call and kept until the program exits.
    static AudioSession session;
    return session;
}

bool AudioSession::setActive(bool active)
{
    m_active = active;
    if (active)
        MicrophoneInput::warmUp();
    return true;
}

bool AudioSession::setCategory(Category category)
{
    m_category = category;
    return true;
}

bool AudioSession::overrideOutputAudioPort(RouteOverride route)
{
    m_route = route;
    return true;
}

} // namespace platform
