/*
 * Hands out short codes for long URLs and redirects the codes back. Two maps, one for each
 * direction, and a counter are shared under m_mutex; answerShorten() fills the maps through
 * codeFor(), and answerRedirect() reads one of them. A code is the counter written in base 62, so
 * codes do not repeat but follow one another.
 */
#include "server/ShortLinks.h"

#include "server/Exchange.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace makerserver {

namespace {

constexpr const char *kShortenPath = "/2/short_url/shorten.json";

// Takes digits from the lowest up and puts each in front: 100000, where m_next starts, leaves 56,
// 0 and 26 and gives "q0U". The do loop runs once even for 0, which gives "0".
std::string base62(uint64_t value)
{
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string code;
    do {
        code.insert(code.begin(), digits[value % 62]);
        value /= 62;
    } while (value);
    return code;
}

void sendError(Exchange &exchange, const QString &message)
{
    const QJsonObject answer{{"request", kShortenPath}, {"error_code", 10008}, {"error", message}};
    exchange.send(400, QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString(), "application/json");
}

} // namespace

// The host test catches what the scheme test lets through, such as "http:/path".
bool ShortLinks::isAcceptedLongUrl(const std::string &url)
{
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == "http" || scheme == "https") && !parsed.host().isEmpty();
}

std::string ShortLinks::codeFor(const std::string &longUrl)
{
    // One lock spans lookup and insertion, so two threads that shorten the same URL get the same
    // code.
    const std::lock_guard lock(m_mutex);
    if (const auto it = m_codeByLong.find(longUrl); it != m_codeByLong.end())
        return it->second;
    const std::string code = base62(m_next++);
    m_codeByLong.emplace(longUrl, code);
    m_longByCode.emplace(code, longUrl);
    return code;
}

void ShortLinks::answerShorten(Exchange &exchange)
{
    const auto &request = exchange.request;
    const size_t count = request.get_param_value_count("url_long");
    if (count == 0) {
        sendError(exchange, QStringLiteral("url_long is missing"));
        return;
    }
    // Checks the whole list before the first code is made, so one bad URL refuses the request
    // without leaving links behind for the others.
    for (size_t i = 0; i < count; ++i) {
        if (!isAcceptedLongUrl(request.get_param_value("url_long", i))) {
            sendError(exchange, QStringLiteral("url_long must be an http or https URL"));
            return;
        }
    }
    QJsonArray urls;
    for (size_t i = 0; i < count; ++i) {
        const std::string longUrl = request.get_param_value("url_long", i);
        urls.append(QJsonObject{
            {"result", true},
            {"url_short", QString::fromStdString(exchange.baseUrl + "/s/" + codeFor(longUrl))},
            {"url_long", QString::fromStdString(longUrl)},
            {"type", 0},
        });
    }
    exchange.send(200, QJsonDocument(QJsonObject{{"urls", urls}}).toJson(QJsonDocument::Compact).toStdString(),
                  "application/json");
}

void ShortLinks::answerRedirect(Exchange &exchange, const std::string &code) const
{
    // The URL is copied out so that the lock is released before the answer is sent.
    std::optional<std::string> longUrl;
    {
        const std::lock_guard lock(m_mutex);
        if (const auto it = m_longByCode.find(code); it != m_longByCode.end())
            longUrl = it->second;
    }
    if (!longUrl) {
        exchange.send(404, "No such short link.\n", "text/plain");
        return;
    }
    // The encoded form keeps the header free of anything a URL should not carry.
    const QUrl target(QString::fromStdString(*longUrl), QUrl::StrictMode);
    exchange.response.set_header("Location", target.toString(QUrl::FullyEncoded).toStdString());
    exchange.send(302, "", "text/plain");
}

} // namespace makerserver
