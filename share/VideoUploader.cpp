/*
 * Uploads one video at a time and turns the transfer into progress and result calls to the
 * delegate. uploadVideo() resets the state, starts a repeating timer and posts the file; the
 * manager updates m_progress, which incrementProgress() reads at each tick. A good answer sets
 * m_accepted, which lets the progress reach 100 and complete. A refusal, a transfer error and a
 * cancel all end in failed(). Delegate calls may destroy the uploader, so a guarded pointer is
 * checked where work follows them.
 */
#include "share/VideoUploader.h"

#include "platform/foundation/DeviceFacts.h"
#include "platform/foundation/DeviceIdentifier.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Timer.h"
#include "platform/net/HTTPRequest.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

using platform::devLog;

namespace {
constexpr double kPollSeconds = 0.1;
const QString kFileKey = QStringLiteral("file");
} // namespace

VideoUploader::VideoUploader(std::function<int()> networkStatus, QObject *parent)
    : QObject(parent), m_networkStatus(std::move(networkStatus))
{
    makeManager(HTTPFileManager::kPostStallTimeOutSeconds);
}

void VideoUploader::makeManager(double postStallSeconds)
{
    m_manager = std::make_unique<HTTPFileManager>();
    m_manager->setHTTPFileManagerDelegate(this);
    m_manager->setPostStallTimeOutSeconds(postStallSeconds);
}

VideoUploader::~VideoUploader()
{
    // The timer stops first, so no tick can run while the uploader is being taken apart.
    stopTimer();
    m_manager.reset(); // an upload still running stops without a report
}

QString VideoUploader::uploadEndpoint()
{
    QString base = platform::Settings::instance().makerServer();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/upload_file.php");
}

QVariantMap VideoUploader::formValues(const QString &finalVideoName)
{
    return {
        {QStringLiteral("name"), finalVideoName},
        {QStringLiteral("describe"), QStringLiteral("祝福视频")},
        {QStringLiteral("uid"), platform::DeviceIdentifier::current()},
        {QStringLiteral("client"), platform::DeviceFacts::current().familyName()},
    };
}

VideoUploader::Start VideoUploader::uploadVideo(const QString &finalVideoName, const QString &videoPath)
{
    if (m_uploaded)
        return Start::AlreadyUploaded;
    if (m_uploading)
        return Start::AlreadyUploading;
    // A missing status function counts as no network, the same as a status of 0. Nothing has been
    // changed yet, so the next press can simply try again.
    if (!m_networkStatus || m_networkStatus() == 0) {
        devLog(QStringLiteral("no network!!!"));
        if (VideoUploaderDelegate *delegate = m_delegate.get())
            delegate->uploadRefusedWithoutNetwork(this);
        return Start::NoNetwork;
    }

    // The whole state is reset before the delegate hears of the start. A fraction or percentage
    // left from a failed attempt would otherwise show at once, as m_percent does not fall during
    // an upload.
    m_uploading = true;
    m_accepted = false;
    m_failure.reset();
    m_refusedStatus = 0;
    m_progress.fraction = 0;
    m_percent = 0;
    QPointer<VideoUploader> self = this;
    if (VideoUploaderDelegate *delegate = m_delegate.get())
        delegate->uploadDidStart(this);
    if (!self)
        return Start::Started;
    showPopViewAction();

    const QVariantMap values = formValues(finalVideoName);
    devLog(QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(values)).toJson(QJsonDocument::Compact)));
    devLog(videoPath);
    m_manager->PostFileByURL(uploadEndpoint(), values, kFileKey, videoPath, &m_progress, 0);
    return Start::Started;
}

void VideoUploader::showPopViewAction()
{
    stopTimer();
    ProgressTimer = platform::Timer::scheduled(kPollSeconds, true, [this] { incrementProgress(); }, this);
    // Fired by hand so that the delegate gets its first value now and not after the first
    // interval.
    ProgressTimer->fire();
}

void VideoUploader::incrementProgress()
{
    // Lets a tick pass without effect when no upload is running and none waits to be completed.
    if (!m_uploading && !m_accepted)
        return;
    devLog(QStringLiteral("progress = %1").arg(m_progress.fraction * 100.0, 0, 'f', 6));
    // The body can be sent in full before the server has taken it: 100 waits for its answer.
    int percent = int(std::floor(std::clamp(m_progress.fraction, 0.0, 1.0) * 100.0));
    // A fraction of 0.427 gives 42. A fraction of 1.0 gives 100 but is held at 99 until the server
    // has accepted the file.
    percent = m_accepted ? 100 : std::min(percent, 99);
    // Keeps the shown value from going back when the fraction drops.
    m_percent = std::max(m_percent, percent);
    QPointer<VideoUploader> self = this;
    if (VideoUploaderDelegate *delegate = m_delegate.get())
        delegate->uploadProgressDidChange(this, m_percent);
    if (!self || m_percent < 100)
        return;

    // Reached at 100, which takes m_accepted. Clearing that flag and stopping the timer before the
    // call makes the completion reported once.
    m_uploaded = true;
    m_accepted = false;
    stopTimer();
    if (VideoUploaderDelegate *delegate = m_delegate.get())
        delegate->uploadDidComplete(this);
}

void VideoUploader::stopTimer()
{
    if (ProgressTimer) {
        // The timer may be the very one whose callback is running, through incrementProgress(), so
        // it is silenced now and deleted later from the event loop.
        ProgressTimer->invalidate();
        ProgressTimer->deleteLater();
    }
    ProgressTimer = nullptr;
}

void VideoUploader::OnHTTPPostFileComplete(HTTPFileManager *, platform::HTTPRequest *theRequest, const QString &,
                                           const QVariant &)
{
    // Without a request the status is 0, which falls outside the accepted range and counts as
    // refused.
    const int status = theRequest ? theRequest->responseStatusCode() : 0;
    if (status < 200 || status > 299) {
        devLog(QStringLiteral("upload answered with status %1").arg(status));
        failed(Failure::Refused, status);
        return;
    }
    m_uploading = false;
    m_accepted = true;
    devLog(QStringLiteral("Post OK! 您的祝福上传成功！"));
    QPointer<VideoUploader> self = this;
    if (VideoUploaderDelegate *delegate = m_delegate.get())
        delegate->uploadTransferDidEnd(this);
    if (self)
        incrementProgress(); // completes at once rather than at the next poll
}

void VideoUploader::cancelUpload()
{
    if (!m_uploading)
        return;
    devLog(QStringLiteral("上传已取消"));
    // A post cannot be stopped through its manager; the manager goes with it, as when this
    // uploader goes, and a new one carries the next upload.
    const double stallSeconds = m_manager->postStallTimeOutSeconds();
    m_manager.reset();
    // The new manager is in place before failed() calls the delegate, which may start the next
    // upload from there. It gets the stall time read from the old one.
    makeManager(stallSeconds);
    failed(Failure::Cancelled);
}

void VideoUploader::OnHTTPPostFileError(HTTPFileManager *, platform::HTTPRequest *theRequest, const QString &,
                                        const QVariant &)
{
    const bool timedOut = theRequest && theRequest->error() == platform::HTTPError::TimedOut;
    if (theRequest)
        platform::devLogWarning(QStringLiteral("上传失败：%1").arg(theRequest->errorString()));
    failed(timedOut ? Failure::TimedOut : Failure::NoConnection);
}

void VideoUploader::failed(Failure failure, int status)
{
    // The state is settled before either call below, so a delegate that asks for the reason finds
    // this failure and not an earlier one.
    m_uploading = false;
    m_accepted = false;
    m_uploaded = false;
    m_failure = failure;
    m_refusedStatus = failure == Failure::Refused ? status : 0;
    if (failure != Failure::Cancelled)
        devLog(QStringLiteral("Post Error! 您的祝福上传失败！请检查网络设置。"));
    stopTimer();
    // Two calls follow each other, and the first may destroy the uploader; the second is made only
    // if it is still there.
    QPointer<VideoUploader> self = this;
    if (VideoUploaderDelegate *delegate = m_delegate.get())
        delegate->uploadTransferDidEnd(this);
    if (!self)
        return;
    if (VideoUploaderDelegate *delegate = m_delegate.get())
        delegate->uploadDidFail(this);
}
