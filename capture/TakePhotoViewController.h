#pragma once

#include "app/AppServices.h"
#include "platform/ui/Screen.h"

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
    explicit TakePhotoViewController(const AppServices &services, QWidget *parent = nullptr); // layout "TakePhotoViewController"

    platform::ui::ImageView *frameImageView = nullptr; // exists once the screen has been pushed
    QPushButton *backBtn = nullptr;

    void backAction(QObject *sender);

protected:
    void loadView() override;

private:
    AppServices m_services;
};
