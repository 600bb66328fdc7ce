#pragma once

// Helpers of the transfer tests: a delegate that records the four callbacks, a progress
// recorder, the server's fault switch and its request log.

#include "server/support_ServerProcess.h"
#include "transfer/HTTPFileManager.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

struct ManagerEvent
{
    enum Kind { FileComplete, FileError, PostComplete, PostError } kind;
    QString url;
    QString path;      // FileComplete
    QString groupName; // FileComplete
    QVariant tag;
    int status = 0;
    bool fromCache = false;
    platform::HTTPError error = platform::HTTPError::None;
};

class RecordingDelegate : public HTTPFileManagerDelegate
{
public:
    QList<ManagerEvent> events;
    // Runs inside each callback, after it is recorded (to call back into the manager).
    std::function<void(HTTPFileManager *, const ManagerEvent &)> inside;

    int count(ManagerEvent::Kind kind) const;

    void OnHTTPFileComplete(HTTPFileManager *manager, platform::HTTPRequest *theRequest, const QString &path,
                            const QString &groupName, const QVariant &tagid) override;
    void OnHTTPFileError(HTTPFileManager *manager, platform::HTTPRequest *theRequest, const QString &url,
                         const QVariant &tagid) override;
    void OnHTTPPostFileComplete(HTTPFileManager *manager, platform::HTTPRequest *theRequest, const QString &url,
                                const QVariant &tagid) override;
    void OnHTTPPostFileError(HTTPFileManager *manager, platform::HTTPRequest *theRequest, const QString &url,
                             const QVariant &tagid) override;

private:
    void record(HTTPFileManager *manager, ManagerEvent event, platform::HTTPRequest *request);
};

class ProgressRecorder : public platform::ProgressSink
{
public:
    QList<double> values;
    std::function<void(double)> inside;
    void setProgress(double fraction) override;
    bool monotonic() const;
};

// GET /_fault?<query> on the server; true when it answered "ok".
bool setFault(ServerProcess &server, const QString &query);

struct LoggedRequest
{
    QByteArray method;
    int status = 0;
    qint64 bytes = 0;
};
// The server's log lines for one path, in order. A line is written once its answer went out,
// so a client may be done first: this waits (bounded) for at least atLeast lines.
QList<LoggedRequest> loggedRequests(ServerProcess &server, const QString &path, int atLeast = 0);

QByteArray testBytes(qint64 size, quint32 seed);
bool writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);
