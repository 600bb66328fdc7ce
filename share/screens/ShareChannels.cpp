#include "share/screens/ShareChannels.h"

#include "share/screens/MessengerChannel.h"
#include "share/screens/MicroblogChannel.h"
#include "share/screens/SmsChannel.h"

namespace ShareChannels {

std::vector<std::unique_ptr<ShareChannel>> makeAll()
{
    std::vector<std::unique_ptr<ShareChannel>> channels;
    channels.push_back(std::make_unique<SmsChannel>());       // SMS
    channels.push_back(std::make_unique<MessengerChannel>()); // WeiXin
    channels.push_back(std::make_unique<MicroblogChannel>()); // SinaWeibo
    return channels;
}

} // namespace ShareChannels
