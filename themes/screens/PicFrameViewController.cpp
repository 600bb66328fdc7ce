#include "themes/screens/PicFrameViewController.h"

#include "app/Greeting.h"
#include "app/GreetingFlow.h"
#include "app/InterfaceSounds.h"
#include "app/PickerNotifications.h"
#include "app/ThemeLibrary.h"
#include "platform/foundation/DeviceFacts.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NoticePanel.h"
#include "platform/ui/Style.h"
#include "themes/FrameFiles.h"
#include "themes/FramePictures.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/DesignPage.h"
#include "ui_PicFrameViewController.h"

#include <QFileInfo>

#include <algorithm>

namespace {
const SlotTableViewController::Kind kFrameList{QStringLiteral("FrameTableViewController"), SlotCell::Layout::Frame,
                                               QStringLiteral("frame"), PickerNotifications::changePageFrameTableView()};

// The pixels a point takes where the capture screen and the composer draw the frame: on the
// design page, at its scale.
double framePixelsPerPoint()
{
    return platform::ui::DesignPage::forCurrentDevice().pixelsPerPoint();
}
} // namespace

PicFrameViewController::PicFrameViewController(const AppServices &services, QWidget *parent)
    : PagedPicker(QStringLiteral("PicFrameViewController"), kFrameList, services, parent)
{
}

PagedPicker::Chrome PicFrameViewController::setUpLayout()
{
    Ui::PicFrameViewController layout;
    layout.setupUi(this);
    setStyleSheet(platform::Bundle::styleSheetForScale(styleSheet(), framePixelsPerPoint()));
    return {layout.pageControl, layout.actIndicator, layout.backBtn};
}

void PicFrameViewController::pickerDidLoad()
{
    PickerNotifications::observe(this, PickerNotifications::selectedFrameIndex(),
                                 [this](const platform::Notification &n) { selectedFrameIndexAction(n); });

    const QString themeName = ThemeLibrary::themeName(m_services.greeting.nThemeIndex);
    platform::devLog(themeName);
    curFrameDict = themeName.isEmpty() ? ThemeFolders::FolderMap()
                                       : ThemeFolders::listSubfolders(themeName, QStringLiteral("相框"));
    m_frameNames = curFrameDict.keys();
    std::sort(m_frameNames.begin(), m_frameNames.end());
    if (m_frameNames.isEmpty())
        showNoFramesNotice();
}

void PicFrameViewController::showNoFramesNotice()
{
    m_noFramesNotice = new platform::ui::NoticePanel(this);
    m_noFramesNotice->setObjectName(QStringLiteral("noFramesNotice"));
    m_noFramesNotice->setNotice(tr("这个主题里还没有相框"),
                                tr("主题可能还没有下载。请连上网络，重新打开 Miravelt，再在主题页点这个主题下载它。"));
    // In the middle of where the first page's slots would be, clear of the title bar and the hint.
    const QSize screen = platform::DeviceFacts::current().screenPoints();
    const int top = listTopForScreen();
    m_noFramesNotice->showIn(QRect(0, top, screen.width(), screen.height() - 2 * top),
                             platform::ui::style::interfaceScale());
    m_noFramesNotice->raise();
}

QStringList PicFrameViewController::frameNames() const { return m_frameNames; }

int PicFrameViewController::itemCount() { return int(m_frameNames.size()); }

SlotContent PicFrameViewController::contentOf(int frameNumber)
{
    const QString name = m_frameNames.value(frameNumber);
    platform::devLog(name);
    QImage thumbnail;
    for (const QString &path : curFrameDict.value(name)) {
        platform::devLog(path);
        platform::devLog(QFileInfo(path).fileName());
        if (FrameFiles::isFrameThumbnail(path)) {
            thumbnail = QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            break;
        }
    }
    return {frameNumber, name, thumbnail, std::nullopt};
}

void PicFrameViewController::slotTapped(SlotCell *cell, int frameNumber, const QString &frameName)
{
    platform::devLog(QStringLiteral("%1/ %2").arg(frameNumber % 4).arg(frameName));
    PickerNotifications::post(PickerNotifications::selectedFrameIndex(), cell, frameNumber, frameName);
}

void PicFrameViewController::loadFramePictures(const QStringList &files)
{
    platform::PictureList &pictures = *m_services.greeting.framePictures;
    pictures.removeAll();
    fTotalProgress = float(files.size());
    if (files.isEmpty())
        return;
    const double pixelsPerPoint = framePixelsPerPoint();
    for (qsizetype i = 0; i < files.size(); ++i) {
        fCurProgress = float(i + 1);
        platform::devLogf("progress = %f / %f", double(fCurProgress), double(fTotalProgress));
        platform::devLogf("total = %f", double(fCurProgress / fTotalProgress));
        const QString &path = files.at(i);
        platform::devLog(path);
        if (!FrameFiles::isSequencePicture(path))
            continue;
        const QImage picture = FramePictures::read(path, pixelsPerPoint);
        if (picture.isNull()) {
            // A picture that does not decode would leave a hole in every later step.
            platform::devLog(QStringLiteral("cannot read frame picture %1").arg(path));
            continue;
        }
        pictures.append(picture);
    }
}

void PicFrameViewController::selectedFrameIndexAction(const platform::Notification &notification)
{
    platform::devLog(QStringLiteral("selectedFrameIndexAction"));
    InterfaceSounds::playPageSwitch(m_services.sounds);
    requestLoadingView();

    const PickerNotifications::Choice choice =
        PickerNotifications::choiceOf(PickerNotifications::selectedFrameIndex(), notification);
    const int frameNumber = choice.index;
    const QString frameName = choice.title;
    m_services.greeting.nPicFrameIndex = frameNumber;

    const QStringList files = curFrameDict.value(frameName);
    const std::optional<QString> still = FrameFiles::stillPicture(files);
    loadFramePictures(files);

    m_services.flow.openCapture(*this, m_services, still ? FramePictures::read(*still, framePixelsPerPoint()) : QImage());
}
