#pragma once

#include "platform/ui/PagedListView.h"

#include <QList>
#include <QStringList>

class AppDelegate;
class QLabel;

namespace platform::ui {
class BusyIndicator;
class Button;
class ImageView;
class ProgressBar;
} // namespace platform::ui

// One page of the theme browser: four theme slots, each with its thumbnail button, name and
// the badges of its slot state.
class CustomBookCell : public platform::ui::PagedListCell
{
    Q_OBJECT
public:
    explicit CustomBookCell(QWidget *parent = nullptr); // made from the layout "CustomBookCell"

    qint32 nCurPage = 0;
    qint32 nCardIndex = 0;

    platform::ui::ImageView *bgFrameImage1 = nullptr, *bgFrameImage2 = nullptr, *bgFrameImage3 = nullptr,
                            *bgFrameImage4 = nullptr;
    platform::ui::Button *tmpBtn1 = nullptr, *tmpBtn2 = nullptr, *tmpBtn3 = nullptr, *tmpBtn4 = nullptr;
    platform::ui::ImageView *titleBannerImage1 = nullptr, *titleBannerImage2 = nullptr, *titleBannerImage3 = nullptr,
                            *titleBannerImage4 = nullptr;
    QLabel *labelText1 = nullptr, *labelText2 = nullptr, *labelText3 = nullptr, *labelText4 = nullptr;
    platform::ui::ImageView *refreshImage1 = nullptr, *refreshImage2 = nullptr, *refreshImage3 = nullptr,
                            *refreshImage4 = nullptr;
    platform::ui::ProgressBar *progressView1 = nullptr, *progressView2 = nullptr, *progressView3 = nullptr,
                              *progressView4 = nullptr;
    platform::ui::ImageView *downloadImage1 = nullptr, *downloadImage2 = nullptr, *downloadImage3 = nullptr,
                            *downloadImage4 = nullptr;
    platform::ui::BusyIndicator *activityIndicator1 = nullptr, *activityIndicator2 = nullptr,
                                *activityIndicator3 = nullptr, *activityIndicator4 = nullptr;

    QStringList itemsArray; // thumbnail names of this page's themes, at most four

    // The views of one kind in slot order, built on the first layout.
    QList<platform::ui::ImageView *> bgFrameImage;
    QList<platform::ui::Button *> tmpBtn;
    QList<platform::ui::ImageView *> titleBannerImage;
    QList<QLabel *> labelText;
    QList<platform::ui::ImageView *> refreshImage;
    QList<platform::ui::ProgressBar *> progressView;
    QList<platform::ui::ImageView *> downloadImage;
    QList<platform::ui::BusyIndicator *> activityIndicator;

    AppDelegate *appDelegate = nullptr;

    void changeCurPage(qint32 page) { nCurPage = page; }
    void initButtonAction(qint32 count);
    void layoutSubviews() override;
    void doThemeAction(platform::ui::Button *sender);
    void downloadAThemeAction(qint32 themeIndex);
    void downloadATheme(qint32 themeIndex);
    void sendIndexMsg(qint32 themeIndex);

private:
    void buildSlotLists();
    bool m_slotListsBuilt = false;
};
