#include "themes/screens/ThemeViewController.h"

#include "app/InterfaceSounds.h"
#include "app/PickerNotifications.h"
#include "app/ThemeFolders.h"
#include "app/ThemeLibrary.h"
#include "app/Greeting.h"
#include "app/GreetingFlow.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/DesignPage.h"
#include "platform/ui/ProgressBar.h"
#include "ui_ThemeViewController.h"

namespace {
const SlotTableViewController::Kind kThemeList{QStringLiteral("ThemeTableViewController"), SlotCell::Layout::Book,
                                               QStringLiteral("theme"), PickerNotifications::changePageTableView()};
} // namespace

ThemeViewController::ThemeViewController(const AppServices &services, QWidget *parent)
    : PagedPicker(QStringLiteral("ThemeViewController"), kThemeList, services, parent)
{
}

PagedPicker::Chrome ThemeViewController::setUpLayout()
{
    Ui::ThemeViewController layout;
    layout.setupUi(this);
    setStyleSheet(
        platform::Bundle::styleSheetForScale(styleSheet(), platform::ui::DesignPage::forCurrentDevice().pixelsPerPoint()));
    return {layout.pageControl, layout.actIndicator, layout.backBtn};
}

void ThemeViewController::pickerDidLoad()
{
    ThemeLibrary &library = m_services.themes;
    library.initHTTPFileManager();
    // Every status change reads every visible slot again; progress goes to the slot of its theme.
    connect(&library, &ThemeLibrary::slotChanged, this, [this] { reloadList(); });
    connect(&library, &ThemeLibrary::slotProgress, this, &ThemeViewController::showProgress);

    PickerNotifications::observe(this, PickerNotifications::selectedIndexPage(),
                                 [this](const platform::Notification &n) { selectedIndexPageAction(n); });
    PickerNotifications::observe(this, PickerNotifications::download(),
                                 [this](const platform::Notification &n) { downloadAction(n); });
}

int ThemeViewController::itemCount() { return int(ThemeLibrary::getThemePathName().size()); }

SlotContent ThemeViewController::contentOf(int themeIndex)
{
    const QString thumbnail = ThemeLibrary::getThemePathName().value(themeIndex);
    return {themeIndex, ThemeFolders::themeName(thumbnail), platform::Bundle::picture(thumbnail),
            m_services.themes.slotState(themeIndex)};
}

void ThemeViewController::showProgress(int themeIndex, double fraction)
{
    if (SlotCell *cell = tableViewController ? tableViewController->visibleCellOf(themeIndex) : nullptr)
        cell->setSlotProgress(cell->slotOf(themeIndex), fraction);
}

void ThemeViewController::slotTapped(SlotCell *cell, int themeIndex, const QString &)
{
    platform::devLogf("nId = %d", themeIndex + 1);
    switch (m_services.themes.slotState(themeIndex)) {
    case SlotState::Finished:
        PickerNotifications::post(PickerNotifications::selectedIndexPage(), cell, themeIndex);
        break;
    case SlotState::Downloading:
    case SlotState::Resumable:
    case SlotState::NotDownloaded: {
        QObject *progress = cell->progressView.value(cell->slotOf(themeIndex));
        PickerNotifications::post(PickerNotifications::download(), cell, themeIndex, progress);
        break;
    }
    case SlotState::Other:
        break;
    }
}

void ThemeViewController::selectedIndexPageAction(const platform::Notification &notification)
{
    platform::devLog(QStringLiteral("selectedIndexPageAction"));
    InterfaceSounds::playPageSwitch(m_services.sounds);
    requestLoadingView();

    const int touchIndex = PickerNotifications::choiceOf(PickerNotifications::selectedIndexPage(), notification).index;
    platform::devLogf("nTouchIndex = %d", touchIndex);
    m_services.greeting.nThemeIndex = touchIndex;

    m_services.flow.openFramePicker(*this, m_services);
}

void ThemeViewController::downloadAction(const platform::Notification &notification)
{
    InterfaceSounds::playPageSwitch(m_services.sounds);
    const int themeIndex = PickerNotifications::choiceOf(PickerNotifications::download(), notification).index;
    platform::devLogf("nIndex = %d", themeIndex);
    if (m_services.themes.download(themeIndex) == ThemeLibrary::Request::NoNetwork)
        platform::ui::AlertView::showAlert(platform::ui::AlertView::defaultTitle(), tr("请在连网状态下操作。"));
}
