#pragma once

#include "platform/ui/Screen.h"

class AppDelegate;
class QPushButton;

namespace platform::ui {
class ImageView;
}

// The capture screen. For now it shows the chosen frame's still picture over the whole
// screen, with a way back to the frame picker.
class TakePhotoViewController : public platform::ui::Screen
{
    Q_OBJECT
public:
    explicit TakePhotoViewController(QWidget *parent = nullptr); // layout "TakePhotoViewController"

    AppDelegate *appDelegate = nullptr;
    platform::ui::ImageView *frameImageView = nullptr; // exists once the screen has been pushed
    QPushButton *backBtn = nullptr;

    void backAction(QObject *sender);

protected:
    void loadView() override;
    void viewDidLoad() override;
};
