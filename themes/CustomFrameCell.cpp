/*
 * Shows one page of up to four frames and reports the tapped one by number and name.
 * layoutSubviews walks itemsDict in key order and gives each entry the next slot; goToCardAction
 * later reads the name back from that slot's label. The page number and the map therefore have to
 * be set before layout, and the labels have to be filled before a tap can report a useful name.
 */
#include "themes/CustomFrameCell.h"
#include "themes/SlotButtons.h"

#include "app/AppDelegate.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "themes/CardArt.h"
#include "themes/FrameFiles.h"
#include "ui_CustomFrameCell.h"

#include <QFileInfo>
#include <QLabel>

CustomFrameCell::CustomFrameCell(QWidget *parent) : PagedListCell(parent)
{
    // A temporary holder: the widgets are children of the cell and stay alive when it goes out of
    // scope.
    Ui::CustomFrameCell layout;
    layout.setupUi(this);
    bgFrameImage1 = layout.bgFrameImage1;
    bgFrameImage2 = layout.bgFrameImage2;
    bgFrameImage3 = layout.bgFrameImage3;
    bgFrameImage4 = layout.bgFrameImage4;
    tmpBtn1 = layout.tmpBtn1;
    tmpBtn2 = layout.tmpBtn2;
    tmpBtn3 = layout.tmpBtn3;
    tmpBtn4 = layout.tmpBtn4;
    titleBannerImage1 = layout.titleBannerImage1;
    titleBannerImage2 = layout.titleBannerImage2;
    titleBannerImage3 = layout.titleBannerImage3;
    titleBannerImage4 = layout.titleBannerImage4;
    labelText1 = layout.labelText1;
    labelText2 = layout.labelText2;
    labelText3 = layout.labelText3;
    labelText4 = layout.labelText4;

    const QImage card = CardArt::bundlePicture(QStringLiteral("slot_background.png"));
    for (platform::ui::ImageView *view : {bgFrameImage1, bgFrameImage2, bgFrameImage3, bgFrameImage4})
        view->setImage(card);
    for (platform::ui::ImageView *view : {titleBannerImage1, titleBannerImage2, titleBannerImage3, titleBannerImage4})
        view->setImage(CardArt::bannerPicture());
    // Pictures and labels let the mouse through, so a tap on the name or banner is not swallowed
    // before it can reach the button.
    for (QWidget *view : std::initializer_list<QWidget *>{bgFrameImage1, bgFrameImage2, bgFrameImage3, bgFrameImage4,
                                                          titleBannerImage1, titleBannerImage2, titleBannerImage3,
                                                          titleBannerImage4, labelText1, labelText2, labelText3,
                                                          labelText4})
        view->setAttribute(Qt::WA_TransparentForMouseEvents, true);

    appDelegate = AppDelegate::shared();
    platform::devLog(QStringLiteral("initWithCoder"));
}

// The count is only stored and logged; all four buttons are wired regardless of it.
void CustomFrameCell::initButtonAction(qint32 count)
{
    nItemTotals = count;
    platform::devLogf("nItemTotals = %d", nItemTotals);
    wireSlotButtons({tmpBtn1, tmpBtn2, tmpBtn3, tmpBtn4}, this, [this](platform::ui::Button *button) { goToCardAction(button); });
}

// Index k has to mean the same slot in all four lists, as layoutSubviews and goToCardAction rely
// on it.
void CustomFrameCell::buildSlotLists()
{
    bgFrameImage = {bgFrameImage1, bgFrameImage2, bgFrameImage3, bgFrameImage4};
    tmpBtn = {tmpBtn1, tmpBtn2, tmpBtn3, tmpBtn4};
    titleBannerImage = {titleBannerImage1, titleBannerImage2, titleBannerImage3, titleBannerImage4};
    labelText = {labelText1, labelText2, labelText3, labelText4};
    m_slotListsBuilt = true;
}

void CustomFrameCell::layoutSubviews()
{
    if (!m_slotListsBuilt)
        buildSlotLists();
    for (int k = 0; k < 4; ++k)
        for (QWidget *view : std::initializer_list<QWidget *>{bgFrameImage[k], tmpBtn[k], titleBannerImage[k], labelText[k]})
            view->show();

    // Declared outside the loop because the hiding loop at the end carries on from the first slot
    // left unfilled.
    int k = 0;
    // QMap iterates in ascending key order, the same order in which the list controller sorts the
    // names before cutting pages. Slot k of page p is therefore name 4 * p + k of the sorted list.
    // Entries beyond the fourth are not shown.
    for (auto it = itemsDict.cbegin(); it != itemsDict.cend() && k < 4; ++it, ++k) {
        const QString &name = it.key();
        platform::devLog(name);
        labelText[k]->setText(name);
        const QString number = QString::number(4 * nCurPage + k);
        tmpBtn[k]->setObjectName(QStringLiteral("frameSlot") + number);
        labelText[k]->setObjectName(QStringLiteral("frameName") + number);
        for (const QString &path : it.value()) {
            platform::devLog(path);
            platform::devLog(QFileInfo(path).fileName());
            if (FrameFiles::isFrameThumbnail(path)) {
                // Premultiplied ARGB is the format QPainter blends fastest. The first thumbnail
                // found wins, and the remaining files are not looked at.
                tmpBtn[k]->setImage(QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied));
                break;
            }
        }
    }

    // With two frames in the map, slots 2 and 3 are hidden; an empty map hides all four.
    for (; k < 4; ++k)
        for (QWidget *view : std::initializer_list<QWidget *>{bgFrameImage[k], tmpBtn[k], titleBannerImage[k], labelText[k]})
            view->hide();
}

// The tag is used both in the frame number and as an index into labelText, so it has to lie
// between 0 and 3. On page 2, tag 1 gives frame 9.
void CustomFrameCell::goToCardAction(platform::ui::Button *sender)
{
    if (!m_slotListsBuilt)
        buildSlotLists();
    const int tag = sender->tag();
    nCardIndex = 4 * nCurPage + tag;
    // The label holds the map key unchanged, so the name sent is the key of the frame's files.
    const QString name = labelText[tag]->text();
    platform::devLog(QStringLiteral("%1/ %2").arg(tag).arg(name));
    platform::devLogf("nCardIndex = %d", nCardIndex);
    sendIndexMsg(nCardIndex, name);
}

// The order of the two entries is part of the message: first the frame number, then the name.
void CustomFrameCell::sendIndexMsg(qint32 frameNumber, const QString &titleKey)
{
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("selectedFrameIndexNotification"), this,
                                                       {{QStringLiteral("frameInfo"), QVariantList{frameNumber, titleKey}}});
}
