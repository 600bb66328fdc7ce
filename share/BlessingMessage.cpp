/*
 * Reads the blessing from the stored push document afresh on each call and joins it with a link
 * into the text of an SMS.
 */
#include "share/BlessingMessage.h"

#include "app/shared/HomePaths.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

std::optional<QString> BlessingMessage::getBlessingMsg()
{
    std::optional<QString> blessing;
    if (const std::optional<QVariantMap> stored = platform::PropertyList::readDictionary(HomePaths::versionFile())) {
        const auto found = stored->constFind(QStringLiteral("BLESSING_MSG"));
        if (found != stored->constEnd() && found->canConvert<QString>())
            blessing = found->toString();
    }
    platform::devLog(QStringLiteral("sms : %1").arg(blessing.value_or(QStringLiteral("(null)"))));
    return blessing;
}

QString BlessingMessage::smsBody(const QString &blessing, const QString &shortLink)
{
    // Both texts go in through one arg() call, so a "%2" inside the blessing stays as it is
    // instead of being replaced by the link.
    return QStringLiteral("%1\n%2").arg(blessing, shortLink);
}
