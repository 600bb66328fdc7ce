/*
 * Runs the theme browser on top of the shared picker screen, which supplies the list, the page
 * dots and the busy indicator. Each slot is built from a theme's path name plus the state the
 * theme library reports for it. A tap is not handled on the spot: it is posted as a notification
 * that this same screen observes, and the handler either opens the frame picker or asks the
 * library for a download. The library's signals come back the other way, as a list reload or as
 * progress on one visible slot. Theme numbers here count from 0; the log lines for a tap add 1.
 */
#include "themes/ThemeViewController.h"

#include "app/InterfaceSounds.h"
#include "app/ThemeFolders.h"
#include "app/ThemeLibrary.h"
#include "app/Greeting.h"
#include "app/GreetingFlow.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ProgressBar.h"
#include "themes/CardArt.h"
#include "ui_ThemeViewController.h"

namespace {
const SlotTableViewController::Kind kThemeList{QStringLiteral("ThemeTableViewController"), SlotCell::Layout::Book,
                                               QStringLiteral("theme"), QStringLiteral("changePageTableViewNotification")};
} // namespace

ThemeViewController::ThemeViewController(const AppServices &services, QWidget *parent)
    : PagedPicker(QStringLiteral("ThemeViewController"), kThemeList, services, parent)
{
}

PagedPicker::Chrome ThemeViewController::setUpLayout()
{
    // The layout object only holds pointers and may go out of scope; the controls it made belong
    // to this screen.
    Ui::ThemeViewController layout;
    layout.setupUi(this);
    return {layout.pageControl, layout.actIndicator, layout.backBtn};
}

void ThemeViewController::pickerDidLoad()
{
    ThemeLibrary &library = m_services.themes;
    library.initHTTPFileManager();
    // Every status change reads every visible slot again; progress goes to the slot of its theme.
    connect(&library, &ThemeLibrary::slotChanged, this, [this] { reloadList(); });
    connect(&library, &ThemeLibrary::slotProgress, this, &ThemeViewController::showProgress);

    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    // The handlers capture this screen, so they must not outlive it; the base class destructor
    // removes them by observer.
    center.addObserver(this, QStringLiteral("selectedIndexPageNotification"),
                       [this](const platform::Notification &n) { selectedIndexPageAction(n); });
    center.addObserver(this, QStringLiteral("downloadNotification"),
                       [this](const platform::Notification &n) { downloadAction(n); });
}

int ThemeViewController::itemCount() { return int(ThemeLibrary::getThemePathName().size()); }

SlotContent ThemeViewController::contentOf(int themeIndex)
{
    // An index past the end gives an empty name instead of failing.
    const QString thumbnail = ThemeLibrary::getThemePathName().value(themeIndex);
    return {themeIndex, ThemeFolders::themeName(thumbnail), CardArt::bundlePicture(thumbnail),
            m_services.themes.slotState(themeIndex)};
}

void ThemeViewController::showProgress(int themeIndex, double fraction)
{
    // A theme whose page is not on display has no cell, and its progress is dropped.
    if (SlotCell *cell = tableViewController ? tableViewController->visibleCellOf(themeIndex) : nullptr)
        cell->setSlotProgress(cell->slotOf(themeIndex), fraction);
}

void ThemeViewController::slotTapped(SlotCell *cell, int themeIndex, const QString &)
{
    platform::devLogf("nId = %d", themeIndex + 1);
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    // The state is read again at the tap, because a download may have moved on since the cell was
    // drawn.
    switch (m_services.themes.slotState(themeIndex)) {
    case SlotState::Finished:
        center.post(QStringLiteral("selectedIndexPageNotification"), cell,
                    {{QStringLiteral("PageIndex"), QVariantList{themeIndex}}});
        break;
    case SlotState::Downloading:
    case SlotState::Resumable:
    case SlotState::NotDownloaded: {
        // slotOf may answer -1, for which value() gives null; downloadAction reads only the first
        // entry, the theme number.
        QObject *progress = cell->progressView.value(cell->slotOf(themeIndex));
        center.post(QStringLiteral("downloadNotification"), cell,
                    {{QStringLiteral("themeIndex"), QVariantList{themeIndex, QVariant::fromValue(progress)}}});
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

    const QVariantList info = notification.userInfo.value(QStringLiteral("PageIndex"));
    // A notification without the PageIndex entry counts as theme 0.
    const int touchIndex = info.isEmpty() ? 0 : info.first().toInt();
    platform::devLogf("nTouchIndex = %d", touchIndex);
    // Must be set before the frame picker opens: that screen looks up its theme by this number
    // while it loads.
    m_services.greeting.nThemeIndex = touchIndex;

    m_services.flow.openFramePicker(*this, m_services);
}

void ThemeViewController::downloadAction(const platform::Notification &notification)
{
    InterfaceSounds::playPageSwitch(m_services.sounds);
    const QVariantList info = notification.userInfo.value(QStringLiteral("themeIndex"));
    const int themeIndex = info.isEmpty() ? 0 : info.first().toInt();
    platform::devLogf("nIndex = %d", themeIndex);
    // Only a missing network is told to the user here; the other results of the request pass
    // silently.
    if (m_services.themes.download(themeIndex) == ThemeLibrary::Request::NoNetwork)
        platform::ui::AlertView::showAlert(platform::ui::AlertView::defaultTitle(), tr("请在连网状态下操作。"));
}
