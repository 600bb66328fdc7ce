/*
 * Makes and checks the file names of rendered videos. The name depends only on the device
 * identifier and the local moment, so the same pair gives the same name again.
 */
#include "share/VideoNaming.h"

#include "platform/foundation/DeviceIdentifier.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Md5.h"

#include <QRegularExpression>

using platform::devLog;

namespace {
QString momentText(const QDateTime &localMoment)
{
    // Milliseconds are padded to three digits, 7 becoming "007"; they keep two videos made within
    // one second apart.
    return localMoment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}
} // namespace

QString VideoNaming::makeVideoName()
{
    const QString identifier = platform::DeviceIdentifier::current();
    devLog(QStringLiteral("ugid = %1").arg(identifier));
    // The clock is read once, so the logged moment is the one in the name.
    const QDateTime now = QDateTime::currentDateTime();
    devLog(momentText(now));
    const QString name = videoNameFor(identifier, now);
    devLog(QStringLiteral("finalVideoName = %1").arg(name));
    return name;
}

QString VideoNaming::videoNameFor(const QString &deviceIdentifier, const QDateTime &localMoment)
{
    const QString joined = QStringLiteral("%1+%2").arg(deviceIdentifier, momentText(localMoment));
    devLog(QStringLiteral("tmpVideoName = %1").arg(joined));
    return QStringLiteral("%1.mp4").arg(platform::md5Text(joined));
}

bool VideoNaming::isVideoName(const QString &name)
{
    // Lowercase digits or ".MP4" do not match, so md5Text has to deliver uppercase.
    static const QRegularExpression form(QStringLiteral("^[0-9A-F]{32}\\.mp4$"));
    return form.match(name).hasMatch();
}
