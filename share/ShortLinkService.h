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
    // or the answer held no usable link. It replaces the link known so far (shareVideoURL).
    virtual void shortURLDidArrive(ShortLinkService *service, const std::optional<QString> &shortURL) = 0;
};

// Shortens the public page address of a video through the short-link service: a URL-encoded
// form post of "source" (the application key, a setting that is never logged) and "url_long"
// to /2/short_url/shorten.json on the short-link host; the link is urls[0].url_short of the
// JSON answer. Main thread only. Requests still unanswered when the service goes are
// cancelled, so no answer reaches an owner that is gone.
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

    // urls[0].url_short of an answer; none when it is not JSON or has no such element.
    static std::optional<QString> shortURLFromAnswer(const QByteArray &answer);

    void setTimeOutSeconds(double seconds) { m_timeOutSeconds = seconds; }

private:
    void registerSucceed(platform::HTTPRequest *request);
    void registerFailed(platform::HTTPRequest *request);
    void forget(platform::HTTPRequest *request);
    void report(const std::optional<QString> &shortURL);

    platform::GuardedPointer<ShortLinkServiceDelegate> m_delegate;
    std::unique_ptr<platform::HTTPClient> m_client;
    QList<QPointer<platform::HTTPRequest>> m_requests;
    double m_timeOutSeconds = 0;
};
