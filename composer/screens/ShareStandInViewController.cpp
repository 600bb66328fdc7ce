/*
 * Builds the page from a single snapshot of the composer's finished pictures, taken when the view
 * is loaded, so the count and the picture agree with each other and do not follow later changes.
 * Positions are in the design page's points, and the page object places each child.
 */
#include "composer/screens/ShareStandInViewController.h"

#include "app/Greeting.h"
#include "app/InterfaceSounds.h"
#include "platform/ui/Button.h"
#include "platform/ui/DesignPage.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

#include <QLabel>

ShareStandInViewController::ShareStandInViewController(const AppServices &services, QWidget *parent)
    : Screen(parent), m_services(services)
{
    // The style sheet in loadView() selects this screen by its object name; under another name the
    // dark background would be lost.
    setObjectName(QStringLiteral("ShareStandInViewController"));
}

void ShareStandInViewController::loadView()
{
    const platform::ui::DesignPage page = platform::ui::DesignPage::forCurrentDevice();
    setStyleSheet(QStringLiteral("#ShareStandInViewController { background: #2b1d2e; } QLabel { color: white; }"));
    backBtn = new platform::ui::Button(this);
    backBtn->setObjectName(QStringLiteral("backBtn"));
    backBtn->setImage(QImage(QStringLiteral(":/bundle/btn_back.png")));
    backBtn->setAccessibleName(tr("返回"));
    backBtn->setAccessibleDescription(tr("回到制作页面"));
    page.place(backBtn, QRectF(6, 4, 36, 36));

    const QList<QImage> pictures = m_services.greeting.readyPictures->snapshot();
    countLabel = new QLabel(tr("%1 张画面").arg(pictures.size()), this);
    countLabel->setObjectName(QStringLiteral("countLabel"));
    countLabel->setAlignment(Qt::AlignCenter);
    page.place(countLabel, QRectF(50, 4, 220, 36));

    firstPictureView = new platform::ui::ImageView(this);
    firstPictureView->setObjectName(QStringLiteral("firstPictureView"));
    page.place(firstPictureView, QRectF(40, 60, 240, 360));
    // With no pictures the label reads 0 and the view stays without an image; first() must not be
    // called on an empty list.
    if (!pictures.isEmpty())
        firstPictureView->setImage(pictures.first());

    connect(backBtn, &QPushButton::clicked, this, [this] {
        InterfaceSounds::playPageSwitch(m_services.sounds);
        // Outside a navigation controller the sound plays and nothing is popped.
        if (navigationController())
            navigationController()->popViewController(true);
    });
}
