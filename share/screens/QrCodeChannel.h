#pragma once

#include "share/screens/ShareChannel.h"

// QR code: the video's link as a QR code on a page of the share screen, for a phone's camera.
// Needs the upload and the short link; pressed before, it uploads first and shows itself once
// the link is there.
class QrCodeChannel : public ShareChannel
{
    Q_OBJECT
public:
    QrCodeChannel();

    void share(const ShareContext &context) override;
};
