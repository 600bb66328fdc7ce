#include "app/InterfaceSounds.h"

#include "app/AppDelegate.h"
#include "platform/foundation/Bundle.h"

namespace InterfaceSounds {

QString pageSwitch() { return platform::Bundle::pathForResource(QStringLiteral("页面切换按钮.mp3")); }

QString functionSwitch() { return platform::Bundle::pathForResource(QStringLiteral("功能切换按钮.mp3")); }

void playPageSwitch(AppDelegate *delegate)
{
    if (delegate)
        delegate->playBackgroundSoundEffect(pageSwitch());
}

} // namespace InterfaceSounds
