/*
 * Supplies the share screen's texts, looked up at each call, so a change of interface language
 * shows the next time a text is asked for. The Chinese literal is both the lookup key within the
 * "ShareTexts" context and the text shown when no translation is installed; editing a literal
 * therefore means updating its entry in the translation files as well.
 */
#pragma once

#include <QCoreApplication>
#include <QString>

// The messages of the share screen, as the user reads them (in the interface language).
namespace ShareTexts {

inline QString uploadAlertTitle() { return QCoreApplication::translate("ShareTexts", "正在上传中，请稍候......"); }
inline QString noNetwork() { return QCoreApplication::translate("ShareTexts", "请在连网状态下操作。"); }
inline QString uploadFailed() { return QCoreApplication::translate("ShareTexts", "您的祝福上传失败！请检查网络设置。"); }

inline QString smsUnsupported() { return QCoreApplication::translate("ShareTexts", "该设备不支持短信功能"); }
inline QString smsSent() { return QCoreApplication::translate("ShareTexts", "发送成功"); }
inline QString smsFailed() { return QCoreApplication::translate("ShareTexts", "发送失败"); }
inline QString smsCancelled() { return QStringLiteral("发送取消"); } // log only

inline QString messengerMissing()
{
    return QCoreApplication::translate("ShareTexts", "你的iPhone上还没有安装微信，无法使用此功能，使用微信可以方便的把你喜欢的作品分享给好友。");
}
inline QString messengerMissingCancel() { return QCoreApplication::translate("ShareTexts", "取消"); }
inline QString messengerMissingDownload() { return QCoreApplication::translate("ShareTexts", "免费下载微信"); } // button index 1

} // namespace ShareTexts
