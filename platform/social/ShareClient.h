#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace platform {

class ProgramLaunch;

// What the messenger client hands back for an opened URL.
class ShareClientDelegate
{
public:
    virtual ~ShareClientDelegate() = default;
    virtual void onShareResponse(int errorCode, const QString &text) { (void)errorCode, (void)text; }
};

// The video a media message points to.
struct VideoObject
{
    QString videoUrl;
};

// A message with a title, a description, a thumbnail and a media object.
struct MediaMessage
{
    QString title;
    QString description;
    QString thumbImageFile; // the thumbnail's picture (a file or a resource); none: no thumbnail
    std::optional<VideoObject> mediaObject;
};

// A request to send one message to the messenger: a text, or a media message.
struct SendMessageRequest
{
    bool bText = false;
    QString text;         // when bText
    MediaMessage message; // otherwise
    int scene = 0;        // 0: a chat with a contact chosen in the messenger
};

// The hand-over to the messenger's share client. The messenger itself is outside this
// application: it is whatever program the desktop has registered for its URL scheme
// ("weixin:"). Requests go to that program as one URL (requestUrl() documents the form), and
// the messenger comes back to us with our application id as the scheme ("<app id>://...").
class ShareClient
{
public:
    static ShareClient &shared();

    static QString messengerScheme() { return QStringLiteral("weixin"); }

    bool registerApp(const QString &appId);
    QString registeredAppId() const { return m_appId; }

    // True when the URL was meant for this client; the delegate then gets the answer.
    bool handleOpenURL(const QUrl &url, ShareClientDelegate *delegate);

    // The messenger is installed when a program is registered for its scheme (looked up by
    // DesktopRoutes, handler(messengerScheme())). The desktop offers no way to ask a program
    // which requests it understands, so a registered one is taken to support sharing.

    // The URL handed to the messenger, each value percent-encoded as in a form:
    //   weixin://app/APPID/sendreq/?scene=S&type=text&text=TEXT
    //   weixin://app/APPID/sendreq/?scene=S&type=media&title=T&description=D&thumb=FILE_URL&video_url=URL
    // thumb is the file URL the thumbnail was written to (thumbnailPath()); it and video_url are
    // left out when the message has none.
    QString requestUrl(const SendMessageRequest &request, const QString &thumbFileUrl = {}) const;

    // Where a media message's thumbnail is written for the messenger to read (below Library/Caches).
    static QString thumbnailPath();

    // Hands the request to the messenger's program (its desktop entry); the launch reports
    // whether the program took it. A media message's thumbnail is read and written to
    // thumbnailPath() first, off the main thread, and the program is started only once it is
    // there (without it, when it cannot be written: that is logged). Null when no app id is
    // registered: nothing is started then.
    ProgramLaunch *sendReq(const SendMessageRequest &request, const QString &messengerEntry);

private:
    // Writes the picture as the thumbnail PNG at path: its file URL, or none when it cannot.
    static QString writeThumbnail(const QString &picturePath, const QString &path);

    QString m_appId;
};

} // namespace platform
