/*
 * Builds the URL that carries a share request to the messenger, starts the messenger with it, and
 * reads the answer URL that comes back. registerApp() has to come first: the stored id goes into
 * each request, and it is also the scheme by which handleOpenURL() recognises an answer. sendReq()
 * launches a text at once, while a media message with a picture gets its thumbnail written on the
 * launch's thread before its URL is built.
 */
#include "platform/social/ShareClient.h"

#include "platform/foundation/HomeDirectory.h"
#include "platform/foundation/Log.h"
#include "platform/net/FormEncoding.h"
#include "platform/social/ProgramLaunch.h"
#include "platform/social/SchemeHandler.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QUrlQuery>

namespace platform {

ShareClient &ShareClient::shared()
{
    static ShareClient client;
    return client;
}

bool ShareClient::registerApp(const QString &appId)
{
    // An empty id is stored too, which undoes an earlier registration: sendReq() and
    // handleOpenURL() then both refuse.
    m_appId = appId;
    return !appId.isEmpty();
}

bool ShareClient::handleOpenURL(const QUrl &url, ShareClientDelegate *delegate)
{
    // The messenger comes back with our application id as the scheme.
    if (m_appId.isEmpty() || url.scheme().compare(m_appId, Qt::CaseInsensitive) != 0)
        return false;
    const QUrlQuery query(url);
    // A missing or non-numeric errCode reads as 0, since toInt() gives 0 when it cannot convert.
    const int errorCode = query.queryItemValue(QStringLiteral("errCode")).toInt();
    const QString text = query.queryItemValue(QStringLiteral("errStr"), QUrl::FullyDecoded);
    devLog(QStringLiteral("share client answer: %1 %2").arg(url.host()).arg(errorCode));
    if (delegate)
        delegate->onShareResponse(errorCode, text);
    return true;
}

QString ShareClient::thumbnailPath()
{
    return HomeDirectory::libraryCaches() + QStringLiteral("/share_thumb.png");
}

QString ShareClient::requestUrl(const SendMessageRequest &request, const QString &thumbFileUrl) const
{
    FormFields fields{{QStringLiteral("scene"), QString::number(request.scene)}};
    if (request.bText) {
        fields.append({QStringLiteral("type"), QStringLiteral("text")});
        fields.append({QStringLiteral("text"), request.text});
    } else {
        fields.append({QStringLiteral("type"), QStringLiteral("media")});
        fields.append({QStringLiteral("title"), request.message.title});
        fields.append({QStringLiteral("description"), request.message.description});
        if (!thumbFileUrl.isEmpty())
            fields.append({QStringLiteral("thumb"), thumbFileUrl});
        if (request.message.mediaObject)
            fields.append({QStringLiteral("video_url"), request.message.mediaObject->videoUrl});
    }
    return messengerScheme() + QStringLiteral("://app/") + QString::fromLatin1(formEscape(m_appId)) +
           QStringLiteral("/sendreq/?") + QString::fromLatin1(urlEncodedForm(fields));
}

ProgramLaunch *ShareClient::sendReq(const SendMessageRequest &request, const QString &messengerEntry)
{
    if (m_appId.isEmpty()) {
        devLog(QStringLiteral("share client: no application id registered"));
        return nullptr;
    }
    if (request.bText || request.message.thumbImageFile.isEmpty())
        return SchemeHandler::launch(messengerEntry, requestUrl(request));

    // Decoding the picture and encoding and writing the thumbnail happen on the launch's own
    // thread, just before the messenger starts: it reads the file the URL names.
    return ProgramLaunch::startEntry(messengerEntry, [client = *this, request, path = thumbnailPath()] {
        // The lambda holds its own copies of the client, the request and the path, so the launch's
        // thread does not touch the shared instance.
        return client.requestUrl(request, writeThumbnail(request.message.thumbImageFile, path));
    });
}

QString ShareClient::writeThumbnail(const QString &picturePath, const QString &path)
{
    const QImage picture(picturePath);
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and puts it in place on commit(), so the messenger
    // cannot read a half-written picture. A failure at an earlier step skips commit() and leaves a
    // previous thumbnail as it was.
    if (picture.isNull() || !file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit()) {
        devLog(QStringLiteral("share client: the thumbnail %1 could not be written to %2").arg(picturePath, path));
        // requestUrl() leaves the thumb field out for an empty URL, so the message still goes,
        // without its picture.
        return QString();
    }
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

} // namespace platform
