/*
 * Serves a few fixed HTML pages, chosen by name. answerStorePage() matches the name exactly,
 * including case, and sends text that page() has wrapped in the common head and body markup.
 */
#include "server/StorePages.h"

#include "server/Exchange.h"

namespace makerserver {

namespace {

constexpr const char *kHtml = "text/html; charset=utf-8";

// Puts title and body in as they are, without escaping, so body can hold tags and callers pass
// fixed text.
std::string page(const std::string &title, const std::string &body)
{
    return "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" + title + "</title></head>\n<body style=\"font-family: sans-serif; max-width: 36em; margin: 2em auto; padding: 0 1em\">\n"
        + body + "</body></html>\n";
}

const std::string &miraveltPage()
{
    // Built on the first call and kept until the process ends, so a reference can be returned. C++
    // runs this initialisation once even when several worker threads arrive together.
    static const std::string text = page(
        "Miravelt - 应用商店",
        "<h1 style=\"color:#e85a4f\">Miravelt</h1>\n"
        "<p>把祝福拍成动画 · 免费 · 版本 1.0</p>\n"
        "<p>选一个主题和动画相框，拍下你的笑脸，配上饰品、音乐和亲口说的祝福，做成一段小视频发给家人和朋友。</p>\n"
        "<h2>评价</h2>\n"
        "<p id=\"rating\" style=\"font-size:2em; color:#f4a261\">★★★★★</p>\n"
        "<p>喜欢 Miravelt 吗？给它打个分，或写下你的建议，帮助我们做得更好。</p>\n");
    return text;
}

const std::string &wechatPage()
{
    static const std::string text = page(
        "微信 - 应用商店",
        "<h1 style=\"color:#07c160\">微信</h1>\n"
        "<p>免费 · 聊天、朋友圈和视频分享</p>\n"
        "<p>安装微信后，就可以把 Miravelt 做的祝福视频直接发给微信好友。</p>\n"
        "<p><a id=\"download\" href=\"https://weixin.qq.com/\">免费下载微信</a></p>\n");
    return text;
}

} // namespace

void answerStorePage(Exchange &exchange, const std::string &name)
{
    if (name == "miravelt")
        exchange.send(200, miraveltPage(), kHtml);
    else if (name == "wechat")
        exchange.send(200, wechatPage(), kHtml);
    else
        exchange.send(404, page("没有这个应用", "<h1>没有这个应用</h1>\n"), kHtml);
}

} // namespace makerserver
