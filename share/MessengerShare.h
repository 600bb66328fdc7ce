#pragma once

#include "platform/social/ShareClient.h"

#include <QString>

#include <optional>

namespace platform {
class ProgramLaunch;
}

// The messenger channel: a video message whose media is the video's page (the long URL, not
// the short link), handed to the messenger through the share client.
class MessengerShare
{
public:
    enum class Outcome {
        Started,       // the messenger's program is starting: *launch reports whether it took the message
        NotInstalled,  // show ShareTexts::messengerMissing() with its two buttons
        NoVideoName,   // nothing to point to (logged "finalVideoName == nil")
        HandOverFailed // nothing could be handed over (no messenger id registered; logged)
    };

    static QString title() { return QStringLiteral("Miravelt！"); }
    static QString description()
    {
        return QStringLiteral("2013你的祝福“没那么简单”\n宇宙首款DIY动画视频App\nDunmarro微笑出品");
    }

    // The media message for this video: title, description, the "Icon144.png" thumbnail and
    // the video page; scene 0 (a chat with a contact chosen in the messenger).
    static platform::SendMessageRequest videoMessage(const QString &finalVideoName);

    // messengerEntry: the program registered for the messenger's scheme, none when there is
    // none (DesktopRoutes). With Started, *launch is the hand-over under way.
    static Outcome sendVideoContent(const QString &finalVideoName, const std::optional<QString> &shareVideoURL,
                                    const std::optional<QString> &messengerEntry, platform::ProgramLaunch **launch,
                                    platform::ShareClient &client = platform::ShareClient::shared());

    // The messenger's page in the store (the wechat-store-url setting), for "免费下载微信": the
    // launch reports whether a browser took it.
    static platform::ProgramLaunch *openStorePage();
};
