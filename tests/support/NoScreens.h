/*
 * Implements the two interfaces through which screens are opened, LaunchScreens and GreetingFlow,
 * with overrides that do nothing. A call that should hand back a window, menu or screen returns
 * nullptr, so code run against these classes has to cope with a null result.
 */
#pragma once

#include "app/GreetingFlow.h"
#include "app/LaunchScreens.h"

// For an application delegate that is never launched: no screen is made, and none opens
// another.
class NoScreens : public LaunchScreens
{
public:
    platform::ui::Window *makeWindow(const QSize &) override { return nullptr; }
    MainMenu *makeMainMenu(const QString &, const AppServices &) override { return nullptr; }
    platform::ui::NavigationController *makeNavigationStack(MainMenu *) override { return nullptr; }
    void showIntroduction() override {}
    void showNavigationStack() override {}
    SplashViewController *showSplash(const QString &) override { return nullptr; }
    void fadeSplash() override {}
    void makeKeyAndVisible() override {}
    void showAlert(const QString &, const QString &) override {}
};

// Must keep step with GreetingFlow: override makes the build fail here when a signature changes
// there.
class NoFlow : public GreetingFlow
{
public:
    platform::ui::Screen *makeThemeBrowser(const AppServices &) override { return nullptr; }
    void openFramePicker(platform::ui::Screen &, const AppServices &) override {}
    void openCapture(platform::ui::Screen &, const AppServices &, const QImage &) override {}
    void openComposer(platform::ui::Screen &, const AppServices &) override {}
    void openShare(platform::ui::Screen &, const AppServices &) override {}
};
