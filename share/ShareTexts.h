#pragma once

#include <QString>

// The messages of the share screen, as the user reads them.
namespace ShareTexts {

inline QString uploadAlertTitle() { return QStringLiteral("正在上传中，请稍候......"); }
inline QString noNetwork() { return QStringLiteral("请在连网状态下操作。"); }
inline QString uploadFailed() { return QStringLiteral("您的祝福上传失败！请检查网络设置。"); }

inline QString smsUnsupported() { return QStringLiteral("该设备不支持短信功能"); }
inline QString smsSent() { return QStringLiteral("发送成功"); }
inline QString smsFailed() { return QStringLiteral("发送失败"); }
inline QString smsCancelled() { return QStringLiteral("发送取消"); } // log only

inline QString messengerMissing()
{
    return QStringLiteral("你的iPhone上还没有安装微信，无法使用此功能，使用微信可以方便的把你喜欢的作品分享给好友。");
}
inline QString messengerMissingCancel() { return QStringLiteral("取消"); }
inline QString messengerMissingDownload() { return QStringLiteral("免费下载微信"); } // button index 1

} // namespace ShareTexts
