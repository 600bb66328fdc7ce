/*
 * Makes, hashes and fetches the real files and pages that the share tests compare. Failures come
 * back as values (false, an empty digest, no answer), so the calling test decides what they mean.
 * Nothing is kept between calls, and the calls that wait have a time limit on the ffmpeg run or
 * the request.
 */
#include "support_share.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTimer>

bool makeSmallMp4(const QString &path, double seconds)
{
    QProcess ffmpeg;
    const QString length = QString::number(seconds);
    // Both sources are endless; -t ends them at the wanted length.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=320x480:rate=30", "-f", "lavfi", "-i",
                  "sine=frequency=440:sample_rate=44100", "-t", length, "-c:v", "libx264", "-pix_fmt", "yuv420p",
                  "-c:a", "aac", "-movflags", "+faststart", path});
    if (!ffmpeg.waitForFinished(60000)) {
        ffmpeg.kill();
        ffmpeg.waitForFinished();
        return false;
    }
    return ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0 && QFile(path).size() > 0;
}

QByteArray sha256OfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

std::optional<HttpAnswer> httpGet(const QString &url, int timeoutMs)
{
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that is already finished would not wake the loop again.
    if (!reply->isFinished())
        loop.exec();
    std::optional<HttpAnswer> answer;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An error status such as 404 is still an answer; without a status there is none.
    if (reply->isFinished() && status.isValid())
        answer = HttpAnswer{status.toInt(), reply->rawHeader("Location"), reply->readAll()};
    reply->abort();
    delete reply;
    return answer;
}

QList<int> UploadRecorder::percentages() const
{
    QList<int> values;
    // "progress " is nine characters long, so "progress 42" yields 42.
    for (const QString &event : events)
        if (event.startsWith("progress "))
            values.append(event.mid(9).toInt());
    return values;
}
