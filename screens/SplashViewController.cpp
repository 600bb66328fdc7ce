/*
 * Builds the splash from its layout; imageView is null until loadView() has run, so load the view
 * before setting a picture.
 */
#include "screens/SplashViewController.h"

#include "platform/ui/ImageView.h"
#include "ui_SplashViewController.h"

SplashViewController::SplashViewController(QWidget *parent) : Screen(parent)
{
    setObjectName(QStringLiteral("SplashViewController"));
}

void SplashViewController::loadView()
{
    Ui::SplashViewController layout;
    layout.setupUi(this);
    imageView = layout.imageView;
}
