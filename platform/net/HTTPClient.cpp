/*
 * Connects requests on the caller's thread with a worker that lives on a network thread. Calls to
 * the worker are queued onto its thread, and reports are matched to their request by transfer id
 * through m_running. An id missing from that table belongs to a transfer nobody waits for, so its
 * reports are dropped.
 */
#include "platform/net/HTTPClient.h"

#include "platform/foundation/DeviceFacts.h"
#include "platform/foundation/HomeDirectory.h"
#include "platform/net/HTTPRequest.h"
#include "platform/net/RequestQueue.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSysInfo>

namespace platform {

HTTPClient::HTTPClient(QObject *parent)
    : QObject(parent), m_userAgent(formatUserAgent(currentUserAgentParts()))
{
    m_thread.setObjectName(QStringLiteral("HTTPClient network thread"));
    m_worker = new NetworkWorker(this, m_userAgent, responseCacheRoot());
    // Moved before the thread starts, so the functors queued with m_worker as context run on the
    // network thread.
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

// The order matters: requests let go of the client first, the worker shuts down on its own thread
// while that still runs, and the worker is deleted only after the thread has ended.
HTTPClient::~HTTPClient()
{
    // Requests still running are given up without a report.
    for (HTTPRequest *request : std::as_const(m_running))
        request->detachFromClient();
    m_running.clear();
    delete m_sharedQueue;
    m_sharedQueue = nullptr;
    // Blocks until shutdown() has returned; called from the network thread itself, this would
    // deadlock.
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->shutdown(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

RequestQueue *HTTPClient::sharedQueue()
{
    if (!m_sharedQueue) {
        m_sharedQueue = new RequestQueue(this);
        m_sharedQueue->setMaxConcurrentOperationCount(4);
        m_sharedQueue->setShouldCancelAllRequestsOnFailure(false);
        m_sharedQueue->go();
    }
    return m_sharedQueue;
}

QString HTTPClient::responseCacheRoot()
{
    return HomeDirectory::libraryCaches() + QStringLiteral("/HTTPResponseCache");
}

QByteArray HTTPClient::formatUserAgent(const UserAgentParts &parts)
{
    // Version "1.2" with build "45" gives "1.2 rv:45"; with an empty build or build "1.2" it stays
    // "1.2".
    const QString version = (parts.buildNumber.isEmpty() || parts.buildNumber == parts.shortVersion)
                                ? parts.shortVersion
                                : QStringLiteral("%1 rv:%2").arg(parts.shortVersion, parts.buildNumber);
    // One arg() call fills all places in a single pass, so a "%1" inside a value is not replaced
    // again.
    return QStringLiteral("%1 %2 (%3; %4 %5; %6)")
        .arg(parts.displayName, version, parts.model, parts.systemName, parts.systemVersion, parts.localeIdentifier)
        .toUtf8();
}

HTTPClient::UserAgentParts HTTPClient::currentUserAgentParts()
{
    UserAgentParts parts;
    if (const QCoreApplication *app = QCoreApplication::instance()) {
        // applicationDisplayName is a property of QGuiApplication; the name serves without one.
        parts.displayName = app->property("applicationDisplayName").toString();
        parts.buildNumber = app->property("buildNumber").toString();
    }
    if (parts.displayName.isEmpty())
        parts.displayName = QCoreApplication::applicationName();
    parts.shortVersion = QCoreApplication::applicationVersion();
    parts.model = DeviceFacts::current().modelName();
    parts.systemName = QSysInfo::productType();
    parts.systemVersion = QSysInfo::productVersion();
    parts.localeIdentifier = QLocale::system().name();
    return parts;
}

quint64 HTTPClient::startTransfer(HTTPRequest *request, TransferSpec spec)
{
    // Ids start at 1, which leaves 0 free to mean "no transfer" in HTTPRequest.
    const quint64 id = m_nextId++;
    m_running.insert(id, request);
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, id, spec = std::move(spec)]() mutable { worker->startTransfer(id, std::move(spec)); },
        Qt::QueuedConnection);
    return id;
}

void HTTPClient::cancelTransfer(quint64 id)
{
    // Removing the entry first silences reports still on their way; an id that has already ended
    // is ignored.
    if (!m_running.remove(id))
        return;
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, id] { worker->cancelTransfer(id); }, Qt::QueuedConnection);
}

void HTTPClient::deliverProgress(quint64 id, qint64 done, qint64 total, bool upload)
{
    if (HTTPRequest *request = m_running.value(id))
        request->transferProgress(done, total, upload);
}

void HTTPClient::deliverFinished(quint64 id, TransferOutcome outcome)
{
    // Taken out before the call, because the request's callback may delete the request or start
    // another one.
    HTTPRequest *request = m_running.take(id);
    if (request)
        request->transferFinished(std::move(outcome));
}

} // namespace platform
