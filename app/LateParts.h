#pragma once

#include <QString>

#include <functional>
#include <memory>

class GreetingFlow;
class QObject;

// An interface sound that plays; deleting it cuts the sound off.
class PlayingSound
{
public:
    virtual ~PlayingSound() = default;
    virtual QString path() const = 0;
};

// The media stack as the launch and the main menu use it.
class MediaStack
{
public:
    virtual ~MediaStack() = default;
    // Starts the sound file at path; null when there is no sound there.
    virtual std::unique_ptr<PlayingSound> playSound(const QString &path) = 0;
    // The audio session of a greeting: active, playing and recording, through the loudspeaker.
    virtual void applyAudioSettings() = 0;
};

// What the main menu does not need to appear: the media stack (FFmpeg, Qt Multimedia, the
// sound libraries) and the greeting's screens that use it, with the flow through them. The
// program loads them once the window has been painted; a program that links them has them at
// once.
class LateParts
{
public:
    virtual ~LateParts() = default;
    // Null until the parts are loaded, and for good when loading failed.
    virtual MediaStack *media() = 0;
    virtual GreetingFlow *flow() = 0;
    // Calls then on the main thread once loading has ended, well or not (at once when it
    // has), unless context is gone by then.
    virtual void whenLoaded(QObject *context, std::function<void()> then) = 0;
    // Why loading failed; empty while loading and once loaded.
    virtual QString failure() const = 0;
};
