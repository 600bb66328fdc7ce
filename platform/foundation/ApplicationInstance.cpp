/*
 * Settles through a lock file which process is the running copy for a home folder, and passes
 * one-line requests between copies over a local socket. start() either gets the lock and listens,
 * or fails to get it and turns client through handOver(). On the listening side accept() ties each
 * connection to readMessage(), which answers and then emits a signal. A request is "open " plus an
 * encoded URL, or "activate", ended by a newline; the answer is "ok" or "refused", ended likewise.
 * Both sides derive their paths from baseName(), so its result must be the same in every copy.
 */
#include "platform/foundation/ApplicationInstance.h"

#include "platform/foundation/Log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

namespace platform {

namespace {

constexpr int kConnectRetryMs = 3000;   // the running copy may hold the lock but not listen yet
constexpr int kAnswerTimeoutMs = 10000; // it answers from its event loop, perhaps while launching
constexpr int kPeerTimeoutMs = 5000;    // a peer that says nothing is dropped

const QByteArray kOpen = QByteArrayLiteral("open ");
const QByteArray kActivate = QByteArrayLiteral("activate");
const QByteArray kOk = QByteArrayLiteral("ok\n");
const QByteArray kRefused = QByteArrayLiteral("refused\n");

QString baseName(const QString &homePath)
{
    // Two spellings of one folder (a symbolic link, "..") must meet in the same copy.
    const QString canonical = QFileInfo(homePath).canonicalFilePath();
    // canonicalFilePath() is empty for a folder that does not exist; its absolute path is then
    // only tidied as text, without following links.
    const QString home = canonical.isEmpty() ? QDir::cleanPath(QDir(homePath).absolutePath()) : canonical;
    const QByteArray digest = QCryptographicHash::hash(home.toUtf8(), QCryptographicHash::Sha256).toHex();
    // Looked up once: without XDG_RUNTIME_DIR, Qt says so each time it is asked.
    static const QString runtime = [] {
        const QString location = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        return location.isEmpty() ? QDir::tempPath() : location;
    }();
    // 16 hex digits are 64 bits of the digest: a short name of fixed length however long the home
    // path is, since the system limits a socket path to about a hundred bytes.
    return runtime + QStringLiteral("/miravelt-") + QString::fromLatin1(digest.left(16));
}

} // namespace

ApplicationInstance::ApplicationInstance(QString homePath, QObject *parent)
    : QObject(parent), m_home(std::move(homePath))
{
}

ApplicationInstance::~ApplicationInstance()
{
    // The server is a QObject child, deleted only by the base destructor and so after m_lock is
    // gone; hence the explicit close here.
    if (m_server)
        m_server->close(); // removes the socket file before the lock goes
}

QString ApplicationInstance::socketPath(const QString &homePath) { return baseName(homePath) + QStringLiteral(".socket"); }

QString ApplicationInstance::lockPath(const QString &homePath) { return baseName(homePath) + QStringLiteral(".lock"); }

ApplicationInstance::Role ApplicationInstance::start(const std::optional<QUrl> &url, bool activate, QString *error)
{
    m_lock = std::make_unique<QLockFile>(lockPath(m_home));
    // Never stale by age: only a lock whose process has gone is taken over.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        // The lock alone decides the role: when listen() fails this is still Primary, with the
        // error text set, so callers must go by the role and not by the text.
        if (!listen(error))
            devLog(QStringLiteral("single copy: cannot listen: %1").arg(error ? *error : QString()));
        return Role::Primary;
    }
    m_lock.reset();
    if (!url && !activate)
        return Role::Busy;
    if (handOver(url, error))
        return Role::HandedOver;
    return Role::Failed;
}

bool ApplicationInstance::listen(QString *error)
{
    const QString path = socketPath(m_home);
    // Holding the lock, any socket file left is a dead copy's.
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    // Has to come before listen(), which creates the socket with these rights: only the same user
    // may connect.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &ApplicationInstance::accept);
    if (m_server->listen(path)) {
        devLog(QStringLiteral("single copy: listening on %1").arg(path));
        return true;
    }
    if (error)
        *error = m_server->errorString();
    return false;
}

// Blocks the caller for about 13 s at worst, 3 to connect and 10 for the answer, while events of
// this process are still handled.
bool ApplicationInstance::handOver(const std::optional<QUrl> &url, QString *error)
{
    QByteArray message = url ? kOpen + url->toEncoded() : kActivate;
    message.append('\n');
    // The size includes the prefix and the newline: of 65536 bytes, 6 go to those and 65530 are
    // left for the encoded URL.
    if (message.size() > kMaxMessageBytes) {
        if (error)
            *error = QStringLiteral("the URL is too long to hand over");
        return false;
    }

    // This copy has no window and only hands over: a loop of its own, driven by the socket's
    // signals, runs until the running copy has answered or the time is up.
    const QString path = socketPath(m_home);
    QLocalSocket socket;
    QEventLoop loop;
    bool connected = false;
    QString connectError;
    QByteArray answer;
    QTimer retry; // the running copy may hold the lock but not listen yet
    retry.setSingleShot(true);
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&socket, &QLocalSocket::connected, &loop, [&] {
        connected = true;
        socket.write(message);
        // Restarting the timer replaces what is left of the 3 s for connecting with a full 10 s
        // for the answer.
        deadline.start(kAnswerTimeoutMs);
    });
    connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
        answer += socket.readAll();
        if (answer.contains('\n'))
            loop.quit();
    });
    connect(&socket, &QLocalSocket::errorOccurred, &loop, [&](QLocalSocket::LocalSocketError) {
        if (connected) {
            // The peer closing the connection is reported as an error too, so an answer that came
            // just before it is still collected here.
            answer += socket.readAll();
            loop.quit(); // gone before it answered in full
            return;
        }
        if (connectError.isEmpty())
            connectError = socket.errorString();
        // Trying every 50 ms within 3000 ms gives at most about 60 attempts.
        retry.start(50);
    });
    connect(&retry, &QTimer::timeout, &loop, [&] {
        // connectToServer() needs an unconnected socket, whatever state the failed attempt left.
        socket.abort();
        socket.connectToServer(path);
    });
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Started before connectToServer(), which may connect at once and run the handler above; the
    // other way round, this would cut its 10 s back to 3 s.
    deadline.start(kConnectRetryMs);
    socket.connectToServer(path);
    loop.exec();
    retry.stop();
    deadline.stop();

    // The whole answer must match: "ok" cut off before its newline is no success.
    if (answer == kOk)
        return true;
    if (error) {
        if (!connected)
            *error = QStringLiteral("another copy runs with this home but does not answer (%1)")
                         .arg(connectError.isEmpty() ? socket.errorString() : connectError);
        else
            *error = answer == kRefused ? QStringLiteral("the running copy refused the request")
                                        : QStringLiteral("the running copy did not answer");
    }
    return false;
}

void ApplicationInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        // Counted from the moment of accepting and not extended by arriving data, so a request
        // must be complete within 5 s. With the socket as context, the timer does nothing once the
        // socket is deleted.
        QTimer::singleShot(kPeerTimeoutMs, socket, [socket] { socket->abort(); });
        // Bytes that came before readyRead was connected would not be announced again.
        if (socket->bytesAvailable() > 0)
            readMessage(socket);
    }
}

// May run several times for one connection, so its state stays with the socket as two properties:
// "buffer" holds an unfinished line, "answered" makes sure that one reply is sent.
void ApplicationInstance::readMessage(QLocalSocket *socket)
{
    if (socket->property("answered").toBool()) {
        socket->readAll();
        return;
    }
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    const qsizetype end = buffer.indexOf('\n');
    if (end < 0) {
        // Keeps a peer that sends no newline from growing the buffer on and on: 65536 bytes still
        // wait for more, one further byte is refused.
        if (buffer.size() > kMaxMessageBytes) {
            socket->setProperty("answered", true);
            socket->write(kRefused);
            socket->disconnectFromServer();
        } else {
            socket->setProperty("buffer", buffer);
        }
        return;
    }
    const QByteArray line = buffer.left(end);
    socket->setProperty("answered", true);
    socket->setProperty("buffer", QVariant());

    std::optional<QUrl> url;
    bool activate = false;
    if (line == kActivate) {
        activate = true;
    } else if (line.startsWith(kOpen)) {
        const QUrl candidate = QUrl::fromEncoded(line.mid(kOpen.size()), QUrl::StrictMode);
        // A scheme is required because a bare word such as "page" parses as a valid relative URL.
        if (candidate.isValid() && !candidate.scheme().isEmpty())
            url = candidate;
    }
    const bool accepted = activate || url.has_value();
    // The answer is written before the signals go out, so "ok" means the request was accepted, not
    // that its handlers have finished. disconnectFromServer() sends pending bytes before it
    // closes.
    socket->write(accepted ? kOk : kRefused);
    socket->disconnectFromServer();
    if (!accepted) {
        devLog(QStringLiteral("single copy: refused a message from another copy"));
        return;
    }
    if (url) {
        devLog(QStringLiteral("single copy: URL handed over by another copy"));
        emit urlReceived(*url);
    } else {
        devLog(QStringLiteral("single copy: another copy asked for the window"));
        emit activationRequested();
    }
}

} // namespace platform
