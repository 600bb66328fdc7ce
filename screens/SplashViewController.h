#pragma once

#include "platform/ui/Screen.h"

namespace platform::ui {
class ImageView;
}

// Holds the launch picture that the application lays over the main menu for a moment.
class SplashViewController : public platform::ui::Screen
{
    Q_OBJECT
public:
    explicit SplashViewController(QWidget *parent = nullptr); // layout "SplashViewController"

    platform::ui::ImageView *imageView = nullptr;

protected:
    void loadView() override;
};
