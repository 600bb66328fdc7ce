/*
 * Creates the channel objects of the share screen in one fixed order and passes their ownership to
 * the caller.
 */
#include "share/screens/ShareChannels.h"

#include "share/screens/CopyLinkChannel.h"
#include "share/screens/EmailChannel.h"
#include "share/screens/MessengerChannel.h"
#include "share/screens/MicroblogChannel.h"
#include "share/screens/QrCodeChannel.h"
#include "share/screens/SaveCopyChannel.h"
#include "share/screens/SmsChannel.h"

namespace ShareChannels {

std::vector<std::unique_ptr<ShareChannel>> makeAll()
{
    std::vector<std::unique_ptr<ShareChannel>> channels;
    // Each position has to equal the value in Index, since buttons and presses find a channel by
    // its number: SmsChannel is 0, SaveCopyChannel is 6. A channel inserted between them shifts
    // those after it.
    channels.push_back(std::make_unique<SmsChannel>());       // SMS
    channels.push_back(std::make_unique<MessengerChannel>()); // WeiXin
    channels.push_back(std::make_unique<MicroblogChannel>()); // SinaWeibo
    // The desktop's own ways: the link where the person is.
    channels.push_back(std::make_unique<QrCodeChannel>());
    channels.push_back(std::make_unique<CopyLinkChannel>());
    channels.push_back(std::make_unique<EmailChannel>());
    channels.push_back(std::make_unique<SaveCopyChannel>());
    return channels;
}

} // namespace ShareChannels
