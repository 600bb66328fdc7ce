/*
 * Puts the video's link on the clipboard within the call itself: the clipboard is set first, the
 * log line and the toast follow, and done() is emitted before share() returns.
 */
#include "share/screens/CopyLinkChannel.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Toast.h"
#include "share/ShareTexts.h"

#include <QClipboard>
#include <QGuiApplication>

CopyLinkChannel::CopyLinkChannel()
    : ShareChannel({QStringLiteral("copyLink"), QStringLiteral("btn_share_copy.png"),
                    QT_TRANSLATE_NOOP("CopyLinkChannel", "复制链接"),
                    QT_TRANSLATE_NOOP("CopyLinkChannel", "把视频链接复制下来，粘贴到哪里都行"), {.upload = true, .shortLink = true},
                    QStringLiteral("copyLinkAction")})
{
}

void CopyLinkChannel::share(const ShareContext &context)
{
    // An empty link leaves the clipboard as it was and ends the run without a signal.
    if (context.link.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(context.link, QClipboard::Clipboard);
    platform::devLog(QStringLiteral("链接已复制：%1").arg(context.link));
    platform::ui::Toast::show(&context.presenter, ShareTexts::linkCopied());
    emit done();
}
