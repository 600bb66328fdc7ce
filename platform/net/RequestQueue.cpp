/*
 * Starts queued requests in list order up to a concurrency limit and sees each one off when it
 * ends. Adding a request, lifting the suspension and the end of a request all lead to startMore(),
 * which fills the free places. Callbacks may add or cancel requests or even destroy the queue, so
 * m_holdStarts puts off new starts meanwhile, and QPointer guards watch the objects still needed
 * afterwards.
 */
#include "platform/net/RequestQueue.h"

#include "platform/net/HTTPClient.h"
#include "platform/net/HTTPRequest.h"

namespace platform {

RequestQueue::RequestQueue(HTTPClient *client, QObject *parent) : QObject(parent), m_client(client) {}

RequestQueue::~RequestQueue()
{
    dropAllSilently();
}

void RequestQueue::dropAllSilently()
{
    const QList<HTTPRequest *> requests = std::exchange(m_operations, {});
    for (HTTPRequest *request : requests) {
        request->m_queue = nullptr;
        delete request; // gives up its transfer
    }
}

void RequestQueue::reset()
{
    dropAllSilently();
    // New requests only gather until go() is called; the concurrency limit and the failure and
    // progress switches keep their settings.
    m_suspended = true;
    m_didFinish = {};
    m_didFail = {};
}

void RequestQueue::addOperation(HTTPRequest *request)
{
    if (!request || m_operations.contains(request))
        return;
    if (m_suspended && m_accurateProgress && !request->downloadDestinationPath().isEmpty() &&
        request->requestMethod() == "GET") {
        auto *sizeRequest = new HTTPRequest(request->url(), this);
        sizeRequest->setRequestMethod("HEAD");
        sizeRequest->setUserInfo(request->userInfo());
        sizeRequest->setTimeOutSeconds(request->m_timeOutSeconds);
        sizeRequest->m_isSizeRequest = true;
        sizeRequest->m_sizeRequestFor = request;
        sizeRequest->m_reportToQueue = false;
        // The download may be gone when the HEAD answers. Anything but a 200 with a positive
        // length leaves its m_contentLength as it was.
        QPointer<HTTPRequest> download(request);
        sizeRequest->setCompletionCallback([download](HTTPRequest *head) {
            if (download && head->responseStatusCode() == 200 && head->contentLength() > 0)
                download->m_contentLength = head->contentLength();
        });
        sizeRequest->m_queue = this;
        m_operations.append(sizeRequest);
    }
    request->setParent(this);
    request->m_queue = this;
    m_operations.append(request);
    startMore();
}

void RequestQueue::go()
{
    setSuspended(false);
}

void RequestQueue::setSuspended(bool suspended)
{
    m_suspended = suspended;
    startMore();
}

void RequestQueue::startMore()
{
    if (m_suspended || m_holdStarts > 0)
        return;
    int running = 0;
    for (HTTPRequest *request : std::as_const(m_operations))
        if (request->isRunning())
            ++running;
    // Collect first: starting one may call back into the queue (a progress sink's handler).
    QList<QPointer<HTTPRequest>> toStart;
    // With a limit of 4 and 2 running, at most two Ready requests are picked; with 4 or more
    // running, none is.
    for (HTTPRequest *request : std::as_const(m_operations)) {
        if (running + toStart.size() >= m_maxConcurrent)
            break;
        if (request->state() == HTTPRequest::State::Ready)
            toStart.append(request);
    }
    // An earlier start may have cancelled, deleted or already started a later pick, so each is
    // checked again.
    for (const QPointer<HTTPRequest> &request : toStart)
        if (request && request->state() == HTTPRequest::State::Ready && m_operations.contains(request.data()))
            request->startOn(m_client);
}

void RequestQueue::requestEnded(HTTPRequest *request, bool succeeded)
{
    // A request that is no longer listed has been dealt with, so its callbacks do not run a second
    // time.
    if (!m_operations.removeOne(request))
        return;
    ++m_holdStarts;
    QPointer<RequestQueue> self(this);
    QPointer<HTTPRequest> guard(request);
    request->runOwnCallback(succeeded);
    if (self && guard && request->m_reportToQueue) {
        // Called through a copy, because the handler may replace the callbacks or destroy the
        // queue while it runs.
        const Callback callback = succeeded ? m_didFinish : m_didFail;
        if (callback)
            callback(request);
    }
    if (!self)
        return;
    --m_holdStarts;
    if (guard) {
        // Cancelled is left out, or each request ended by cancelAllOperations() would set off
        // another round; a failed size request costs only the early total.
        const bool cancelOthers = !succeeded && m_cancelAllOnFailure && !request->isSizeRequest() &&
                                  request->error() != HTTPError::Cancelled;
        request->deleteLater();
        if (cancelOthers)
            cancelAllOperations();
    }
    startMore();
}

void RequestQueue::cancelAllOperations()
{
    ++m_holdStarts; // nothing new starts while the list is being emptied
    QPointer<RequestQueue> self(this);
    // A request added by a callback during the loop is not in this copy, so it is kept and can
    // start once the hold is lifted.
    const QList<HTTPRequest *> snapshot = m_operations;
    QList<QPointer<HTTPRequest>> requests(snapshot.begin(), snapshot.end());
    for (const QPointer<HTTPRequest> &request : requests) {
        if (!self)
            return;
        if (request && m_operations.contains(request.data())) {
            if (request->isSizeRequest())
                request->m_reportToQueue = false;
            request->cancel();
        }
    }
    if (!self)
        return;
    --m_holdStarts;
    startMore();
}

} // namespace platform
