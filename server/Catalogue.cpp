/*
 * Answers the requests for the theme list, the push message, the theme archives and the home page.
 * Each answer function writes one complete response to the exchange it is given and keeps nothing
 * between requests. Links in the documents are built from the exchange's base URL, so they lead
 * back to the address the client used, and the archive names in them come from the same list that
 * defines the theme order.
 */
#include "server/Catalogue.h"

#include "server/Exchange.h"
#include "server/FileAnswers.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <fstream>
#include <sstream>

namespace makerserver {

namespace {

constexpr const char *kJson = "application/json";

// Reads the bytes as UTF-8, which the Chinese theme names rely on.
QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

std::string toJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
}

} // namespace

const std::vector<std::string> &themeNames()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The order matters: clients identify a theme by its position, so inserting or moving a
    // name shifts the ones after it.
    static const std::vector<std::string> names = {"新年主题", "浪漫主题", "电影主题", "小2B主题", "文艺主题", "快乐北传"};
    return names;
}

Catalogue::Catalogue(std::filesystem::path contentDir, std::optional<std::filesystem::path> pushFile)
    : m_contentDir(std::move(contentDir))
    , m_pushFile(std::move(pushFile))
{
}

std::string Catalogue::catalogueDocument(const std::string &baseUrl) const
{
    QJsonArray items;
    // Position is identity: a theme whose archive is missing keeps its item, and its URL
    // answers 404, so that no later theme moves into its slot.
    for (const std::string &name : themeNames()) {
        const std::string file = name + ".zip";
        // Encodes the UTF-8 bytes of the file name: "小2B主题.zip" becomes
        // "%E5%B0%8F2B%E4%B8%BB%E9%A2%98.zip". The result is plain ASCII, so reading it as Latin-1
        // loses nothing.
        const QString escaped = QString::fromLatin1(QUrl::toPercentEncoding(qs(file)));
        items.append(QJsonObject{
            {"download_url", qs(baseUrl) + "/themes/" + escaped},
            {"item_name", qs(name)},
            {"description", qs(name) + QStringLiteral("：相框、饰品和背景音乐")},
            {"cost", QStringLiteral("免费")},
            {"version", QStringLiteral("1.0")},
            {"product_id", QString()},
        });
    }
    // QJsonObject sorts its keys, so the order written above does not show in the output; the
    // array does keep the order of the themes.
    return toJson(QJsonObject{{"MVT", items}});
}

std::string Catalogue::builtInPushDocument(const std::string &baseUrl)
{
    return toJson(QJsonObject{
        {"VERSION", 1},
        {"PUSH",
         QJsonObject{
             {"NAME", QStringLiteral("Miravelt 新版本")},
             {"TEXT", QStringLiteral("新版本带来了更多主题和相框，快去下载吧！")},
             {"LINK", qs(baseUrl) + "/"},
         }},
        {"BLESSING_MSG", QStringLiteral("送你一段我亲手做的祝福视频，祝你新年快乐，万事如意！")},
    });
}

void Catalogue::answerCatalogue(Exchange &exchange) const
{
    exchange.send(200, catalogueDocument(exchange.baseUrl), kJson);
}

void Catalogue::answerPush(Exchange &exchange) const
{
    // Without a configured file the built-in message is served, always with VERSION 1.
    if (!m_pushFile) {
        exchange.send(200, builtInPushDocument(exchange.baseUrl), kJson);
        return;
    }
    // Read at every request so that a test can raise the version while the server runs.
    std::ifstream in(*m_pushFile, std::ios::binary);
    // A configured file that cannot be opened gives 404, not the built-in message. The next
    // request tries again, so a file that appears later is picked up without a restart.
    if (!in) {
        exchange.send(404, "Not Found\n", "text/plain");
        return;
    }
    std::ostringstream text;
    // The bytes go out as they are, without being parsed: an empty or malformed file is still
    // answered with 200 and labelled as JSON.
    text << in.rdbuf();
    exchange.send(200, text.str(), kJson);
}

void Catalogue::answerArchive(Exchange &exchange, const std::string &fileName) const
{
    // The name becomes part of a path below, so one that is not a plain file name is refused
    // before the path is built. It gets the 404 of an unknown page.
    if (!isPlainFileName(fileName)) {
        exchange.send(404, "Not Found\n", "text/plain");
        return;
    }
    // The suffix test is case-sensitive: "a.zip" is sent as a zip archive, "a.ZIP" as plain bytes.
    answerWithFile(exchange, m_contentDir / fileName, fileName.ends_with(".zip") ? "application/zip" : "application/octet-stream");
}

void Catalogue::answerIndex(Exchange &exchange) const
{
    // The maker's home page, shown by the application's about page.
    exchange.send(200,
                  "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Miravelt</title></head><body>\n"
                  "<h1 style=\"color:#e85a4f\">Miravelt</h1>\n"
                  "<p><b>把祝福拍成动画。</b></p>\n"
                  "<p>选一个主题，挑一个动画相框，对着镜头拍下你的笑脸，再配上饰品、音乐和你亲口说的祝福，"
                  "Miravelt 就为你做成一段小视频，发给家人和朋友。</p>\n"
                  "<h3>六大主题</h3>\n<p>新年主题 · 浪漫主题 · 电影主题 · 小2B主题 · 文艺主题 · 快乐北传</p>\n"
                  "<h3>联系我们</h3>\n<p>意见和建议请在应用的主菜单里点「意见反馈」。</p>\n"
                  "<hr>\n<p style=\"color:#8a817c\">本服务器还提供：<a href=\"/client/ios/json_data/mvt_ios.json\">主题目录</a> · "
                  "<a href=\"/client/ios/push_msg/miravelt_push_msg.json\">推送消息</a></p>\n"
                  "</body></html>\n",
                  "text/html; charset=utf-8");
}

} // namespace makerserver
