/*
 * Decides whether the face fit is on, from the "face-fit" setting first and the stored choice
 * second, and stores a new choice.
 */
#include "capture/FaceFitSetting.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"

namespace FaceFitSetting {

bool isOn()
{
    const QString given = platform::Settings::instance().value("face-fit").trimmed().toLower();
    if (given == QLatin1String("on") || given == QLatin1String("1") || given == QLatin1String("true") || given == QLatin1String("yes"))
        return true;
    if (given == QLatin1String("off") || given == QLatin1String("0") || given == QLatin1String("false") || given == QLatin1String("no"))
        return false;
    // An unknown word is logged and then treated like no setting at all.
    if (!given.isEmpty())
        platform::devLogWarning(QStringLiteral("face-fit: 未知的值 \"%1\"（on 或 off），按上次的选择").arg(given));
    const QVariant chosen = platform::UserDefaults::standard().valueForKey(QString::fromLatin1(kDefaultsKey));
    // An invalid variant means that no choice was ever stored, which must not read as off.
    return chosen.isValid() ? chosen.toBool() : true;
}

void remember(bool on) { platform::UserDefaults::standard().setBool(QString::fromLatin1(kDefaultsKey), on); }

} // namespace FaceFitSetting
