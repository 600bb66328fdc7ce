/*
 * Presents the link as a QR code page over the share screen, or updates the page that is already
 * there. done() means that the page is up, not that the code was scanned.
 */
#include "share/screens/QrCodeChannel.h"

#include "platform/ui/Screen.h"
#include "share/screens/QrCodeViewController.h"

QrCodeChannel::QrCodeChannel()
    : ShareChannel({QStringLiteral("qr"), QStringLiteral("btn_share_qr.png"), QT_TRANSLATE_NOOP("QrCodeChannel", "二维码"),
                    QT_TRANSLATE_NOOP("QrCodeChannel", "显示视频链接的二维码，用手机扫一扫就能看"), {.upload = true, .shortLink = true},
                    QStringLiteral("showQrCodeAction")})
{
}

void QrCodeChannel::share(const ShareContext &context)
{
    if (context.link.isEmpty())
        return;
    platform::ui::Screen &presenter = context.presenter;
    // Running again with the page open swaps its link, so no second page is stacked on the first.
    if (auto *shown = qobject_cast<QrCodeViewController *>(presenter.presentedScreen())) {
        shown->setLink(context.link);
        emit done();
        return;
    }
    if (presenter.presentedScreen())
        return; // another page is up: it goes first
    auto *page = new QrCodeViewController(context.link);
    presenter.presentScreen(page, true);
    // Success is read back from the presenter. A page it did not take has to be freed here.
    if (presenter.presentedScreen() != page) {
        page->deleteLater(); // no window to show it in
        emit failed(QStringLiteral("no window"));
        return;
    }
    emit done();
}
