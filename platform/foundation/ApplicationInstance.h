#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace platform {

// One running copy per home folder. The first copy holds a lock file and listens on a
// local socket in the runtime directory; a later copy started for the same home hands its
// URL (or a request to show the window) to it and leaves. Both files are named after the
// home folder, so copies with different homes run side by side.
class ApplicationInstance : public QObject
{
    Q_OBJECT
public:
    enum class Role {
        Primary,    // this process is the running copy
        HandedOver, // another copy runs and took the request
        Busy,       // another copy runs and nothing was to be handed over
        Failed,     // another copy holds the lock but did not answer (error set)
    };

    explicit ApplicationInstance(QString homePath, QObject *parent = nullptr);
    ~ApplicationInstance() override;

    // The socket and lock paths for a home folder: "<runtime dir>/miravelt-<hash>.socket"/".lock".
    static QString socketPath(const QString &homePath);
    static QString lockPath(const QString &homePath);

    // Becomes the running copy, or hands `url` (or, without one and when `activate`, a
    // request to come to the front) to the copy that runs already.
    Role start(const std::optional<QUrl> &url, bool activate = true, QString *error = nullptr);

    // Longest message a peer may send; anything longer is refused.
    static constexpr qsizetype kMaxMessageBytes = 64 * 1024;

signals:
    // A later copy was started with this URL.
    void urlReceived(const QUrl &url);
    // A later copy was started without a URL: the window should come to the front.
    void activationRequested();

private:
    bool listen(QString *error);
    bool handOver(const std::optional<QUrl> &url, QString *error);
    void accept();
    void readMessage(QLocalSocket *socket);

    QString m_home;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

} // namespace platform
