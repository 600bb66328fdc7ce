#pragma once

#include <QString>

// Plays one interface sound at a time; a new one cuts off the one playing. The application
// delegate provides it; screens get it with the other services.
class SoundEffects
{
public:
    virtual ~SoundEffects() = default;
    // path: a sound file; nothing happens when there is no file there.
    virtual void playBackgroundSoundEffect(const QString &path) = 0;
};
