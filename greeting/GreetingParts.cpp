/*
 * Provides the media stack, which starts interface sounds and sets up the shared audio session,
 * and the entry function that hands it out together with the greeting flow.
 */
#include "greeting/GreetingParts.h"

#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioSession.h"
#include "launcher/wiring/GreetingScreenFactory.h"

namespace {

// Owns the player, so the player is destroyed when the holder lets go of the sound.
class EngineSound : public PlayingSound
{
public:
    explicit EngineSound(std::unique_ptr<platform::AudioPlayer> player) : m_player(std::move(player)) {}
    QString path() const override { return m_player->path(); }

private:
    std::unique_ptr<platform::AudioPlayer> m_player;
};

} // namespace

std::unique_ptr<PlayingSound> EngineMediaStack::playSound(const QString &path)
{
    // No player for this path means a null result, which callers must check for.
    auto player = platform::AudioPlayer::create(path);
    if (!player)
        return nullptr;
    player->play();
    return std::make_unique<EngineSound>(std::move(player));
}

void EngineMediaStack::applyAudioSettings()
{
    platform::AudioSession &session = platform::AudioSession::shared();
    session.setActive(true);
    session.setCategory(platform::AudioSession::Category::PlayAndRecord);
    session.overrideOutputAudioPort(platform::AudioSession::RouteOverride::Speaker);
}

extern "C" void miravelt_late_parts(MediaStack **media, GreetingFlow **flow)
{
    // Later calls hand out these same two objects, so callers must not delete them.
    static EngineMediaStack theMedia;
    static GreetingScreenFactory theFlow;
    *media = &theMedia;
    *flow = &theFlow;
}
