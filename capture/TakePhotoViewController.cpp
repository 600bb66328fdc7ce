/*
 * Builds the screen from its layout, keeps pointers to the frame view and the back button, and
 * answers a click on that button with the page sound and a pop.
 */
#include "capture/TakePhotoViewController.h"

#include "app/InterfaceSounds.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "ui_TakePhotoViewController.h"

#include <QPushButton>

TakePhotoViewController::TakePhotoViewController(const AppServices &services, QWidget *parent)
    : Screen(parent), m_services(services)
{
    setObjectName(QStringLiteral("TakePhotoViewController"));
}

void TakePhotoViewController::loadView()
{
    Ui::TakePhotoViewController layout;
    layout.setupUi(this);
    frameImageView = layout.frameImageView;
    backBtn = layout.backBtn;
    connect(backBtn, &QPushButton::clicked, this, [this] { backAction(backBtn); });
}

void TakePhotoViewController::backAction(QObject *)
{
    InterfaceSounds::playPageSwitch(m_services.sounds);
    // A screen outside a navigation stack has no controller and nothing to pop.
    if (navigationController())
        navigationController()->popViewController(true);
}
