/*
 * Loads web pages over HTTP or HTTPS and shows them in a text browser, one page load at a time. A
 * navigation asks the delegate, cancels the load in progress, sends the request and ends in
 * finished, which shows the text, or in fail. Laying out the page makes PageBrowser ask for
 * pictures, which fetchImage gets separately and adds to the document as they arrive. m_reply
 * marks the current load and m_page the current page, so late answers can be told apart. Signals
 * and delegate calls may destroy the view, hence the QPointer checks after them.
 */
#include "platform/ui/WebView.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Style.h"

#include <QBoxLayout>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTextBrowser>

namespace platform::ui {

namespace {
constexpr qint64 kMaxPageBytes = 16 * 1024 * 1024;
constexpr qint64 kMaxImageBytes = 8 * 1024 * 1024;
constexpr int kMaxImages = 32;
constexpr int kMaxRedirects = 10;

bool isWeb(const QUrl &url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QNetworkRequest requestFor(const QUrl &url, int timeoutMs)
{
    QNetworkRequest request(url);
    // With this policy a redirect waits until redirectAllowed is emitted, which lets navigate
    // check each hop first.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    // Limits the time without data moving, not the length of the whole load.
    request.setTransferTimeout(timeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Miravelt WebView"));
    return request;
}

// Aborts a reply that grows past what a page or picture may be.
void capSize(QNetworkReply *reply, qint64 limit)
{
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit](qint64 received, qint64) {
        if (received > limit) {
            // Set before abort, because abort makes the reply emit finished, and the handler reads
            // this property to choose its message.
            reply->setProperty("tooLarge", true);
            reply->abort();
        }
    });
}
} // namespace

// The HTML view; pictures of the page come through the view's network manager.
class PageBrowser : public QTextBrowser
{
public:
    explicit PageBrowser(WebView *owner) : QTextBrowser(owner), m_owner(owner) {}

    QVariant loadResource(int type, const QUrl &name) override
    {
        // Returns nothing for a web picture at first; the layout goes on without it and is redone
        // when fetchImage has added it.
        const QUrl url = document()->baseUrl().resolved(name);
        if (url.scheme() == QLatin1String("data"))
            return QTextBrowser::loadResource(type, url);
        if (type == QTextDocument::ImageResource && isWeb(url))
            m_owner->fetchImage(url);
        return {}; // style sheets are not fetched, and a web page never reads local files
    }

private:
    WebView *m_owner;
};

WebView::WebView(QWidget *parent) : QWidget(parent)
{
    m_network = new QNetworkAccessManager(this);
    m_browser = new PageBrowser(this);
    m_browser->setObjectName(QStringLiteral("webContent"));
    // Keeps the browser from following links itself, so that clicks reach the handler below and
    // pass the delegate.
    m_browser->setOpenLinks(false);
    m_browser->setFrameShape(QFrame::NoFrame);
    m_browser->document()->setDefaultFont(style::font(15));
    m_browser->document()->setDocumentMargin(12);
    m_browser->setStyleSheet(QStringLiteral("QTextBrowser { background: white; color: #1c1c1e; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);

    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) {
        const QUrl target = m_url.resolved(link);
        QUrl here = m_url, there = target;
        here.setFragment({});
        there.setFragment({});
        // A link that differs from the page only in its fragment scrolls without a load: on /a,
        // the link #top becomes /a#top, and without fragments both are /a.
        if (here == there && target.hasFragment()) {
            m_browser->scrollToAnchor(target.fragment());
            return;
        }
        if (!isWeb(target)) {
            devLog(QStringLiteral("WebView: not opening %1").arg(target.toString()));
            return;
        }
        navigate(target, NavigationType::LinkClicked);
    });
}

WebView::~WebView()
{
    m_delegate.reset();
    // Replies go with the manager; nothing may call back into a half-destroyed view.
    if (m_reply)
        m_reply->disconnect(this);
    for (const auto &reply : m_imageReplies)
        if (reply)
            reply->disconnect(this);
}

void WebView::loadRequest(const QUrl &url) { navigate(url, NavigationType::Other); }

void WebView::reload()
{
    if (m_url.isValid())
        navigate(m_url, NavigationType::Reload);
}

// Covers the page itself; pictures may still be arriving when this is false.
bool WebView::isLoading() const { return !m_reply.isNull(); }

void WebView::stopLoading() { cancelCurrent(QStringLiteral("Load cancelled")); }

// At least 1 ms, because a transfer timeout of 0 would switch the limit off: 0.0004 seconds
// becomes 0 and is raised to 1.
void WebView::setTimeout(double seconds) { m_timeoutMs = std::max(1, int(seconds * 1000.0)); }

QString WebView::pageTitle() const { return m_browser->documentTitle(); }

QString WebView::pageText() const { return m_browser->toPlainText(); }

bool WebView::allowed(const QUrl &url, NavigationType type)
{
    WebViewDelegate *delegate = m_delegate.get();
    return !delegate || delegate->shouldStartLoadWithRequest(this, url, type);
}

// Clears m_reply and disconnects before aborting, so the abort does not also run finished and the
// listeners hear of one failure, not two. Does nothing when no page is loading.
void WebView::cancelCurrent(const QString &reason)
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
    fail(reason);
}

void WebView::navigate(const QUrl &url, NavigationType type)
{
    if (!isWeb(url)) {
        devLog(QStringLiteral("WebView: cannot load %1").arg(url.toString()));
        QPointer<WebView> self(this);
        // Even an address that cannot be loaded reports a start before its failure, so listeners
        // see the usual pair. A load already running is left alone.
        emit loadStarted();
        if (self && m_delegate)
            m_delegate->webViewDidStartLoad(this);
        if (self)
            fail(QStringLiteral("Unsupported URL: %1").arg(url.toString()));
        return;
    }
    QPointer<WebView> self(this);
    // Asked before the cancel below, so a refusal by the delegate leaves the current load running.
    if (!allowed(url, type) || !self)
        return;
    cancelCurrent(QStringLiteral("Load cancelled"));
    if (!self)
        return;

    m_url = url;
    QNetworkReply *reply = m_network->get(requestFor(url, m_timeoutMs));
    m_reply = reply;
    capSize(reply, kMaxPageBytes);
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl &next) {
        const QUrl target = reply->url().resolved(next);
        // A redirect from https to http is refused, while http to https may go on.
        const bool downgrade = reply->url().scheme() == QLatin1String("https") && target.scheme() != QLatin1String("https");
        QPointer<WebView> guard(this);
        if (isWeb(target) && !downgrade && allowed(target, NavigationType::Other)) {
            // The delegate may have destroyed the view or started another load while it was asked,
            // so both are checked again before the redirect is let through.
            if (guard && m_reply == reply) {
                m_url = target;
                emit reply->redirectAllowed();
            }
        } else if (guard && m_reply == reply) {
            cancelCurrent(QStringLiteral("Redirect to %1 refused").arg(target.toString()));
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });

    emit loadStarted();
    if (self && m_delegate)
        m_delegate->webViewDidStartLoad(this);
}

void WebView::finished(QNetworkReply *reply)
{
    reply->deleteLater();
    // An answer to a load that is no longer current is dropped.
    if (reply != m_reply)
        return;
    m_reply = nullptr;

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A server's error page is still a page; only a missing answer is a failure.
    const bool answered = reply->error() == QNetworkReply::NoError || (status.isValid() && status.toInt() >= 400);
    if (!answered) {
        QString error = reply->errorString();
        // Checked first, because the size limit also ends in OperationCanceledError. The view's
        // own cancels disconnect beforehand and do not get here, which leaves the timeout for the
        // next case.
        if (reply->property("tooLarge").toBool())
            error = QStringLiteral("The page is too large.");
        else if (reply->error() == QNetworkReply::OperationCanceledError)
            error = QStringLiteral("The request timed out.");
        devLog(QStringLiteral("WebView: load of %1 failed: %2").arg(m_url.toString(), error));
        fail(error);
        return;
    }

    const QByteArray body = reply->readAll();
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString().toLower();
    // After redirects this is the address that answered; relative links and pictures are resolved
    // against it.
    m_url = reply->url();
    // Pictures still under way carry the old number and are ignored when they finish.
    ++m_page;
    for (const auto &image : std::as_const(m_imageReplies))
        if (image)
            image->abort();
    m_imageReplies.clear();
    m_imagesRequested.clear();

    // The charset in the Content-Type header wins over what the HTML declares, and UTF-8 is the
    // fallback. From "text/html; charset=gbk; x=1" the part after "charset=" is cut at the
    // semicolon, leaving "gbk"; an unknown name keeps the earlier choice.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(body);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    const int charset = type.indexOf(QLatin1String("charset="));
    if (charset >= 0) {
        QStringDecoder declared(type.mid(charset + 8).section(QLatin1Char(';'), 0, 0).trimmed().toLatin1().constData());
        if (declared.isValid())
            decoder = std::move(declared);
    }
    const QString text = decoder.decode(body);
    // Must come before the text is set, since loadResource resolves picture names against it.
    m_browser->document()->setBaseUrl(m_url);
    if (type.startsWith(QLatin1String("text/plain")))
        m_browser->setPlainText(text);
    else
        m_browser->setHtml(text);

    QPointer<WebView> self(this);
    emit loadFinished();
    if (self && m_delegate)
        m_delegate->webViewDidFinishLoad(this);
}

// Tells signal listeners first, then the delegate, unless a listener has destroyed the view.
void WebView::fail(const QString &error)
{
    QPointer<WebView> self(this);
    emit loadFailed(error);
    if (self && m_delegate)
        m_delegate->webViewDidFailLoadWithError(this, error);
}

// Shows the given HTML at once, with no start or finish report; a page load in progress is
// reported as cancelled. Without a valid baseUrl, reload has nothing to load afterwards.
void WebView::loadHtml(const QString &html, const QUrl &baseUrl)
{
    cancelCurrent(QStringLiteral("Load cancelled"));
    ++m_page;
    m_url = baseUrl;
    m_imagesRequested.clear();
    m_browser->document()->setBaseUrl(baseUrl);
    m_browser->setHtml(html);
}

void WebView::fetchImage(const QUrl &url)
{
    // Each address is tried once per page, even if it failed, because every new layout may ask for
    // it again. The limit of 32 counts addresses requested, not pictures received.
    if (m_imagesRequested.contains(url) || m_imagesRequested.size() >= kMaxImages)
        return;
    m_imagesRequested.insert(url);
    QNetworkRequest request = requestFor(url, m_timeoutMs);
    // Pictures follow redirects without asking the delegate, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = m_network->get(request);
    capSize(reply, kMaxImageBytes);
    m_imageReplies.append(reply);
    const int page = m_page;
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, page] {
        reply->deleteLater();
        m_imageReplies.removeAll(reply);
        if (page != m_page || reply->error() != QNetworkReply::NoError)
            return;
        QImage image;
        if (!image.loadFromData(reply->readAll()))
            return;
        QTextDocument *document = m_browser->document();
        // Stored under the address the page asked for, even after a redirect, so that the next
        // layout finds it there.
        document->addResource(QTextDocument::ImageResource, url, image);
        document->markContentsDirty(0, document->characterCount()); // lay the page out again with the picture
    });
}

} // namespace platform::ui
