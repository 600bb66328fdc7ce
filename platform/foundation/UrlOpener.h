#pragma once

#include <QStringList>
#include <QUrl>

namespace platform {

// Hands a URL to the desktop (browser, mail program, store). Offscreen runs have no
// desktop to hand it to; the URLs are still recorded, so that what was asked is visible.
class UrlOpener
{
public:
    static bool open(const QUrl &url);
    static QList<QUrl> openedUrls();
    static void forgetOpenedUrls();
};

} // namespace platform
