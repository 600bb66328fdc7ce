/*
 * Asks the short-link service for a short form of a video's page address and checks the answer
 * before passing it on. makeShortURL() posts the form, and the request ends in registerSucceed()
 * or registerFailed(); both drop it from m_requests and finish in report(), which stores the
 * failure and calls the delegate. An answer with a good status goes through shortURLFromAnswer(),
 * which lets refusalOf() judge the link. Several requests may run side by side on the one client.
 */
#include "share/ShortLinkService.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/net/HTTPClient.h"
#include "platform/net/HTTPRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <cstring>

using platform::HTTPRequest;
using platform::devLog;

namespace {
QString withoutTrailingSlashes(QString base)
{
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

// Characters of an answer's text shown in one log line.
constexpr qsizetype kLoggedCharacters = 160;

// Text from the answer as one harmless log line: control characters written as escapes (a line
// break cannot start a line of its own), and a long text cut, saying how long it was.
QString loggable(const QString &text)
{
    QString shown;
    for (const QChar c : text.left(kLoggedCharacters)) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    if (text.size() > kLoggedCharacters)
        shown += QStringLiteral("…（共 %1 个字符）").arg(text.size());
    return shown;
}

QString jsonText(const QJsonValue &value) { return loggable(value.toVariant().toString()); }

// What RFC 3986 lets a URL hold: unreserved and reserved characters, and percent signs.
bool isUrlCharacter(QChar c)
{
    // This range test has to come before the two below: it makes the narrowing to char lossless,
    // and it keeps out the null character, for which strchr() would report a match at the end of
    // its list.
    if (c.unicode() > 0x7e || c.unicode() <= 0x20)
        return false;
    const char ascii = char(c.unicode());
    return std::isalnum(static_cast<unsigned char>(ascii)) || std::strchr("-._~:/?#[]@!$&'()*+,;=%", ascii) != nullptr;
}

// The port as written, the scheme's own port counting as none.
int portAsWritten(const QUrl &url)
{
    const int standard = url.scheme() == QLatin1String("https") ? 443 : 80;
    const int port = url.port();
    return port == standard ? -1 : port;
}

// The maker's own addresses, as configured: where a short link may lead.
QList<QUrl> ownAddresses()
{
    const platform::Settings &settings = platform::Settings::instance();
    return {QUrl(settings.makerServer()), QUrl(settings.webSite()), QUrl(settings.shortLinkHost())};
}

QString failureText(ShortLinkService::Failure failure)
{
    switch (failure) {
    case ShortLinkService::Failure::NoConnection:
        return QStringLiteral("连接失败");
    case ShortLinkService::Failure::TimedOut:
        return QStringLiteral("超时");
    case ShortLinkService::Failure::ErrorStatus:
        return QStringLiteral("服务返回错误状态");
    case ShortLinkService::Failure::NoLink:
        return QStringLiteral("回答中没有链接");
    case ShortLinkService::Failure::UnsafeLink:
        return QStringLiteral("链接不可用");
    }
    return {};
}
} // namespace

ShortLinkService::ShortLinkService(QObject *parent) : QObject(parent) {}

ShortLinkService::~ShortLinkService()
{
    // The callbacks of a running request hold a plain pointer to this service, so they are
    // detached and the request cancelled before the members go. A request that is already gone
    // reads as null and is skipped.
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
    // A finished request may still be listed until forget() takes it out, so being in the list is
    // not enough to count as running.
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

    // The client is made with the first request and kept for the later ones.
    if (!m_client)
        m_client = std::make_unique<platform::HTTPClient>();
    auto *request = new HTTPRequest(QUrl(shortenEndpoint()));
    request->setPostValue(QStringLiteral("source"), platform::Settings::instance().shortLinkKey());
    request->setPostValue(QStringLiteral("url_long"), longURL);
    // A time-out of zero or less sets no deadline here.
    if (m_timeOutSeconds > 0)
        request->setDeadlineSeconds(m_timeOutSeconds);
    request->setCompletionCallback([this](HTTPRequest *finished) { registerSucceed(finished); });
    request->setFailureCallback([this](HTTPRequest *failed) { registerFailed(failed); });
    // Listed before it starts, so that forget() and the destructor can find it from the first
    // moment on. The list holds guarded pointers and does not own the request.
    m_requests.append(request);
    request->startAsynchronous(m_client.get());
    return true;
}

std::optional<QString> ShortLinkService::refusalOf(const QString &link)
{
    if (link.size() > kMaximumLinkLength)
        return QStringLiteral("长于 %1 个字符（%2 个）").arg(kMaximumLinkLength).arg(link.size());
    // The raw text is tested before QUrl sees it, since QUrl may encode or normalise what it
    // parses. A host name in non-ASCII letters is refused here too.
    if (!std::all_of(link.begin(), link.end(), isUrlCharacter))
        return QStringLiteral("含有空白、控制字符或网址不能有的字符");
    // Strict parsing makes a malformed address invalid, where the tolerant mode would try to
    // repair it.
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) ||
        url.host().isEmpty())
        return QStringLiteral("不是 http 或 https 网址");
    if (!url.userInfo().isEmpty())
        return QStringLiteral("带有用户信息");
    const QList<QUrl> own = ownAddresses();
    const bool ownHost = std::any_of(own.begin(), own.end(), [&url](const QUrl &address) {
        return !address.host().isEmpty() && url.host().compare(address.host(), Qt::CaseInsensitive) == 0 &&
               portAsWritten(url) == portAsWritten(address);
    });
    if (!ownHost)
        return QStringLiteral("不在本应用的服务器上（%1）").arg(url.authority());
    return std::nullopt;
}

std::optional<QString> ShortLinkService::shortURLFromAnswer(const QByteArray &answer, Failure *failure)
{
    // Set in advance for all the early returns below; a refused link alone changes it. It still
    // says NoLink after a success, so the caller must look at the returned link first.
    if (failure)
        *failure = Failure::NoLink;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(answer, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    // A missing "urls", or one that is not an array, becomes an empty array and ends as NoLink.
    const QJsonArray urls = document.object().value(QStringLiteral("urls")).toArray();
    // Each element is logged, but the link is taken from the first one. An element that is not an
    // object logs empty values.
    for (const QJsonValue &entry : urls) {
        const QJsonObject item = entry.toObject();
        devLog(QStringLiteral("result = %1").arg(jsonText(item.value(QStringLiteral("result")))));
        devLog(QStringLiteral("url_long = %1").arg(jsonText(item.value(QStringLiteral("url_long")))));
        devLog(QStringLiteral("url_short = %1").arg(jsonText(item.value(QStringLiteral("url_short")))));
        devLog(QStringLiteral("type = %1").arg(jsonText(item.value(QStringLiteral("type")))));
    }
    if (urls.isEmpty())
        return std::nullopt;
    const QJsonValue shortURL = urls.first().toObject().value(QStringLiteral("url_short"));
    if (!shortURL.isString() || shortURL.toString().isEmpty())
        return std::nullopt;
    if (const std::optional<QString> refusal = refusalOf(shortURL.toString())) {
        if (failure)
            *failure = Failure::UnsafeLink;
        platform::devLogWarning(
            QStringLiteral("短链接被拒绝：%1：%2").arg(*refusal, loggable(shortURL.toString())));
        return std::nullopt;
    }
    return shortURL.toString();
}

void ShortLinkService::registerSucceed(HTTPRequest *request)
{
    devLog(QStringLiteral("registerSucceed"));
    const int status = request->responseStatusCode();
    // Stays as it is when the status is outside 200 to 299, because the body is then not parsed;
    // otherwise the parser overwrites it. A 404 gives ErrorStatus, a 200 with an HTML page gives
    // NoLink.
    Failure failure = Failure::ErrorStatus;
    // An error answer brings no link, whatever its body holds.
    const std::optional<QString> shortURL =
        status >= 200 && status <= 299 ? shortURLFromAnswer(request->responseData(), &failure) : std::nullopt;
    // Done before the report, so that isRequesting(), asked from within the delegate's call,
    // speaks of the other requests only.
    forget(request);
    devLog(QStringLiteral("shortURL = %1").arg(shortURL.value_or(QStringLiteral("(null)"))));
    devLog(QStringLiteral("shareVideoURL = %1").arg(shortURL.value_or(QStringLiteral("(null)"))));
    if (!shortURL && failure != Failure::UnsafeLink) // a refused link has its line already
        platform::devLogWarning(QStringLiteral("没有短链接：%1（状态 %2）").arg(failureText(failure)).arg(status));
    report(shortURL, shortURL ? std::nullopt : std::optional<Failure>(failure));
}

void ShortLinkService::registerFailed(HTTPRequest *request)
{
    devLog(QStringLiteral("registerFailed"));
    // An answer that was too large counts as NoLink rather than NoConnection: the service was
    // reached, but its answer could not be used.
    const Failure failure = request->error() == platform::HTTPError::TimedOut ? Failure::TimedOut
                            : request->error() == platform::HTTPError::TooLarge ? Failure::NoLink
                                                                                 : Failure::NoConnection;
    platform::devLogWarning(QStringLiteral("没有短链接：%1（%2）").arg(failureText(failure), request->errorString()));
    forget(request);
    report(std::nullopt, failure);
}

void ShortLinkService::forget(HTTPRequest *request)
{
    // Takes out this request and, in the same pass, the entries whose request has been destroyed,
    // so the list does not fill up with null pointers.
    m_requests.removeIf([request](const QPointer<HTTPRequest> &held) { return !held || held == request; });
}

void ShortLinkService::report(const std::optional<QString> &shortURL, std::optional<Failure> failure)
{
    // Stored before the call because the delegate reads lastFailure() inside it; a link passes
    // none and so clears the failure before it. The delegate's call is the last step here and in
    // both callers, and no member is touched after it.
    m_lastFailure = failure;
    if (ShortLinkServiceDelegate *delegate = m_delegate.get())
        delegate->shortURLDidArrive(this, shortURL);
}
