#pragma once

#include "platform/ui/Screen.h"

namespace platform::ui {
class ImageView;
}

// The main menu as the application delegate sees it: the root of the navigation stack,
// which also runs the version check.
class MainMenuScreen : public platform::ui::Screen
{
    Q_OBJECT
public:
    using Screen::Screen;
    virtual void versonCheckBox() = 0;
};

// The holder of the launch picture.
class SplashScreen : public platform::ui::Screen
{
    Q_OBJECT
public:
    using Screen::Screen;
    virtual platform::ui::ImageView *pictureView() = 0;
};

// Makes the screens the launch needs; the screens layer provides it, so that the
// application core does not depend on the screens built on top of it.
class LaunchScreens
{
public:
    virtual ~LaunchScreens() = default;
    virtual MainMenuScreen *makeMainMenu(const QString &layoutName) = 0;
    virtual platform::ui::Screen *makeIntroduction() = 0;
    virtual SplashScreen *makeSplash() = 0;
};
