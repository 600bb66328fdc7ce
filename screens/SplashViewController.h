#pragma once

#include "app/LaunchScreens.h"

namespace platform::ui {
class ImageView;
}

// Holds the launch picture that the application lays over the main menu for a moment.
class SplashViewController : public SplashScreen
{
    Q_OBJECT
public:
    explicit SplashViewController(QWidget *parent = nullptr);

    platform::ui::ImageView *imageView = nullptr;
    platform::ui::ImageView *pictureView() override { return imageView; }

protected:
    void loadView() override;
};
