#pragma once

#include "app/LateParts.h"
#include "app/LaunchScreens.h"

#include <QPointer>

class ViewController;

namespace platform::ui {
class Screen;
}

// Makes and shows the launch's screens for the application delegate: the window, the main
// menu, the navigation stack, the introduction, the splash picture and the core's alerts.
class LaunchScreenFactory : public LaunchScreens
{
public:
    // The main menu makes the greeting's first screen from the late parts.
    explicit LaunchScreenFactory(LateParts &lateParts) : m_lateParts(lateParts) {}

    platform::ui::Window *makeWindow(const QSize &screenPoints) override;
    MainMenu *makeMainMenu(const QString &layoutName, const AppServices &services) override;
    platform::ui::NavigationController *makeNavigationStack(MainMenu *root) override;
    void showIntroduction() override;
    void showNavigationStack() override;
    SplashViewController *showSplash(const QString &pictureName) override;
    void fadeSplash() override;
    void makeKeyAndVisible() override;
    void showAlert(const QString &title, const QString &message) override;

private:
    LateParts &m_lateParts;
    QPointer<platform::ui::Window> m_window;
    QPointer<ViewController> m_menu;
    QPointer<platform::ui::NavigationController> m_navigation;
    QPointer<SplashViewController> m_splash;
};
