#pragma once

#include <QList>
#include <QObject>

#include <functional>

namespace platform {

class HTTPClient;
class HTTPRequest;

// Runs requests on a client, at most a set number at the same time, in the order they were
// added. The queue owns its requests: each leaves the list before its callbacks run and is
// deleted soon after. Main thread only.
class RequestQueue : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void(HTTPRequest *request)>;

    explicit RequestQueue(HTTPClient *client, QObject *parent = nullptr);
    ~RequestQueue() override; // what is left is given up silently

    // Gives up every request silently and returns to the first state: empty, suspended,
    // no callbacks.
    void reset();

    void setMaxConcurrentOperationCount(int count) { m_maxConcurrent = std::max(1, count); }
    int maxConcurrentOperationCount() const { return m_maxConcurrent; }
    // Called after the request's own callback, for every request that completed / failed.
    void setRequestDidFinishCallback(Callback callback) { m_didFinish = std::move(callback); }
    void setRequestDidFailCallback(Callback callback) { m_didFail = std::move(callback); }
    // A failure (other than a cancellation) cancels all other requests; on by default.
    void setShouldCancelAllRequestsOnFailure(bool cancel) { m_cancelAllOnFailure = cancel; }
    // A file download added while the queue is suspended is preceded by a size request (HEAD),
    // so that its progress has a total before the first byte arrives.
    void setShowAccurateProgress(bool accurate) { m_accurateProgress = accurate; }

    void addOperation(HTTPRequest *request); // takes ownership
    void go();
    bool isSuspended() const { return m_suspended; }
    void setSuspended(bool suspended);

    // Queued and running requests, in queue order.
    QList<HTTPRequest *> operations() const { return m_operations; }
    int operationCount() const { return int(m_operations.size()); }

    // Cancels every request; each one reports its failure (size requests excepted).
    void cancelAllOperations();

private:
    friend class HTTPRequest;
    void requestEnded(HTTPRequest *request, bool succeeded);
    void startMore();
    void dropAllSilently();

    HTTPClient *m_client;
    QList<HTTPRequest *> m_operations;
    int m_maxConcurrent = 4;
    bool m_suspended = false;
    bool m_cancelAllOnFailure = true;
    bool m_accurateProgress = false;
    int m_holdStarts = 0;
    Callback m_didFinish;
    Callback m_didFail;
};

} // namespace platform
