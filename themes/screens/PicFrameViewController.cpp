/*
 * Shows the frames of the chosen theme and loads the tapped one for the capture screen. On loading
 * it maps frame names to their files and sorts the names; a frame's number is its position in that
 * sorted list. A tap travels as a notification to selectedFrameIndexAction, which reads the
 * pictures on a pool thread and returns to the main thread in framePicturesLoaded. Only there are
 * the greeting's pictures replaced and the capture screen opened. One flag, set and cleared on the
 * main thread, keeps a second load from starting meanwhile.
 */
#include "themes/screens/PicFrameViewController.h"

#include "app/Greeting.h"
#include "app/GreetingFlow.h"
#include "app/InterfaceSounds.h"
#include "app/PickerNotifications.h"
#include "app/ThemeLibrary.h"
#include "platform/foundation/DeviceFacts.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainQueue.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NoticePanel.h"
#include "platform/ui/Style.h"
#include "themes/FrameFiles.h"
#include "themes/FramePictures.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/DesignPage.h"
#include "ui_PicFrameViewController.h"

#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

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
    // Comes after setupUi because it rewrites the style sheet that the layout has just set.
    setStyleSheet(platform::Bundle::styleSheetForScale(styleSheet(), framePixelsPerPoint()));
    return {layout.pageControl, layout.actIndicator, layout.backBtn};
}

void PicFrameViewController::pickerDidLoad()
{
    PickerNotifications::observe(this, PickerNotifications::selectedFrameIndex(),
                                 [this](const platform::Notification &n) { selectedFrameIndexAction(n); });

    const QString themeName = ThemeLibrary::themeName(m_services.greeting.nThemeIndex);
    platform::devLog(themeName);
    // An unknown theme gives an empty map, which leads to the notice below just as a theme without
    // frame folders does.
    curFrameDict = themeName.isEmpty() ? ThemeFolders::FolderMap()
                                       : ThemeFolders::listSubfolders(themeName, QStringLiteral("相框"));
    m_frameNames = curFrameDict.keys();
    // Plain string order, not numeric: "10" comes before "2".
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
    // Leaves the same gap above and below: with a top of 90 on a screen 568 points high, the
    // notice gets 568 - 180 = 388 points.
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
    // Takes the first file that counts as a thumbnail and stops there, even if it does not decode;
    // with no such file the image stays null.
    for (const QString &path : curFrameDict.value(name)) {
        platform::devLog(path);
        platform::devLog(QFileInfo(path).fileName());
        if (FrameFiles::isFrameThumbnail(path)) {
            thumbnail = QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            break;
        }
    }
    // Frames have no download state, so the cell is given none and leaves its badges alone.
    return {frameNumber, name, thumbnail, std::nullopt};
}

// The number counts through all pages, so the remainder by 4 in the log is the slot on its page:
// frame 6 is slot 2.
void PicFrameViewController::slotTapped(SlotCell *cell, int frameNumber, const QString &frameName)
{
    platform::devLog(QStringLiteral("%1/ %2").arg(frameNumber % 4).arg(frameName));
    PickerNotifications::post(PickerNotifications::selectedFrameIndex(), cell, frameNumber, frameName);
}

// Static and free of widgets, so that it can run on a pool thread while the picker changes or goes
// away. Everything it needs comes in as arguments and the result goes back by value.
PicFrameViewController::LoadedFrame PicFrameViewController::loadFramePictures(const QStringList &files,
                                                                             const std::optional<QString> &still,
                                                                             double pixelsPerPoint)
{
    LoadedFrame loaded;
    const float total = float(files.size());
    // The progress lines count each file, including those skipped below: the third of 12 files
    // logs 3 / 12 and 0.25.
    for (qsizetype i = 0; i < files.size(); ++i) {
        const float current = float(i + 1);
        platform::devLogf("progress = %f / %f", double(current), double(total));
        platform::devLogf("total = %f", double(current / total));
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
        loaded.pictures.append(picture);
    }
    // Without a still the image stays null and is handed on that way.
    if (still)
        loaded.still = FramePictures::read(*still, pixelsPerPoint);
    return loaded;
}

void PicFrameViewController::selectedFrameIndexAction(const platform::Notification &notification)
{
    platform::devLog(QStringLiteral("selectedFrameIndexAction"));
    // Checked before anything is written, so the frame number in the greeting stays that of the
    // frame being loaded.
    if (m_loadingFrame) {
        // One frame at a time: the first tap's frame opens.
        platform::devLog(QStringLiteral("a frame is loading already"));
        return;
    }
    InterfaceSounds::playPageSwitch(m_services.sounds);
    requestLoadingView();

    const PickerNotifications::Choice choice =
        PickerNotifications::choiceOf(PickerNotifications::selectedFrameIndex(), notification);
    const int frameNumber = choice.index;
    const QString frameName = choice.title;
    m_services.greeting.nPicFrameIndex = frameNumber;

    const QStringList files = curFrameDict.value(frameName);
    const std::optional<QString> still = FrameFiles::stillPicture(files);
    // The progress fields do not move file by file: the current count stays 0 during the load and
    // jumps to the total in framePicturesLoaded.
    fTotalProgress = float(files.size());
    fCurProgress = 0.0f;
    // A frame is a dozen large pictures: they are read and scaled on a pool thread, and the
    // capture screen opens once they are all there. The loading indicator shows meanwhile.
    m_loadingFrame = true;
    // Becomes null when the picker is destroyed. The pool thread only carries it along and must
    // not look through it, since the picker can be deleted on the main thread at any moment.
    const QPointer<PicFrameViewController> self(this);
    // Worked out here so that the pool thread gets a plain number and need not ask for the
    // device's design page.
    const double pixelsPerPoint = framePixelsPerPoint();
    QThreadPool::globalInstance()->start([self, files, still, pixelsPerPoint] {
        LoadedFrame loaded = loadFramePictures(files, still, pixelsPerPoint);
        // The guard is read on the main thread only: the picker may go meanwhile.
        platform::MainQueue::async([self, loaded = std::move(loaded)] {
            if (self)
                self->framePicturesLoaded(loaded);
        });
    });
}

void PicFrameViewController::framePicturesLoaded(const LoadedFrame &loaded)
{
    // Cleared before the early return below; otherwise a picker that stays alive would ignore each
    // later tap.
    m_loadingFrame = false;
    fCurProgress = fTotalProgress;
    // Left (back to the themes) while the pictures were read: nothing more to open.
    platform::ui::NavigationController *navigation = navigationController();
    // Being in a stack is not enough: another screen may lie on top of this one. In both cases the
    // greeting keeps its earlier pictures.
    if (!navigation || navigation->topViewController() != this)
        return;
    platform::PictureList &pictures = *m_services.greeting.framePictures;
    // The list is emptied first so that no picture of an earlier frame stays in the sequence, and
    // it must be filled before the capture screen opens.
    pictures.removeAll();
    for (const QImage &picture : loaded.pictures)
        pictures.append(picture);
    m_services.flow.openCapture(*this, m_services, loaded.still);
}
