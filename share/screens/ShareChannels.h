#pragma once

#include "share/screens/ShareChannel.h"

#include <memory>
#include <vector>

// The channels of the share screen, in the order of their buttons. nShareType is an index into
// this list; the first three are the ones the screen's older names speak of, the others the
// desktop's own.
namespace ShareChannels {

enum Index : qint32 { SMS = 0, WeiXin = 1, SinaWeibo = 2, QrCode = 3, CopyLink = 4, Email = 5, SaveCopy = 6 };

std::vector<std::unique_ptr<ShareChannel>> makeAll();

} // namespace ShareChannels
