#pragma once

#include <QCoreApplication>
#include <QString>

namespace platform::ui {

// No browser took a web page handed to the desktop (WebHandOver failed): what is wrong and
// what to do, for every place that opens one.
inline QString webPageNotOpened()
{
    return QCoreApplication::translate("WebPageAlert", "无法打开网页：没有找到能打开网页的浏览器。请先安装并设置一个浏览器，再试一次。");
}

} // namespace platform::ui
