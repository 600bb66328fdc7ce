#pragma once

#include <QStringList>
#include <QUrl>

namespace platform {

// The record of the URLs handed to the desktop (browser, store), and whether this run has a
// desktop to hand them to: offscreen runs, and runs with MIRAVELT_NO_DESKTOP set, have none;
// their URLs are only recorded, so that what was asked is visible. The hand-over itself is
// WebHandOver's.
class UrlOpener
{
public:
    // Records a valid URL; false (and nothing recorded) for an invalid one.
    static bool record(const QUrl &url);
    // Whether recorded URLs go on to the desktop.
    static bool handsOver();
    // Offscreen runs hand URLs over too (tests with stand-in programs), until turned off again.
    static void setHandsOverOffscreen(bool handsOver);

    static QList<QUrl> openedUrls();
    static void forgetOpenedUrls();
};

} // namespace platform
