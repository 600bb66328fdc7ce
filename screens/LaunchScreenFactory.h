#pragma once

#include "app/LaunchScreens.h"

// Makes the launch screens for the application delegate.
class LaunchScreenFactory : public LaunchScreens
{
public:
    MainMenuScreen *makeMainMenu(const QString &layoutName) override;
    platform::ui::Screen *makeIntroduction() override;
    SplashScreen *makeSplash() override;
};
