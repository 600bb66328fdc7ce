#pragma once

#include <QString>
#include <QUrl>

namespace platform {

// What the messenger client hands back for an opened URL.
class ShareClientDelegate
{
public:
    virtual ~ShareClientDelegate() = default;
    virtual void onShareResponse(int errorCode, const QString &text) { (void)errorCode, (void)text; }
};

// The hand-over to the messenger's share client. The messenger itself is outside this
// application: this layer registers our application id and understands the URLs the
// messenger opens to come back to us ("<app id>://..."). Sharing requests arrive with the
// share screen.
class ShareClient
{
public:
    static ShareClient &shared();

    bool registerApp(const QString &appId);
    QString registeredAppId() const { return m_appId; }

    // True when the URL was meant for this client; the delegate then gets the answer.
    bool handleOpenURL(const QUrl &url, ShareClientDelegate *delegate);

    // The desktop has no messenger application installed unless one registered its handler.
    bool isInstalled() const;

private:
    QString m_appId;
};

} // namespace platform
