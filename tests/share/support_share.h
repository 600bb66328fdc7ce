#pragma once

// Helpers of the share tests: a real small MP4, file digests, a bounded HTTP GET that does not
// follow redirects, and a delegate that records what an upload told it.

#include "share/ShortLinkService.h"
#include "share/VideoUploader.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// An H.264 + AAC MP4 of the given length made by the ffmpeg program; false when it failed.
bool makeSmallMp4(const QString &path, double seconds = 1.0);
QByteArray sha256OfFile(const QString &path);

struct HttpAnswer
{
    int status = 0;
    QByteArray location;
    QByteArray body;
};
// GET without following redirects; none on a connection error or after the time-out.
std::optional<HttpAnswer> httpGet(const QString &url, int timeoutMs = 10000);

// Records the uploader's calls as "refused", "start", "progress N", "end", "complete", "fail".
class UploadRecorder : public VideoUploaderDelegate
{
public:
    QStringList events;
    bool finished() const { return events.contains("complete") || events.contains("fail"); }
    QList<int> percentages() const;

    void uploadRefusedWithoutNetwork(VideoUploader *) override { events.append("refused"); }
    void uploadDidStart(VideoUploader *) override { events.append("start"); }
    void uploadProgressDidChange(VideoUploader *, int percent) override { events.append(QStringLiteral("progress %1").arg(percent)); }
    void uploadTransferDidEnd(VideoUploader *) override { events.append("end"); }
    void uploadDidComplete(VideoUploader *) override { events.append("complete"); }
    void uploadDidFail(VideoUploader *) override { events.append("fail"); }
};

class ShortLinkRecorder : public ShortLinkServiceDelegate
{
public:
    QList<std::optional<QString>> answers;
    void shortURLDidArrive(ShortLinkService *, const std::optional<QString> &shortURL) override { answers.append(shortURL); }
};
