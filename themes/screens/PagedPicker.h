#pragma once

#include "app/AppServices.h"
#include "platform/ui/Screen.h"
#include "themes/screens/SlotTableViewController.h"

class QPushButton;

namespace platform {
struct Notification;
namespace ui {
class BusyIndicator;
class PageIndicator;
} // namespace ui
} // namespace platform

// A picker screen: a title bar with a back button, the items on sideways pages of four (the
// list), page dots that follow the page the list rests on, a hint, and a busy indicator shown
// while the screen is left. The theme browser and the frame picker are made of it; each says
// in its constructor what differs (layouts, names) and in three overrides what its items are
// and what a tap does.
class PagedPicker : public platform::ui::Screen
{
    Q_OBJECT
public:
    ~PagedPicker() override;

    SlotTableViewController *tableViewController = nullptr;
    platform::ui::PageIndicator *pageControl = nullptr;
    platform::ui::BusyIndicator *actIndicator = nullptr;
    QPushButton *backBtn = nullptr;

    void showLoadingView();
    // Without a notification the dots go to page 0.
    void changePageTableViewAction(const platform::Notification *notification);
    void backAction(QObject *sender);

    // The item count and the pages again, from the overrides.
    void updateLocalData();
    void reloadList();

protected:
    struct Chrome
    {
        platform::ui::PageIndicator *pageControl;
        platform::ui::BusyIndicator *actIndicator;
        QPushButton *backBtn;
    };

    PagedPicker(const QString &screenName, SlotTableViewController::Kind listKind, const AppServices &services,
                QWidget *parent);

    // Builds the screen's layout into this screen and hands back its controls.
    virtual Chrome setUpLayout() = 0;
    virtual int itemCount() = 0;
    virtual SlotContent contentOf(int number) = 0;
    // A slot's button was tapped (cell: the page showing it).
    virtual void slotTapped(SlotCell *cell, int number, const QString &title) = 0;
    // After the screen is built, before the items are counted.
    virtual void pickerDidLoad() {}

    void loadView() final;
    void viewDidLoad() final;
    void viewWillAppear(bool animated) override;
    // Shows the busy indicator on the next turn of the event loop: the action goes on at once.
    void requestLoadingView();

    AppServices m_services;

private:
    SlotTableViewController::Kind m_listKind;
};

// The first point of the sideways list below the screen's top: 90 points on the tall phone
// screen (640 x 1136 pixels), 46 otherwise.
int listTopForScreen();
