#pragma once

#include "app/AppServices.h"
#include "app/LateParts.h"
#include "app/LaunchScreens.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/MailComposeController.h"
#include "platform/ui/Screen.h"

class CheckVersionController;
class InfoViewController;
class QPushButton;
class VersionNoticeAlert;

// The transparent presenter of the feedback mail.
class MailViewController : public platform::ui::Screen
{
    Q_OBJECT
public:
    explicit MailViewController(QWidget *parent = nullptr);

protected:
    void viewDidLoad() override;
};

// The main menu: root of the navigation stack. It starts every greeting, and hands the services
// it was made with to the screens it opens (the theme browser through the flow). The theme
// browser comes with the late parts: the menu makes it once they are loaded, and a start
// pressed before then opens it when they are.
class ViewController : public platform::ui::Screen,
                       public MainMenu,
                       public platform::ui::ImagePickerDelegate,
                       public platform::ui::MailComposeDelegate
{
    Q_OBJECT
public:
    // layoutName: "ViewController_iPhone" or "ViewController_iPad".
    ViewController(const QString &layoutName, const AppServices &services, LateParts &lateParts,
                   QWidget *parent = nullptr);
    ~ViewController() override;

    QString layoutName() const { return m_layoutName; }

    // A child of the menu, unlike the theme and about screens, so it is not deleted by hand.
    MailViewController *mailViewController = nullptr;
    // Created by the first versonCheckBox() and reused by later ones.
    CheckVersionController *checkVersionController = nullptr;
    VersionNoticeAlert *versionNotice = nullptr; // shows the version check's notice
    // Typed as the base class, so users of this header need not know the theme screen's own type.
    platform::ui::Screen *themeViewController = nullptr;
    InfoViewController *infoViewController = nullptr;
    // The buttons are null before loadView(); the layout creates them and the menu owns them as
    // children.
    QPushButton *startBtn = nullptr;
    QPushButton *myDesignBtn = nullptr;
    QPushButton *aboutBtn = nullptr;
    QPushButton *rateBtn = nullptr;
    QPushButton *feedbackBtn = nullptr;

    void startAction(QObject *sender);
    void myDesignAction(QObject *sender);
    void aboutUsAction(QObject *sender);
    void mailAction(QObject *sender);
    void versonCheckBox() override;
    void displayComposerSheet();

    void mailComposeControllerDidFinish(platform::ui::MailComposeController *controller, int result,
                                        const QString &error) override;
    void imagePickerDidFinishPickingMedia(platform::ui::ImagePickerController *picker, const QVariantMap &info) override;
    void imagePickerControllerDidCancel(platform::ui::ImagePickerController *picker) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void makeThemeBrowser();
    void pushThemeBrowser();

    QString m_layoutName;
    AppServices m_services;
    LateParts &m_lateParts;
    bool m_startWaiting = false; // start pressed while the late parts were loading
};
