#pragma once

#include "app/AppServices.h"
#include "platform/ui/Screen.h"

class QLabel;

namespace platform::ui {
class Button;
class ImageView;
} // namespace platform::ui

// Stands where the share screen will be: shows how many final pictures the composer handed
// on and the first of them, and goes back to the composer.
class ShareStandInViewController : public platform::ui::Screen
{
    Q_OBJECT
public:
    explicit ShareStandInViewController(const AppServices &services, QWidget *parent = nullptr);

    QLabel *countLabel = nullptr;
    platform::ui::ImageView *firstPictureView = nullptr;
    platform::ui::Button *backBtn = nullptr;

protected:
    void loadView() override;

private:
    AppServices m_services;
};
