/*
 * Declares a screen that is the delegate of its own web view, so the load events arrive at the
 * same object that holds the busy indicator. One instance can serve many presentations, each with
 * a fresh reloadWebView().
 */
#pragma once

#include "platform/ui/Screen.h"
#include "platform/ui/WebView.h"

class QPushButton;
class SoundEffects;

namespace platform::ui {
class BusyIndicator;
}

// The about page: the maker's web site, reloaded every time the page is presented.
class InfoViewController : public platform::ui::Screen, public platform::ui::WebViewDelegate
{
    Q_OBJECT
public:
    explicit InfoViewController(SoundEffects &sounds, QWidget *parent = nullptr);

    // These three are null until loadView() has run; the widgets belong to the screen.
    platform::ui::WebView *infoWebView = nullptr;
    platform::ui::BusyIndicator *activityIndicator = nullptr;
    QPushButton *homeBtn = nullptr;

    void reloadWebView();
    void homeAction(QObject *sender);

    bool shouldStartLoadWithRequest(platform::ui::WebView *, const QUrl &, platform::ui::WebView::NavigationType) override;
    void webViewDidStartLoad(platform::ui::WebView *) override;
    void webViewDidFinishLoad(platform::ui::WebView *) override;
    void webViewDidFailLoadWithError(platform::ui::WebView *, const QString &error) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    // Held by reference, so the sounds must outlive this screen.
    SoundEffects &m_sounds;
};
