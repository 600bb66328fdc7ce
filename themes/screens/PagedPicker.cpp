/*
 * Carries what the picker screens share: building the controls, placing the list, counting pages
 * and leaving again. Loading has a fixed order: loadView takes the controls from the subclass,
 * then viewDidLoad makes the list, lets the subclass prepare its items and only then counts them.
 * The list asks for contents and reports taps through callbacks that end in the subclass's
 * overrides.
 */
#include "themes/screens/PagedPicker.h"

#include "app/InterfaceSounds.h"
#include "app/PickerNotifications.h"
#include "platform/foundation/DeviceFacts.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageIndicator.h"

#include <QPushButton>

int listTopForScreen()
{
    return platform::DeviceFacts::current().screenModePixels() == QSize(640, 1136) ? 90 : 46;
}

PagedPicker::PagedPicker(const QString &screenName, SlotTableViewController::Kind listKind, const AppServices &services,
                         QWidget *parent)
    : Screen(parent), m_services(services), m_listKind(std::move(listKind))
{
    setObjectName(screenName);
}

PagedPicker::~PagedPicker()
{
    // A picker that is gone hears nothing more.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void PagedPicker::loadView()
{
    const Chrome chrome = setUpLayout();
    pageControl = chrome.pageControl;
    actIndicator = chrome.actIndicator;
    backBtn = chrome.backBtn;
    connect(backBtn, &QPushButton::clicked, this, [this] { backAction(backBtn); });
}

void PagedPicker::viewDidLoad()
{
    PickerNotifications::observe(this, m_listKind.pageNotification,
                                 [this](const platform::Notification &n) { changePageTableViewAction(&n); });

    // The callbacks reach virtual functions, which works because the list is made on loading and
    // not in the constructor, when the subclass part would not exist yet.
    tableViewController = new SlotTableViewController(
        m_listKind, [this](int number) { return contentOf(number); },
        [this](SlotCell *cell, int number, const QString &title) { slotTapped(cell, number, title); }, this);
    tableViewController->loadViewIfNeeded();
    const QSize screen = platform::DeviceFacts::current().screenPoints();
    tableViewController->setGeometry(0, listTopForScreen(), screen.width(), screen.height());
    tableViewController->show();
    // The page dots and the busy indicator stay above the list; neither takes touches.
    pageControl->raise();
    actIndicator->raise();

    // Has to come before the count: the frame picker collects its frame names in this hook, and
    // counting earlier would find none.
    pickerDidLoad();
    updateLocalData();
    changePageTableViewAction(nullptr);
}

void PagedPicker::updateLocalData()
{
    const int count = itemCount();
    tableViewController->updateLocalData(count);
    // Rounds up to whole pages of four: 6 items give 1 + 1 = 2 pages, 8 give 2, and 0 give 0.
    pageControl->setNumberOfPages(count / 4 + (count % 4 ? 1 : 0));
}

void PagedPicker::reloadList()
{
    if (tableViewController && tableViewController->tableView)
        tableViewController->tableView->reloadData();
}

void PagedPicker::viewWillAppear(bool)
{
    // Leaving the screen starts the indicator, so it is stopped here for a screen that is shown
    // again.
    actIndicator->stopAnimating();
    actIndicator->hide();
}

void PagedPicker::showLoadingView()
{
    actIndicator->raise();
    actIndicator->show();
    actIndicator->startAnimating();
}

void PagedPicker::requestLoadingView()
{
    // Queued, so the caller's remaining work runs first and the indicator appears once control is
    // back in the event loop.
    platform::MainQueue::async(this, [this] { showLoadingView(); });
}

void PagedPicker::changePageTableViewAction(const platform::Notification *notification)
{
    const int page = notification ? PickerNotifications::choiceOf(m_listKind.pageNotification, *notification).index : 0;
    platform::devLogf("nPage = %d", page);
    pageControl->setCurrentPage(page);
}

void PagedPicker::backAction(QObject *)
{
    InterfaceSounds::playPageSwitch(m_services.sounds);
    requestLoadingView();
    // The screen may stand outside a navigation stack, and then there is nothing to pop.
    if (navigationController())
        navigationController()->popViewController(true);
}
