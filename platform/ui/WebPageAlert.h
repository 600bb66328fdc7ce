#pragma once

#include "platform/social/WebHandOver.h"

#include <QCoreApplication>
#include <QString>

namespace platform::ui {

// A web page handed to the desktop did not open (WebHandOver failed): what is wrong and what
// to do, for every place that opens one.
inline QString webPageNotOpened(WebHandOver::Failure failure = WebHandOver::Failure::NoBrowser)
{
    if (failure == WebHandOver::Failure::OpenerFailed)
        return QCoreApplication::translate("WebPageAlert", "无法打开网页：桌面上打开网页的程序出错了。请确认已设置默认浏览器，而且它能正常启动，再试一次。");
    return QCoreApplication::translate("WebPageAlert", "无法打开网页：没有找到能打开网页的浏览器。请先安装并设置一个浏览器，再试一次。");
}

} // namespace platform::ui
