#pragma once

#include "platform/net/NetworkTransfer.h"

#include <QHash>
#include <QObject>
#include <QThread>

namespace platform {

class HTTPRequest;
class RequestQueue;

// The HTTP client: one network thread with its own QNetworkAccessManager and response cache.
// Requests run through queues (RequestQueue); their reports, progress included, arrive on
// the main thread. Create and use it on the main thread.
class HTTPClient : public QObject
{
    Q_OBJECT
public:
    // Without a byte sent or received for this long a request fails.
    static constexpr double kDefaultTimeOutSeconds = 60.0;

    explicit HTTPClient(QObject *parent = nullptr);
    ~HTTPClient() override; // stops every transfer (silently) and the network thread

    // The queue that runs requests started on their own (posts, the short-link form):
    // up to four at the same time, started.
    RequestQueue *sharedQueue();

    // The inactivity time-out given to requests that do not set their own.
    double defaultTimeOutSeconds() const { return m_timeOutSeconds; }
    void setDefaultTimeOutSeconds(double seconds) { m_timeOutSeconds = seconds; }

    // "User-Agent" of every request: display name, version, (model; system version; locale).
    QByteArray userAgent() const { return m_userAgent; }
    struct UserAgentParts
    {
        QString displayName;
        QString shortVersion;
        QString buildNumber;
        QString model;
        QString systemName;
        QString systemVersion;
        QString localeIdentifier;
    };
    static QByteArray formatUserAgent(const UserAgentParts &parts);
    // From the application object (applicationDisplayName, applicationVersion and the dynamic
    // property "buildNumber"), the device facts and the system.
    static UserAgentParts currentUserAgentParts();

    // Folder of the response caches of this run, below Library/Caches.
    static QString responseCacheRoot();

private:
    friend class HTTPRequest;
    friend class NetworkWorker;

    quint64 startTransfer(HTTPRequest *request, TransferSpec spec);
    void cancelTransfer(quint64 id);
    void deliverProgress(quint64 id, qint64 done, qint64 total, bool upload);
    void deliverFinished(quint64 id, TransferOutcome outcome);

    QByteArray m_userAgent;
    double m_timeOutSeconds = kDefaultTimeOutSeconds;
    QThread m_thread;
    NetworkWorker *m_worker = nullptr;
    RequestQueue *m_sharedQueue = nullptr;
    QHash<quint64, HTTPRequest *> m_running;
    quint64 m_nextId = 1;
};

} // namespace platform
