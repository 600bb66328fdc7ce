#pragma once

#include "themes/screens/PagedPicker.h"

namespace platform {
struct Notification;
}

// The theme browser: the six themes on sideways pages with the badges of their download state.
// A tap on a finished theme opens its frame picker; a tap on any other asks the theme library
// to download it. The main menu makes it once and pushes it again on every visit.
class ThemeViewController : public PagedPicker
{
    Q_OBJECT
public:
    explicit ThemeViewController(const AppServices &services, QWidget *parent = nullptr); // layout "ThemeViewController"

    SlotTableViewController *themeTableViewController() const { return tableViewController; }

    // Handlers of the slot notifications (PageIndex: [theme index]; themeIndex: [theme index, progress bar]).
    void selectedIndexPageAction(const platform::Notification &notification);
    void downloadAction(const platform::Notification &notification);

protected:
    Chrome setUpLayout() override;
    int itemCount() override;
    SlotContent contentOf(int themeIndex) override;
    void slotTapped(SlotCell *cell, int themeIndex, const QString &title) override;
    void pickerDidLoad() override;

private:
    void showProgress(int themeIndex, double fraction);
};
