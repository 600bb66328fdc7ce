#pragma once

namespace platform {

// The shared audio session. On a desktop there is no earpiece receiver, so the
// loudspeaker route is the only one; the session records what was asked for.
class AudioSession
{
public:
    enum class Category { Ambient, Playback, PlayAndRecord };
    enum class RouteOverride { None, Speaker };

    static AudioSession &shared();

    bool setActive(bool active);
    bool isActive() const { return m_active; }
    bool setCategory(Category category);
    Category category() const { return m_category; }
    bool overrideOutputAudioPort(RouteOverride route);
    RouteOverride routeOverride() const { return m_route; }

private:
    bool m_active = false;
    Category m_category = Category::Ambient;
    RouteOverride m_route = RouteOverride::None;
};

} // namespace platform
