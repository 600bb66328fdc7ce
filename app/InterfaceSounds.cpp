/*
 * Looks up the bundle path of a sound at each call and hands it to the given SoundEffects, which
 * decides whether anything can be played.
 */
#include "app/InterfaceSounds.h"

#include "app/SoundEffects.h"
#include "platform/foundation/Bundle.h"

namespace InterfaceSounds {

QString pageSwitch() { return platform::Bundle::pathForResource(QStringLiteral("页面切换按钮.mp3")); }

QString functionSwitch() { return platform::Bundle::pathForResource(QStringLiteral("功能切换按钮.mp3")); }

void playPageSwitch(SoundEffects &sounds) { sounds.playBackgroundSoundEffect(pageSwitch()); }

void playFunctionSwitch(SoundEffects &sounds) { sounds.playBackgroundSoundEffect(functionSwitch()); }

} // namespace InterfaceSounds
