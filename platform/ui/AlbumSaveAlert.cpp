/*
 * Builds the notice that tells whether a video reached the album and queues it as a self-deleting
 * alert.
 */
#include "platform/ui/AlbumSaveAlert.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Style.h"

namespace platform::ui {

QString albumSaveMessage(bool saved)
{
    return saved ? QCoreApplication::translate("AlbumSaveAlert", "视频已保存到相册。")
                 : QCoreApplication::translate("AlbumSaveAlert", "视频保存到相册失败！");
}

AlertView *showAlbumSaveAlert(bool saved)
{
    auto *alert = new AlertView(AlertView::defaultTitle(), albumSaveMessage(saved), nullptr,
                                AlertView::defaultButtonTitle());
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // A fixed size makes minimum and maximum equal, which the alert overlay takes over instead of
    // its usual panel width.
    alert->setFixedSize(style::px(240), style::px(140));
    alert->show();
    return alert;
}

} // namespace platform::ui
