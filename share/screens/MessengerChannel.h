#pragma once

#include "platform/ui/AlertView.h"
#include "share/screens/ShareChannel.h"

#include <QPointer>

// The messenger channel: a video message pointing to the video's page, handed to the
// messenger's program (the one the desktop registered for its scheme, looked up when the
// screen loaded). Needs the upload and the short link (though the message carries the long
// page address). Without the messenger it offers the messenger's store page; a messenger
// that will not start is told, and its program is looked up again.
class MessengerChannel : public ShareChannel, public platform::ui::AlertViewDelegate
{
    Q_OBJECT
public:
    MessengerChannel();

    void share(const ShareContext &context) override;

    void sendVideoContent(const Greeting &greeting, platform::DesktopRoutes &routes);
    // The missing-messenger alert: "免费下载微信" (index 1) opens the store page.
    void alertViewClickedButtonAtIndex(platform::ui::AlertView *alertView, int index) override;
};
