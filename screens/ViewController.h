#pragma once

#include "app/LaunchScreens.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/MailComposeController.h"

class AppDelegate;
class CheckVersionController;
class InfoViewController;
class QPushButton;

// The transparent presenter of the feedback mail.
class MailViewController : public platform::ui::Screen
{
    Q_OBJECT
public:
    explicit MailViewController(QWidget *parent = nullptr);

protected:
    void viewDidLoad() override;
};

// The main menu: root of the navigation stack.
class ViewController : public MainMenuScreen,
                       public platform::ui::ImagePickerDelegate,
                       public platform::ui::MailComposeDelegate
{
    Q_OBJECT
public:
    // layoutName: "ViewController_iPhone" or "ViewController_iPad".
    explicit ViewController(const QString &layoutName, QWidget *parent = nullptr);
    ~ViewController() override;

    QString layoutName() const { return m_layoutName; }

    AppDelegate *appDelegate = nullptr;
    MailViewController *mailViewController = nullptr;
    CheckVersionController *checkVersionController = nullptr;
    platform::ui::Screen *themeViewController = nullptr;
    InfoViewController *infoViewController = nullptr;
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
    QString m_layoutName;
};
