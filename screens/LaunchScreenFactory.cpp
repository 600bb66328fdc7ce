/*
 * Creates the launch's screens, puts them into the window and lays the splash picture over the
 * main menu. Calls depend on earlier ones: the window and the navigation stack come before either
 * is shown, and showSplash needs both window and menu. The screens are held in QPointers, which
 * become null once the object is deleted.
 */
#include "screens/LaunchScreenFactory.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/FadeAnimation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "screens/AppStartController.h"
#include "screens/SplashViewController.h"
#include "screens/ViewController.h"

#include <QImage>

platform::ui::Window *LaunchScreenFactory::makeWindow(const QSize &screenPoints)
{
    m_window = new platform::ui::Window(screenPoints);
    return m_window;
}

MainMenu *LaunchScreenFactory::makeMainMenu(const QString &layoutName, const AppServices &services)
{
    m_menu = new ViewController(layoutName, services, m_lateParts);
    return m_menu;
}

platform::ui::NavigationController *LaunchScreenFactory::makeNavigationStack(MainMenu *root)
{
    // MainMenu is cast across to Screen at run time; a root that is not a Screen would arrive here
    // as null.
    m_navigation = new platform::ui::NavigationController(dynamic_cast<platform::ui::Screen *>(root));
    m_navigation->setNavigationBarHidden(true);
    return m_navigation;
}

void LaunchScreenFactory::showIntroduction()
{
    // The callback gets copies of the pointers as they are now, so the navigation stack must
    // already exist; one made later would not be seen and the window would stay on the
    // introduction.
    QPointer<platform::ui::Window> window = m_window;
    QPointer<platform::ui::NavigationController> navigation = m_navigation;
    m_window->setRootViewController(new AppStartController([window, navigation] {
        if (window && navigation)
            window->setRootViewController(navigation);
    }));
}

void LaunchScreenFactory::showNavigationStack() { m_window->setRootViewController(m_navigation); }

SplashViewController *LaunchScreenFactory::showSplash(const QString &pictureName)
{
    m_splash = new SplashViewController();
    // imageView is null until the view is loaded, so this has to come before the picture is set.
    m_splash->loadViewIfNeeded();
    const QString picture = platform::Bundle::pathForPicture(pictureName);
    if (!picture.isEmpty())
        m_splash->imageView->setImage(QImage(picture));

    // Laid on the main menu's view, not on the window: under the introduction it fades unseen.
    // It has the main screen's bounds, whatever size the menu has at this moment.
    m_menu->loadViewIfNeeded();
    // setParent() hides a widget, hence the show() below; raise() then puts the splash above the
    // menu's other children.
    m_splash->setParent(m_menu);
    m_splash->setGeometry(QRect(QPoint(0, 0), m_window->size()));
    m_splash->show();
    m_splash->raise();
    return m_splash;
}

void LaunchScreenFactory::fadeSplash()
{
    if (!m_splash)
        return;
    m_menu->setProperty("exclusiveTouch", true);
    platform::ui::FadeAnimation::setOpacity(m_splash, 1.0);
    // The menu owns the splash and may delete it before the fade ends; this guarded copy is then
    // null and the callback does nothing.
    QPointer<SplashViewController> splash = m_splash;
    platform::ui::FadeAnimation::animate(m_splash, 0.0, 1.0, QString(), [splash](const QString &, bool) {
        // A fully transparent view takes no touches; it stays in the view tree.
        if (splash)
            splash->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    });
}

void LaunchScreenFactory::makeKeyAndVisible() { m_window->makeKeyAndVisible(); }

void LaunchScreenFactory::showAlert(const QString &title, const QString &message)
{
    platform::ui::AlertView::showAlert(title, message);
}
