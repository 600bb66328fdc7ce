#pragma once

#include "platform/social/TextMessageSender.h"
#include "platform/ui/MessageComposeViewController.h"
#include "share/screens/ShareChannel.h"

#include <QPointer>

// The text-message channel: the blessing of the push document, a line break and the link, in
// the text-message sheet over the share screen. Needs the upload and the short link. The
// sheet sends over the route the desktop offers (DesktopRoutes, looked up when the screen
// loaded); a send that fails forgets that route, so the next one looks again. A sent message
// is done(); a failed one, or a desktop that cannot send text, failed().
class SmsChannel : public ShareChannel, public platform::ui::MessageComposeDelegate
{
    Q_OBJECT
public:
    SmsChannel();

    void share(const ShareContext &context) override;

    // Shows the sheet with the body, or says that this desktop cannot send text.
    void displaySMS(const QString &body, platform::ui::Screen &presenter, const platform::TextMessageSender::Choice &route);
    void messageComposeViewController(platform::ui::MessageComposeViewController *controller, int result) override;

private:
    QPointer<platform::DesktopRoutes> m_routes;
};
