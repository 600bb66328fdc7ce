#include "capture/TakePhotoViewController.h"

#include "app/AppDelegate.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "ui_TakePhotoViewController.h"

#include <QPushButton>

TakePhotoViewController::TakePhotoViewController(QWidget *parent) : Screen(parent)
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

void TakePhotoViewController::viewDidLoad() { appDelegate = AppDelegate::shared(); }

void TakePhotoViewController::backAction(QObject *)
{
    if (appDelegate)
        appDelegate->playBackgroundSoundEffect(platform::Bundle::pathForResource(QStringLiteral("页面切换按钮.mp3")));
    if (navigationController())
        navigationController()->popViewController(true);
}
