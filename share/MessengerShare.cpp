/*
 * Builds the video message for the messenger and hands it to the share client. sendVideoContent()
 * tests for the messenger first and the video name second, then has videoMessage() fill the
 * request and passes it on with the messenger's entry. Each early end has its own Outcome, and the
 * caller gets a launch to watch with Started alone.
 */
#include "share/MessengerShare.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/social/WebHandOver.h"
#include "share/ShortLinkService.h"

using platform::devLog;

platform::SendMessageRequest MessengerShare::videoMessage(const QString &finalVideoName)
{
    platform::SendMessageRequest request;
    request.bText = false;
    request.scene = 0;
    request.message.title = title();
    request.message.description = description();
    request.message.thumbImageFile = platform::Bundle::pathForResource(QStringLiteral("Icon144.png"));
    request.message.mediaObject = platform::VideoObject{ShortLinkService::videoPageURL(finalVideoName)};
    return request;
}

MessengerShare::Outcome MessengerShare::sendVideoContent(const QString &finalVideoName,
                                                         const std::optional<QString> &shareVideoURL,
                                                         const std::optional<QString> &messengerEntry,
                                                         platform::ProgramLaunch **launch, platform::ShareClient &client)
{
    // Cleared ahead of the first return, so that a caller looking at *launch after a refusal finds
    // null and not a pointer from an earlier attempt.
    if (launch)
        *launch = nullptr;
    if (!messengerEntry)
        return Outcome::NotInstalled;
    // The short link is logged here and goes no further: the message carries the page address made
    // from finalVideoName.
    devLog(shareVideoURL.value_or(QStringLiteral("(null)")));
    if (finalVideoName.isEmpty()) {
        devLog(QStringLiteral("finalVideoName == nil"));
        return Outcome::NoVideoName;
    }
    const platform::SendMessageRequest request = videoMessage(finalVideoName);
    devLog(QStringLiteral("video_url = %1").arg(request.message.mediaObject->videoUrl));
    platform::ProgramLaunch *started = client.sendReq(request, *messengerEntry);
    if (!started)
        return Outcome::HandOverFailed;
    if (launch)
        *launch = started;
    return Outcome::Started;
}

platform::ProgramLaunch *MessengerShare::openStorePage()
{
    return platform::WebHandOver::open(QUrl(platform::Settings::instance().wechatStoreUrl()));
}
