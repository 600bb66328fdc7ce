#pragma once

#include <QDateTime>
#include <QString>

// The name of a rendered video, unique per device and moment: the uppercase MD5 text of
// "<device identifier>+<yyyy-MM-dd HH:mm:ss.SSS>" followed by ".mp4". The export, the upload and
// the video page all use it.
class VideoNaming
{
public:
    // The name for this device now (logs the identifier, the moment and both names).
    static QString makeVideoName();
    static QString videoNameFor(const QString &deviceIdentifier, const QDateTime &localMoment);

    // 32 uppercase hexadecimal digits and ".mp4".
    static bool isVideoName(const QString &name);
};
