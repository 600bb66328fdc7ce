#pragma once

#include "share/screens/ShareChannel.h"

// E-mail: a new mail in the desktop's mail program (xdg-email) with a subject naming the
// greeting's theme and the text message's body (the blessing, a line break, the link). Needs
// the upload and the short link. When no mail program can be started the user is told what
// to do.
class EmailChannel : public ShareChannel
{
    Q_OBJECT
public:
    EmailChannel();

    void share(const ShareContext &context) override;

    // The subject for the greeting's theme (its name as the maker wrote it).
    static QString subject(int themeIndex);
};
