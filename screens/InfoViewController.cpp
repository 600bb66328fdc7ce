/*
 * Shows a web page as a screen of its own and ties its busy indicator to the page's loading.
 * loadView() builds the controls, viewDidLoad() makes this object the web view's delegate, and
 * reloadWebView() then starts a load whose events come back to the callbacks at the end.
 * Presenting the screen loads nothing by itself: the presenter has to call reloadWebView().
 */
#include "screens/InfoViewController.h"

#include "app/InterfaceSounds.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/BusyIndicator.h"
#include "ui_InfoViewController.h"

#include <QPushButton>

InfoViewController::InfoViewController(SoundEffects &sounds, QWidget *parent) : Screen(parent), m_sounds(sounds)
{
    setObjectName(QStringLiteral("InfoViewController"));
}

void InfoViewController::loadView()
{
    Ui::InfoViewController layout;
    layout.setupUi(this);
    // The layout object only holds pointers and may go out of scope; the widgets it made are
    // children of this screen.
    infoWebView = layout.infoWebView;
    activityIndicator = layout.activityIndicator;
    homeBtn = layout.homeBtn;
    connect(homeBtn, &QPushButton::clicked, this, [this] { homeAction(homeBtn); });
}

void InfoViewController::viewDidLoad()
{
    infoWebView->setDelegate(this);
}

void InfoViewController::reloadWebView()
{
    // infoWebView is null until loadView() has run, and this can be called before the screen was
    // ever shown.
    loadViewIfNeeded();
    infoWebView->loadRequest(QUrl(platform::Settings::instance().webSite()));
}

void InfoViewController::homeAction(QObject *)
{
    InterfaceSounds::playPageSwitch(m_sounds);
    dismissScreen(true);
}

bool InfoViewController::shouldStartLoadWithRequest(platform::ui::WebView *, const QUrl &,
                                                    platform::ui::WebView::NavigationType)
{
    // Accepts each navigation whatever its target or kind, so links in the page open in this same
    // view.
    return true;
}

void InfoViewController::webViewDidStartLoad(platform::ui::WebView *) { activityIndicator->startAnimating(); }

void InfoViewController::webViewDidFinishLoad(platform::ui::WebView *) { activityIndicator->stopAnimating(); }

void InfoViewController::webViewDidFailLoadWithError(platform::ui::WebView *, const QString &error)
{
    // No message for the user; the indicator keeps turning over the empty page.
    platform::devLog(QStringLiteral("about page: %1").arg(error));
}
