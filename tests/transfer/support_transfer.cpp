/*
 * Records what a file manager reports during transfer tests and controls the server it talks to.
 * Each delegate callback hands an event to one shared function, which adds the request's state and
 * stores it before running the optional hook, so a hook already finds its own event in the list.
 * The server helpers run the event loop while they wait and give up after about five seconds. The
 * rest makes repeatable test data and moves it to and from files.
 */
#include "support_transfer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>

int RecordingDelegate::count(ManagerEvent::Kind kind) const
{
    return int(std::count_if(events.begin(), events.end(), [kind](const ManagerEvent &e) { return e.kind == kind; }));
}

void RecordingDelegate::record(HTTPFileManager *manager, ManagerEvent event, platform::HTTPRequest *request)
{
    event.status = request->responseStatusCode();
    event.fromCache = request->didUseCachedResponse();
    event.error = request->error();
    events.append(event);
    if (inside)
        inside(manager, event);
}

void RecordingDelegate::OnHTTPFileComplete(HTTPFileManager *manager, platform::HTTPRequest *theRequest,
                                           const QString &path, const QString &groupName, const QVariant &tagid)
{
    // Unlike the other three callbacks this one gets no url argument, so the url is taken from the
    // request's userInfo.
    record(manager, {ManagerEvent::FileComplete, theRequest->userInfo().value("url").toString(), path, groupName, tagid},
           theRequest);
}

void RecordingDelegate::OnHTTPFileError(HTTPFileManager *manager, platform::HTTPRequest *theRequest, const QString &url,
                                        const QVariant &tagid)
{
    record(manager, {ManagerEvent::FileError, url, {}, {}, tagid}, theRequest);
}

void RecordingDelegate::OnHTTPPostFileComplete(HTTPFileManager *manager, platform::HTTPRequest *theRequest,
                                               const QString &url, const QVariant &tagid)
{
    record(manager, {ManagerEvent::PostComplete, url, {}, {}, tagid}, theRequest);
}

void RecordingDelegate::OnHTTPPostFileError(HTTPFileManager *manager, platform::HTTPRequest *theRequest,
                                            const QString &url, const QVariant &tagid)
{
    record(manager, {ManagerEvent::PostError, url, {}, {}, tagid}, theRequest);
}

void ProgressRecorder::setProgress(double fraction)
{
    values.append(fraction);
    if (inside)
        inside(fraction);
}

// Equal neighbours pass, so 0.5, 0.5, 1 counts as monotonic, and so does an empty list.
bool ProgressRecorder::monotonic() const
{
    return std::is_sorted(values.begin(), values.end());
}

bool setFault(ServerProcess &server, const QString &query)
{
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(server.url(QStringLiteral("/_fault?") + query)));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    // The time limit ends the loop too, so a reply that is still unfinished counts as a failure.
    const bool ok = reply->isFinished() && reply->error() == QNetworkReply::NoError;
    delete reply;
    return ok;
}

// Each pass parses the whole log afresh, so no request is listed twice. When time runs out the
// result may hold fewer than atLeast entries, and the caller has to check its size.
QList<LoggedRequest> loggedRequests(ServerProcess &server, const QString &path, int atLeast)
{
    QElapsedTimer clock;
    clock.start();
    QList<LoggedRequest> found;
    do {
        found.clear();
        const QList<QByteArray> lines = server.log().split('\n');
        for (const QByteArray &line : lines) {
            // "GET /themes/a.zip 206 1000 bytes 0 ms"
            const QList<QByteArray> fields = line.split(' ');
            // The sample line gives GET, 206 and 1000. The path must match in full, and the size
            // test keeps index 3 in range.
            if (fields.size() >= 4 && fields[1] == path.toUtf8())
                found.append({fields[0], fields[2].toInt(), fields[3].toLongLong()});
        }
        if (found.size() >= atLeast)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } while (clock.elapsed() < 5000);
    return found;
}

// The same size and seed give the same bytes, so a test can rebuild the expected content instead
// of storing it.
QByteArray testBytes(qint64 size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (char &byte : bytes)
        byte = char(generator.generate() & 0xff);
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened and an empty one both give an empty array.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
