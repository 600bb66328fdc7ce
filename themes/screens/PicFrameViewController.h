#pragma once

#include "app/ThemeFolders.h"
#include "themes/screens/PagedPicker.h"

#include <QImage>
#include <QList>
#include <QStringList>

#include <optional>

namespace platform {
struct Notification;
namespace ui {
class NoticePanel;
}
} // namespace platform

// The frame picker: the frames of the chosen theme (Greeting::nThemeIndex) on sideways pages. A
// tap loads the frame's picture sequence into the greeting and opens the capture screen.
// The theme browser makes a new one for every visit.
class PicFrameViewController : public PagedPicker
{
    Q_OBJECT
public:
    explicit PicFrameViewController(const AppServices &services, QWidget *parent = nullptr); // layout "PicFrameViewController"

    SlotTableViewController *frameTableViewController() const { return tableViewController; }

    float fCurProgress = 0.0f;   // files examined so far by the picture loader
    float fTotalProgress = 0.0f; // files handed to it
    ThemeFolders::FolderMap curFrameDict;

    // The frame names in page order: the map has none of its own, so they are sorted, which
    // keeps pages and slots the same on every run.
    QStringList frameNames() const;

    // A frame's pictures as the greeting keeps them: its sequence in listing order (pictures
    // that do not decode left out) and the still the capture screen shows first. Reads files:
    // any thread but the main one.
    struct LoadedFrame
    {
        QList<QImage> pictures;
        QImage still;
    };
    static LoadedFrame loadFramePictures(const QStringList &files, const std::optional<QString> &still,
                                         double pixelsPerPoint);
    // Handler of selectedFrameIndexNotification (frameInfo: [frame number, frame name]): the
    // frame's pictures are loaded off the main thread, then the capture screen opens (unless
    // the picker has been left meanwhile). Taps while a frame loads are ignored.
    void selectedFrameIndexAction(const platform::Notification &notification);

protected:
    Chrome setUpLayout() override;
    void pickerDidLoad() override;
    int itemCount() override;
    SlotContent contentOf(int frameNumber) override;
    void slotTapped(SlotCell *cell, int frameNumber, const QString &frameName) override;

private:
    // A theme without frames (its archive never came: the first start was without the
    // server) would show an empty page; the notice says why and what to do.
    void showNoFramesNotice();
    // Main thread: the pictures of the frame tapped last are read.
    void framePicturesLoaded(const LoadedFrame &loaded);

    QStringList m_frameNames;
    platform::ui::NoticePanel *m_noFramesNotice = nullptr;
    bool m_loadingFrame = false;
};
