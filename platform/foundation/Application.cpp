/*
 * Turns one window's visibility and the desktop's activation changes into lifecycle calls on a
 * delegate. eventFilter sends hide, show and minimise events to enterBackground and
 * enterForeground, while launch connects Qt's application state to the active and inactive calls.
 * Both routes share m_inBackground, which pairs each move to the background with one return. The
 * delegate is looked up again for each call, so one that has been destroyed is skipped.
 */
#include "platform/foundation/Application.h"

#include "platform/foundation/Log.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

namespace platform {

Application &Application::shared()
{
    static Application application;
    return application;
}

void Application::setDelegate(QObject *delegate) { m_delegate = delegate; }

ApplicationDelegate *Application::callbacks() const { return dynamic_cast<ApplicationDelegate *>(m_delegate.data()); }

bool Application::launch()
{
    ApplicationDelegate *delegate = callbacks();
    if (!delegate)
        return false;
    const bool result = delegate->didFinishLaunching();
    auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    // The flag keeps a second launch from connecting again, which would double each active and
    // inactive call.
    if (gui && !m_followsApplicationState) {
        m_followsApplicationState = true;
        connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            // While the window is hidden the desktop's signal is ignored; enterForeground reports
            // the activation itself when the window returns.
            if (m_inBackground)
                return;
            if (state == Qt::ApplicationActive)
                becomeActive();
            else if (state == Qt::ApplicationInactive)
                if (ApplicationDelegate *d = callbacks())
                    d->willResignActive();
        });
    }
    // The first activation after launch; a desktop without a window manager may never report one.
    becomeActive();
    return result;
}

void Application::watchWindow(QWindow *window)
{
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (window)
        window->installEventFilter(this);
}

bool Application::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Hide:
            enterBackground();
            break;
        case QEvent::Show:
            // The window's very first Show comes with no background before it, so it must not
            // count as a return.
            if (m_inBackground)
                enterForeground();
            break;
        case QEvent::WindowStateChange:
            // Minimising may be followed by a Hide; the second enterBackground then finds the flag
            // set and returns without repeating the callbacks.
            if (m_window->windowStates().testFlag(Qt::WindowMinimized))
                enterBackground();
            else if (m_inBackground)
                enterForeground();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void Application::enterBackground()
{
    if (m_inBackground)
        return;
    m_inBackground = true;
    if (ApplicationDelegate *delegate = callbacks()) {
        // Resigning comes before the background call, mirroring the return, where the foreground
        // call comes before the active one.
        delegate->willResignActive();
        delegate->didEnterBackground();
    }
}

void Application::enterForeground()
{
    if (!m_inBackground)
        return;
    m_inBackground = false;
    if (ApplicationDelegate *delegate = callbacks())
        delegate->willEnterForeground();
    becomeActive();
}

void Application::becomeActive()
{
    if (ApplicationDelegate *delegate = callbacks())
        delegate->didBecomeActive();
}

void Application::terminate()
{
    if (ApplicationDelegate *delegate = callbacks())
        delegate->willTerminate();
}

bool Application::openURL(const QUrl &url, const QString &sourceApplication)
{
    ApplicationDelegate *delegate = callbacks();
    const bool handled = delegate && delegate->handleOpenURL(url, sourceApplication);
    // The query may carry the messenger's tokens: it stays out of the log.
    devLog(QStringLiteral("opened URL %1 (%2)")
               .arg(url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString(),
                    handled ? QStringLiteral("handled") : QStringLiteral("not handled")));
    return handled;
}

} // namespace platform
