#pragma once

class QString;

namespace platform::ui {

class AlertView;

// The notice after saving a video to the photo album: "视频已保存到相册。" when it was
// saved, "视频保存到相册失败！" otherwise; 240 x 140, a single "确定" that only closes it.
// It joins the alert queue, so it waits behind an alert already showing.
AlertView *showAlbumSaveAlert(bool saved);
QString albumSaveMessage(bool saved);

} // namespace platform::ui
