#pragma once

#include "share/screens/ShareChannel.h"

// The microblog channel: it only puts the video on the maker's server; nothing is posted to
// the microblog itself.
class MicroblogChannel : public ShareChannel
{
    Q_OBJECT
public:
    MicroblogChannel();

    // The upload was all there is to it.
    void share(const ShareContext &) override { emit done(); }
};
