#pragma once

#include "platform/ui/MessageComposeViewController.h"
#include "share/screens/ShareChannel.h"

// The text-message channel: the blessing of the push document, a line break and the short
// link, in the text-message sheet over the share screen. Needs the upload and the short link.
// A sent message is done(); a failed one, or a desktop that cannot send text, failed().
class SmsChannel : public ShareChannel, public platform::ui::MessageComposeDelegate
{
    Q_OBJECT
public:
    SmsChannel();

    void share(const ShareContext &context) override;

    // Shows the sheet with the body, or says that this desktop cannot send text.
    void displaySMS(const QString &body, platform::ui::Screen &presenter);
    void messageComposeViewController(platform::ui::MessageComposeViewController *controller, int result) override;
};
