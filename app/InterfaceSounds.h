#pragma once

#include <QString>

class SoundEffects;

// The two interface sounds: every navigation and choice plays the page-switch sound,
// the composer's tabs the function-switch sound.
namespace InterfaceSounds {

QString pageSwitch();     // "页面切换按钮.mp3" of the application's resources
QString functionSwitch(); // "功能切换按钮.mp3"

void playPageSwitch(SoundEffects &sounds);
void playFunctionSwitch(SoundEffects &sounds);

} // namespace InterfaceSounds
