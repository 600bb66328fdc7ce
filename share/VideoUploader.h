#pragma once

#include "platform/foundation/GuardedPointer.h"
#include "platform/foundation/ProgressSink.h"
#include "transfer/HTTPFileManager.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Timer;
}

class VideoUploader;

// What the share screen shows of an upload. Every call comes on the main thread.
class VideoUploaderDelegate : public platform::Guarded
{
public:
    // Nothing was sent: no network. Show ShareTexts::noNetwork().
    virtual void uploadRefusedWithoutNetwork(VideoUploader *uploader) = 0;
    // The upload has begun: show the upload alert (ShareTexts::uploadAlertTitle()) and take no
    // touches until uploadTransferDidEnd.
    virtual void uploadDidStart(VideoUploader *uploader) = 0;
    // Each poll, every 0.1 s from the start: the alert's percentage, 0 to 100.
    virtual void uploadProgressDidChange(VideoUploader *uploader, int percent) = 0;
    // The transfer is over, either way: take touches again.
    virtual void uploadTransferDidEnd(VideoUploader *uploader) = 0;
    // The poll reached 100 %: the video is on the server (bVideoUploaded()). Run the channel
    // pressed, then hide the upload alert.
    virtual void uploadDidComplete(VideoUploader *uploader) = 0;
    // The upload failed (no connection, no progress, or the server refused it; uploader->
    // failure() says which): the alert is to be hidden and ShareTexts::uploadFailed() shown.
    // The next press may start it again.
    virtual void uploadDidFail(VideoUploader *uploader) = 0;
};

// Uploads the exported video (the file the export reported) to the maker's server: a
// multipart post to /upload_file.php with name, describe, uid (the device identifier), client
// (the device family) and the file, through an HTTPFileManager of its own. A 0.1 s poll turns
// the bytes sent into the percentage the upload alert shows.
//
// The percentage reaches 100 only once the server has accepted the upload (a 2xx answer);
// until then it stops at 99, and an answer with an error status is a failed upload (the server
// refuses a name that holds another video, or a body past its limit). A transfer that makes
// no progress for HTTPFileManager::kPostStallTimeOutSeconds fails too. Going away stops an
// upload silently.
class VideoUploader : public QObject, public HTTPFileManagerDelegate
{
    Q_OBJECT
public:
    enum class Start { Started, NoNetwork, AlreadyUploading, AlreadyUploaded };

    // networkStatus answers 0 (none), 1 (mobile) or 2 (Wi-Fi), as the application's GetCurNet.
    explicit VideoUploader(std::function<int()> networkStatus, QObject *parent = nullptr);
    ~VideoUploader() override;

    void setDelegate(VideoUploaderDelegate *delegate) { m_delegate = delegate; }

    // videoPath: the exported file (ExportResult::exportPath); it is posted under finalVideoName.
    Start uploadVideo(const QString &finalVideoName, const QString &videoPath);

    // Why the last upload failed.
    enum class Failure {
        NoConnection, // the server could not be reached, or the connection broke
        TimedOut,     // the transfer made no progress (or the server no answer) for too long
        Refused,      // the server answered with an error status: refusedStatus()
        Cancelled,    // cancelUpload()
    };
    // Set from uploadDidFail on until the next upload starts; none otherwise.
    std::optional<Failure> failure() const { return m_failure; }
    // With Refused: the status (409: the name holds another video; 413: the video is too large).
    int refusedStatus() const { return m_refusedStatus; }

    // Stops the upload under way (a cancel button on the upload alert): its transfer ends
    // without a report, then the delegate hears uploadTransferDidEnd and uploadDidFail with
    // failure() Cancelled, so that the alert goes its usual way (no failure message is called
    // for). Nothing happens when no upload runs. The next press uploads again.
    void cancelUpload();

    bool bVideoUploaded() const { return m_uploaded; }
    bool isUploading() const { return m_uploading; }
    int percentage() const { return m_percent; }
    double progress() const { return m_progress.fraction; }

    static QString uploadEndpoint();
    static QVariantMap formValues(const QString &finalVideoName);

    HTTPFileManager *httpFileManager() const { return m_manager.get(); }

    // HTTPFileManagerDelegate: the two post callbacks of this upload.
    void OnHTTPPostFileComplete(HTTPFileManager *manager, platform::HTTPRequest *theRequest, const QString &url,
                                const QVariant &tagid) override;
    void OnHTTPPostFileError(HTTPFileManager *manager, platform::HTTPRequest *theRequest, const QString &url,
                             const QVariant &tagid) override;
    void OnHTTPFileComplete(HTTPFileManager *, platform::HTTPRequest *, const QString &, const QString &,
                            const QVariant &) override {}
    void OnHTTPFileError(HTTPFileManager *, platform::HTTPRequest *, const QString &, const QVariant &) override {}

private:
    struct Progress : platform::ProgressSink
    {
        double fraction = 0;
        void setProgress(double value) override { fraction = value; }
    };

    void showPopViewAction();
    void incrementProgress();
    void stopTimer();
    void failed(Failure failure, int status = 0);

    std::function<int()> m_networkStatus;
    platform::GuardedPointer<VideoUploaderDelegate> m_delegate;
    void makeManager(double postStallSeconds);

    std::unique_ptr<HTTPFileManager> m_manager;
    Progress m_progress;
    QPointer<platform::Timer> ProgressTimer;
    int m_percent = 0;
    bool m_uploaded = false;
    bool m_uploading = false;
    bool m_accepted = false; // the server answered 2xx
    std::optional<Failure> m_failure;
    int m_refusedStatus = 0;
};
