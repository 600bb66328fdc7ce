#pragma once

#include "platform/foundation/GuardedPointer.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace platform {
class HTTPClient;
class HTTPRequest;
} // namespace platform

class ShortLinkService;

class ShortLinkServiceDelegate : public platform::Guarded
{
public:
    // Every answer, in the order they arrive: the short link, or none when the request failed
    // or the answer held no usable link (service->lastFailure() then says why). It replaces
    // the link known so far (shareVideoURL).
    virtual void shortURLDidArrive(ShortLinkService *service, const std::optional<QString> &shortURL) = 0;
};

// Shortens the public page address of a video through the short-link service: a URL-encoded
// form post of "source" (the application key, a setting that is never logged) and "url_long"
// to /2/short_url/shorten.json on the short-link host; the link is urls[0].url_short of the
// JSON answer. Main thread only. Requests still unanswered when the service goes are
// cancelled, so no answer reaches an owner that is gone.
//
// The link goes into messages to other people, so only a plain web address of the maker's own
// is taken (see refusalOf()); anything else counts as no link, with one line in the log.
class ShortLinkService : public QObject
{
    Q_OBJECT
public:
    explicit ShortLinkService(QObject *parent = nullptr);
    ~ShortLinkService() override;

    void setDelegate(ShortLinkServiceDelegate *delegate) { m_delegate = delegate; }

    // The long URL: the maker's site, "/v_show/" and the video name.
    static QString videoPageURL(const QString &finalVideoName);
    static QString shortenEndpoint();

    // Sends the request and returns at once; false (log "finalVideoName == nil") when there is
    // no name, and then nothing is sent.
    bool makeShortURL(const QString &finalVideoName);
    bool isRequesting() const;

    // Why an answer brought no short link.
    enum class Failure {
        NoConnection, // the service could not be reached, or the connection broke
        TimedOut,     // no whole answer within the time-out
        ErrorStatus,  // the service answered with an error status
        NoLink,       // the answer holds no link: not JSON (an HTML page, say), no urls element
        UnsafeLink,   // the link is refused (refusalOf())
    };
    // Why the answer reported last brought no link; none after a link, and before any answer.
    std::optional<Failure> lastFailure() const { return m_lastFailure; }

    // urls[0].url_short of an answer, when it is a link that may be sent on; otherwise none,
    // and failure (when given) says whether there was no link or one that is refused.
    static std::optional<QString> shortURLFromAnswer(const QByteArray &answer, Failure *failure = nullptr);

    // Links longer than this are refused.
    static constexpr qsizetype kMaximumLinkLength = 2048;
    // Why a link may not be sent on (for the log), or none when it may: it must be an http or
    // https URL of at most kMaximumLinkLength characters, all of them printable ASCII that a
    // URL may hold (so no space, control character or markup), without user information, on
    // the host and port of the maker's server, its web site or the short-link service as
    // configured (a port is compared as written, the scheme's own port counting as none, so
    // that an https link of an http host is taken).
    static std::optional<QString> refusalOf(const QString &link);

    // A request not answered in full within this long fails, however steadily bytes come.
    static constexpr double kTimeOutSeconds = 15;
    void setTimeOutSeconds(double seconds) { m_timeOutSeconds = seconds; }

private:
    void registerSucceed(platform::HTTPRequest *request);
    void registerFailed(platform::HTTPRequest *request);
    void forget(platform::HTTPRequest *request);
    void report(const std::optional<QString> &shortURL, std::optional<Failure> failure);

    platform::GuardedPointer<ShortLinkServiceDelegate> m_delegate;
    std::unique_ptr<platform::HTTPClient> m_client;
    QList<QPointer<platform::HTTPRequest>> m_requests;
    double m_timeOutSeconds = kTimeOutSeconds;
    std::optional<Failure> m_lastFailure;
};
