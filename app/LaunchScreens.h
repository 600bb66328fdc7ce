#pragma once

#include <QSize>
#include <QString>

struct AppServices;

namespace platform::ui {
class NavigationController;
class Window;
} // namespace platform::ui

// The main menu as the application delegate sees it: the root of the navigation stack, which
// also runs the version check.
class MainMenu
{
public:
    virtual ~MainMenu() = default;
    virtual void versonCheckBox() = 0;
};

// The holder of the launch picture; only the screens layer looks inside.
class SplashViewController;

// Makes and shows what the launch puts on screen. The screens layer provides it, so that the
// application core sequences the launch without depending on the screens above it (nor on
// the widget library). Each call is one step of the launch.
class LaunchScreens
{
public:
    virtual ~LaunchScreens() = default;

    // The application's only window, sized to the main screen (in points).
    virtual platform::ui::Window *makeWindow(const QSize &screenPoints) = 0;
    // The main menu from its layout ("ViewController_iPhone" or "ViewController_iPad"); the
    // services go on to every screen it opens.
    virtual MainMenu *makeMainMenu(const QString &layoutName, const AppServices &services) = 0;
    // The navigation stack rooted at the main menu, its bar hidden.
    virtual platform::ui::NavigationController *makeNavigationStack(MainMenu *root) = 0;
    // The window's root: the first-launch introduction (it hands the window over to the
    // navigation stack when the user leaves it) or the navigation stack at once.
    virtual void showIntroduction() = 0;
    virtual void showNavigationStack() = 0;
    // The launch picture (a resource of the bundle) laid over the main menu's view, at the main
    // screen's size; its fade, later.
    virtual SplashViewController *showSplash(const QString &pictureName) = 0;
    virtual void fadeSplash() = 0;
    virtual void makeKeyAndVisible() = 0;
    // An alert of the core with the button "确定".
    virtual void showAlert(const QString &title, const QString &message) = 0;
};
