#pragma once

#include "app/LateParts.h"

class GreetingFlow;

// The media stack of the late parts: interface sounds through the audio engine, and the audio
// session.
class EngineMediaStack : public MediaStack
{
public:
    std::unique_ptr<PlayingSound> playSound(const QString &path) override;
    void applyAudioSettings() override;
};

// The entry of the module the program loads (see launcher/LatePartsLoader): the media stack and
// the flow through the greeting's screens (the launcher's wiring), made on the first call, which
// must come from the main thread. They live as long as the process.
extern "C" void miravelt_late_parts(MediaStack **media, GreetingFlow **flow);
