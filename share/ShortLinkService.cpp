/*
 * Posts a video's page address to the short-link service and reports the link found in the answer.
 * Each makeShortURL call adds a request of its own beside those still running, all on one client
 * created at first use. A finished request goes through registerSucceed or registerFailed, is
 * dropped from the list and ends in one report to the delegate, with or without a link.
 */
#include "share/ShortLinkService.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/net/HTTPClient.h"
#include "platform/net/HTTPRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using platform::HTTPRequest;
using platform::devLog;

namespace {
// Lets a path that begins with a slash be appended whatever the setting looks like: "site//"
// becomes "site".
QString withoutTrailingSlashes(QString base)
{
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

// Going through QVariant turns numbers and booleans into text as well, where QJsonValue::toString
// would give an empty string: a type of 0 is logged as "0".
QString jsonText(const QJsonValue &value) { return value.toVariant().toString(); }
} // namespace

ShortLinkService::ShortLinkService(QObject *parent) : QObject(parent) {}

ShortLinkService::~ShortLinkService()
{
    // The callbacks hold a bare this, so they are cleared before the object goes, and while the
    // client still exists. A request deleted elsewhere reads as null here.
    for (const QPointer<HTTPRequest> &request : std::as_const(m_requests))
        if (request)
            request->clearDelegatesAndCancel();
    m_requests.clear();
    m_client.reset();
}

QString ShortLinkService::videoPageURL(const QString &finalVideoName)
{
    const QString base = withoutTrailingSlashes(platform::Settings::instance().webSite()) + QStringLiteral("/v_show");
    return QStringLiteral("%1/%2").arg(base, finalVideoName);
}

QString ShortLinkService::shortenEndpoint()
{
    return withoutTrailingSlashes(platform::Settings::instance().shortLinkHost()) +
           QStringLiteral("/2/short_url/shorten.json");
}

bool ShortLinkService::isRequesting() const
{
    for (const QPointer<HTTPRequest> &request : m_requests)
        if (request && !request->isFinished())
            return true;
    return false;
}

bool ShortLinkService::makeShortURL(const QString &finalVideoName)
{
    if (finalVideoName.isEmpty()) {
        devLog(QStringLiteral("finalVideoName == nil"));
        return false;
    }
    const QString longURL = videoPageURL(finalVideoName);
    devLog(QStringLiteral("video_url = %1").arg(longURL));

    if (!m_client)
        m_client = std::make_unique<platform::HTTPClient>();
    auto *request = new HTTPRequest(QUrl(shortenEndpoint()));
    request->setPostValue(QStringLiteral("source"), platform::Settings::instance().shortLinkKey());
    request->setPostValue(QStringLiteral("url_long"), longURL);
    // Zero, the initial value, leaves the request's own time-out in force.
    if (m_timeOutSeconds > 0)
        request->setTimeOutSeconds(m_timeOutSeconds);
    request->setCompletionCallback([this](HTTPRequest *finished) { registerSucceed(finished); });
    request->setFailureCallback([this](HTTPRequest *failed) { registerFailed(failed); });
    // Listed before it starts, so that forget finds the entry whenever a callback comes.
    m_requests.append(request);
    request->startAsynchronous(m_client.get());
    return true;
}

std::optional<QString> ShortLinkService::shortURLFromAnswer(const QByteArray &answer)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(answer, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    // A missing "urls", or one that is not an array, gives an empty array and so ends as no link
    // below.
    const QJsonArray urls = document.object().value(QStringLiteral("urls")).toArray();
    for (const QJsonValue &entry : urls) {
        const QJsonObject item = entry.toObject();
        devLog(QStringLiteral("result = %1").arg(jsonText(item.value(QStringLiteral("result")))));
        devLog(QStringLiteral("url_long = %1").arg(jsonText(item.value(QStringLiteral("url_long")))));
        devLog(QStringLiteral("url_short = %1").arg(jsonText(item.value(QStringLiteral("url_short")))));
        devLog(QStringLiteral("type = %1").arg(jsonText(item.value(QStringLiteral("type")))));
    }
    if (urls.isEmpty())
        return std::nullopt;
    // Only the first element counts, though all are logged. {"urls":[{"url_short":"abc"}]} gives
    // "abc"; a number or an empty string there gives none.
    const QJsonValue shortURL = urls.first().toObject().value(QStringLiteral("url_short"));
    if (!shortURL.isString() || shortURL.toString().isEmpty())
        return std::nullopt;
    return shortURL.toString();
}

void ShortLinkService::registerSucceed(HTTPRequest *request)
{
    devLog(QStringLiteral("registerSucceed"));
    const std::optional<QString> shortURL = shortURLFromAnswer(request->responseData());
    // The answer is read before the request is let go, and the request leaves the list before the
    // delegate hears of it, so isRequesting no longer counts it during the report.
    forget(request);
    devLog(QStringLiteral("shortURL = %1").arg(shortURL.value_or(QStringLiteral("(null)"))));
    devLog(QStringLiteral("shareVideoURL = %1").arg(shortURL.value_or(QStringLiteral("(null)"))));
    report(shortURL);
}

void ShortLinkService::registerFailed(HTTPRequest *request)
{
    devLog(QStringLiteral("registerFailed"));
    forget(request);
    report(std::nullopt);
}

void ShortLinkService::forget(HTTPRequest *request)
{
    // Entries whose request has been deleted are swept out on the same pass.
    m_requests.removeIf([request](const QPointer<HTTPRequest> &held) { return !held || held == request; });
}

void ShortLinkService::report(const std::optional<QString> &shortURL)
{
    if (ShortLinkServiceDelegate *delegate = m_delegate.get())
        delegate->shortURLDidArrive(this, shortURL);
}
