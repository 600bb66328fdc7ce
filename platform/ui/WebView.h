#pragma once

#include "platform/foundation/GuardedPointer.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QWidget>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform::ui {

class WebView;
class PageBrowser;

enum class WebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

class WebViewDelegate : public Guarded
{
public:
    using NavigationType = WebViewNavigationType;
    // Asked before every page load, redirects included; false keeps the current page.
    virtual bool shouldStartLoadWithRequest(WebView *, const QUrl &, NavigationType) { return true; }
    virtual void webViewDidStartLoad(WebView *) {}
    virtual void webViewDidFinishLoad(WebView *) {}
    virtual void webViewDidFailLoadWithError(WebView *, const QString &) {}
};

// Shows a web page fetched over HTTP(S) by the view's own network manager. Every started
// load ends in exactly one finish or fail callback: a page the server answered (also with
// an error status, which shows its error page) finishes; no answer, a time-out (no data for
// timeout() seconds, 60 by default) or a newer load/stopLoading() fails. Links that are
// clicked load in the view. Pictures of the page are fetched after it shows.
class WebView : public QWidget
{
    Q_OBJECT
public:
    using NavigationType = WebViewNavigationType;

    explicit WebView(QWidget *parent = nullptr);
    ~WebView() override;

    void loadRequest(const QUrl &url);
    void reload();
    void stopLoading();
    void loadHtml(const QString &html, const QUrl &baseUrl = {});

    bool isLoading() const;
    QUrl url() const { return m_url; } // the page shown or being loaded
    QString pageTitle() const;
    QString pageText() const;          // the shown page as plain text

    void setTimeout(double seconds);
    double timeout() const { return m_timeoutMs / 1000.0; }

    void setDelegate(WebViewDelegate *delegate) { m_delegate = delegate; }
    WebViewDelegate *delegate() const { return m_delegate.get(); }

signals:
    void loadStarted();
    void loadFinished();
    void loadFailed(const QString &error);

private:
    friend class PageBrowser;
    void navigate(const QUrl &url, NavigationType type);
    void finished(QNetworkReply *reply);
    void fail(const QString &error);
    void cancelCurrent(const QString &reason);
    bool allowed(const QUrl &url, NavigationType type);
    void fetchImage(const QUrl &url);

    QNetworkAccessManager *m_network = nullptr;
    PageBrowser *m_browser = nullptr;
    QPointer<QNetworkReply> m_reply;
    QUrl m_url;
    int m_timeoutMs = 60000;
    QSet<QUrl> m_imagesRequested;
    QList<QPointer<QNetworkReply>> m_imageReplies;
    int m_page = 0; // counts shown pages, so a late picture never lands on the next page
    GuardedPointer<WebViewDelegate> m_delegate;
};

} // namespace platform::ui
