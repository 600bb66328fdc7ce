#pragma once

#include "platform/ui/PagedListView.h"

#include <QList>
#include <QMap>
#include <QStringList>

class AppDelegate;
class QLabel;

namespace platform::ui {
class Button;
class ImageView;
} // namespace platform::ui

// One page of the frame picker: four frame slots with the frame's thumbnail and name.
class CustomFrameCell : public platform::ui::PagedListCell
{
    Q_OBJECT
public:
    explicit CustomFrameCell(QWidget *parent = nullptr); // made from the layout "CustomFrameCell"

    qint32 nCurPage = 0;
    qint32 nCardIndex = 0;

    platform::ui::ImageView *bgFrameImage1 = nullptr, *bgFrameImage2 = nullptr, *bgFrameImage3 = nullptr,
                            *bgFrameImage4 = nullptr;
    platform::ui::Button *tmpBtn1 = nullptr, *tmpBtn2 = nullptr, *tmpBtn3 = nullptr, *tmpBtn4 = nullptr;
    platform::ui::ImageView *titleBannerImage1 = nullptr, *titleBannerImage2 = nullptr, *titleBannerImage3 = nullptr,
                            *titleBannerImage4 = nullptr;
    QLabel *labelText1 = nullptr, *labelText2 = nullptr, *labelText3 = nullptr, *labelText4 = nullptr;

    // The page's frames: frame name -> frame file list; slots follow the map's key order.
    QMap<QString, QStringList> itemsDict;

    QList<platform::ui::ImageView *> bgFrameImage;
    QList<platform::ui::Button *> tmpBtn;
    QList<platform::ui::ImageView *> titleBannerImage;
    QList<QLabel *> labelText;

    AppDelegate *appDelegate = nullptr;
    qint32 nItemTotals = 0;

    void changeCurPage(qint32 page) { nCurPage = page; }
    void initButtonAction(qint32 count);
    void layoutSubviews() override;
    void goToCardAction(platform::ui::Button *sender);
    void sendIndexMsg(qint32 frameNumber, const QString &titleKey);

private:
    void buildSlotLists();
    bool m_slotListsBuilt = false;
};
