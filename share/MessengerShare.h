#pragma once

#include "platform/social/ShareClient.h"

#include <QString>

#include <optional>

// The messenger channel: a video message whose media is the video's page (the long URL, not
// the short link), handed to the messenger through the share client.
class MessengerShare
{
public:
    enum class Outcome {
        Sent,          // the messenger's program has the message
        NotInstalled,  // show ShareTexts::messengerMissing() with its two buttons
        NoVideoName,   // nothing to point to (logged "finalVideoName == nil")
        HandOverFailed // the messenger's program could not be started (logged)
    };

    static QString title() { return QStringLiteral("Miravelt！"); }
    static QString description()
    {
        return QStringLiteral("2013你的祝福“没那么简单”\n宇宙首款DIY动画视频App\nDunmarro微笑出品");
    }

    // The media message for this video: title, description, the "Icon144.png" thumbnail and
    // the video page; scene 0 (a chat with a contact chosen in the messenger).
    static platform::SendMessageRequest videoMessage(const QString &finalVideoName);

    static Outcome sendVideoContent(const QString &finalVideoName, const std::optional<QString> &shareVideoURL,
                                    platform::ShareClient &client = platform::ShareClient::shared());

    // The messenger's page in the store (the wechat-store-url setting), for "免费下载微信".
    static bool openStorePage();
};
