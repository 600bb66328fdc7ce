#include "screens/LaunchScreenFactory.h"

#include "screens/AppStartController.h"
#include "screens/SplashViewController.h"
#include "screens/ViewController.h"

MainMenuScreen *LaunchScreenFactory::makeMainMenu(const QString &layoutName) { return new ViewController(layoutName); }

platform::ui::Screen *LaunchScreenFactory::makeIntroduction() { return new AppStartController(); }

SplashScreen *LaunchScreenFactory::makeSplash() { return new SplashViewController(); }
