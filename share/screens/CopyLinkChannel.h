#pragma once

#include "share/screens/ShareChannel.h"

// Copy link: the video's link onto the desktop's clipboard, with a short confirmation on the
// screen. Needs the upload and the short link (the page exists only once the video is up).
class CopyLinkChannel : public ShareChannel
{
    Q_OBJECT
public:
    CopyLinkChannel();

    void share(const ShareContext &context) override;
};
