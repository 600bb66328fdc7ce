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
// The messenger's program is registered but would not start, or gave up at once.
inline QString messengerNotOpened()
{
    return QCoreApplication::translate("ShareTexts", "微信打不开，视频没有分享出去。请检查微信是否安装完好后再试。");
}

// The upload alert's button: stops the upload; the next press uploads again.
inline QString uploadCancel() { return QCoreApplication::translate("ShareTexts", "取消上传"); }

// The short-link service gave no link: the video page's own address goes out instead.
// %1 is the service's address.
inline QString shortLinkUnanswered(const QString &service)
{
    return QCoreApplication::translate("ShareTexts", "短链接服务（%1）没有回应，这次分享视频页面的完整链接。").arg(service);
}
inline QString shortLinkUnreachable(const QString &service)
{
    return QCoreApplication::translate("ShareTexts", "连不上短链接服务（%1），这次分享视频页面的完整链接。").arg(service);
}
inline QString shortLinkError(const QString &service)
{
    return QCoreApplication::translate("ShareTexts", "短链接服务（%1）出错了，这次分享视频页面的完整链接。").arg(service);
}
inline QString shortLinkUnusable(const QString &service)
{
    return QCoreApplication::translate("ShareTexts", "短链接服务（%1）给出的链接不能用，这次分享视频页面的完整链接。").arg(service);
}
// While a channel waits for the short link's answer (in place of the screen's hint).
inline QString waitingForShortLink() { return QCoreApplication::translate("ShareTexts", "正在获取视频链接……"); }

// E-mail: the subject, with the theme's name as its maker wrote it (%1); without a theme.
inline QString mailSubject(const QString &theme)
{
    return QCoreApplication::translate("ShareTexts", "送你一段祝福视频（%1）").arg(theme);
}
inline QString mailSubjectWithoutTheme() { return QCoreApplication::translate("ShareTexts", "送你一段祝福视频"); }
inline QString noMailProgram()
{
    return QCoreApplication::translate("ShareTexts", "没有能用来写邮件的程序。请先安装并设置一个邮件程序（比如 Thunderbird），再试一次。");
}

// Copy link.
inline QString linkCopied() { return QCoreApplication::translate("ShareTexts", "链接已复制"); }

// Save a copy.
inline QString videoNotReady() { return QCoreApplication::translate("ShareTexts", "视频还没有做好，请稍后再试。"); }
inline QString saveCopyTitle() { return QCoreApplication::translate("ShareTexts", "保存视频副本"); }
inline QString saveCopyFileName() { return QCoreApplication::translate("ShareTexts", "祝福视频.mp4"); }
inline QString saveCopyFilter() { return QCoreApplication::translate("ShareTexts", "视频 (*.mp4)"); }
// %1: the file's name.
inline QString saveCopyExists(const QString &name)
{
    return QCoreApplication::translate("ShareTexts", "“%1”已经存在。要替换它吗？").arg(name);
}
inline QString saveCopyReplace() { return QCoreApplication::translate("ShareTexts", "替换"); }
inline QString saveCopyCancel() { return QCoreApplication::translate("ShareTexts", "取消"); }
inline QString saveCopyDone(const QString &name) { return QCoreApplication::translate("ShareTexts", "视频已保存为“%1”").arg(name); }
inline QString saveCopyFailed(const QString &path)
{
    return QCoreApplication::translate("ShareTexts", "视频没能保存到“%1”。请换一个文件夹再试。").arg(path);
}

} // namespace ShareTexts
