#pragma once

#include "app/LateParts.h"

// The late parts themselves: interface sounds through the audio engine, the audio session,
// and the theme browser with the chain of screens behind it.
class EngineMediaStack : public MediaStack
{
public:
    std::unique_ptr<PlayingSound> playSound(const QString &path) override;
    void applyAudioSettings() override;
};

class ChainScreens : public GreetingScreens
{
public:
    platform::ui::Screen *makeThemeBrowser(const AppServices &services) override;
};

// The entry of the module the program loads (see launcher/LatePartsLoader): the two parts,
// made on the first call, which must come from the main thread. They live as long as the
// process.
extern "C" void miravelt_late_parts(MediaStack **media, GreetingScreens **screens);
