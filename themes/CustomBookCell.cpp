/*
 * Shows one page of four theme cards and turns a tap on a card into a notification. The
 * constructor takes the views from the layout, layoutSubviews fills them from itemsArray and
 * nCurPage, and doThemeAction works out the tapped theme from the same nCurPage plus the button's
 * tag. It then posts either a selection or a download request, depending on the theme's stored
 * status. The page number and the items therefore have to be set before a layout pass, and the
 * page number has to stay in step with what is shown. Views of one kind sit in parallel lists,
 * where the index is the slot.
 */
#include "themes/CustomBookCell.h"
#include "themes/SlotButtons.h"

#include "app/AppDelegate.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressBar.h"
#include "store/MGZStoreManager.h"
#include "themes/CardArt.h"
#include "themes/ThemeSlots.h"
#include "ui_CustomBookCell.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

namespace {

// A dark rounded square behind a slot's spinner, so the white spokes read on any thumbnail.
// It shows and hides with the spinner.
class SpinnerBackdrop : public QWidget
{
public:
    // The backdrop is a sibling of the spinner, not its child, because a child would be painted
    // over the spokes. It belongs to the spinner's parent, which deletes it.
    explicit SpinnerBackdrop(QWidget *spinner) : QWidget(spinner->parentWidget()), m_spinner(spinner)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        // Eight pixels are added on every side, so a 20 x 20 spinner gets a 36 x 36 square. The
        // geometry is read once, so the spinner has to be in its final place by now; later moves
        // are not followed.
        const QRect around = spinner->geometry().adjusted(-8, -8, 8, 8);
        setGeometry(around);
        stackUnder(spinner);
        // isHidden() is asked because isVisible() is false for any child whose parent is not on
        // screen yet, which is the case during construction.
        setVisible(!spinner->isHidden());
        spinner->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Following the events rather than a call keeps the square in step with whoever shows or
        // hides the spinner, layoutSubviews included.
        if (watched == m_spinner && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
            setVisible(event->type() == QEvent::Show);
        // Returning false passes the event on, so the spinner still handles its own show and hide.
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // An alpha of 120 out of 255 is a little under half opaque, so the thumbnail stays visible
        // through the square.
        p.setBrush(QColor(0, 0, 0, 120));
        p.drawRoundedRect(QRectF(rect()), 12, 12);
    }

private:
    QWidget *m_spinner;
};

} // namespace

CustomBookCell::CustomBookCell(QWidget *parent) : PagedListCell(parent)
{
    // The layout object is only needed here: the widgets it creates are children of this cell and
    // outlive it, so the copied pointers stay valid after the constructor ends.
    Ui::CustomBookCell layout;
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
    refreshImage1 = layout.refreshImage1;
    refreshImage2 = layout.refreshImage2;
    refreshImage3 = layout.refreshImage3;
    refreshImage4 = layout.refreshImage4;
    progressView1 = layout.progressView1;
    progressView2 = layout.progressView2;
    progressView3 = layout.progressView3;
    progressView4 = layout.progressView4;
    downloadImage1 = layout.downloadImage1;
    downloadImage2 = layout.downloadImage2;
    downloadImage3 = layout.downloadImage3;
    downloadImage4 = layout.downloadImage4;
    activityIndicator1 = layout.activityIndicator1;
    activityIndicator2 = layout.activityIndicator2;
    activityIndicator3 = layout.activityIndicator3;
    activityIndicator4 = layout.activityIndicator4;

    // The fixed pictures of the card; the layout cannot name pictures for these views.
    const QImage card = CardArt::bundlePicture(QStringLiteral("slot_background.png"));
    const QImage resume = CardArt::bundlePicture(QStringLiteral("badge_resume.png"));
    const QImage download = CardArt::bundlePicture(QStringLiteral("badge_download.png"));
    for (platform::ui::ImageView *view : {bgFrameImage1, bgFrameImage2, bgFrameImage3, bgFrameImage4})
        view->setImage(card);
    for (platform::ui::ImageView *view : {titleBannerImage1, titleBannerImage2, titleBannerImage3, titleBannerImage4})
        view->setImage(CardArt::bannerPicture());
    for (platform::ui::ImageView *view : {refreshImage1, refreshImage2, refreshImage3, refreshImage4})
        view->setImage(resume);
    for (platform::ui::ImageView *view : {downloadImage1, downloadImage2, downloadImage3, downloadImage4})
        view->setImage(download);
    // Only the thumbnail button takes the tap; the badges lying on it let it through.
    for (QWidget *view : std::initializer_list<QWidget *>{
             bgFrameImage1, bgFrameImage2, bgFrameImage3, bgFrameImage4, titleBannerImage1, titleBannerImage2,
             titleBannerImage3, titleBannerImage4, labelText1, labelText2, labelText3, labelText4, refreshImage1,
             refreshImage2, refreshImage3, refreshImage4, progressView1, progressView2, progressView3, progressView4,
             downloadImage1, downloadImage2, downloadImage3, downloadImage4})
        view->setAttribute(Qt::WA_TransparentForMouseEvents, true);

    // This has to come after setupUi(), since each backdrop reads its spinner's geometry and
    // parent. No pointer is kept because the parent owns the backdrop.
    for (platform::ui::BusyIndicator *spinner : {activityIndicator1, activityIndicator2, activityIndicator3, activityIndicator4})
        new SpinnerBackdrop(spinner);
    for (platform::ui::ProgressBar *bar : {progressView1, progressView2, progressView3, progressView4}) {
        bar->setTrackColor(QColor(0, 0, 0, 110));
        bar->setProgressColor(QColor(0xFF, 0xD1, 0x66));
    }

    // The pointer may be null; layoutSubviews and doThemeAction both test it before use.
    appDelegate = AppDelegate::shared();
    platform::devLog(QStringLiteral("initWithCoder"));
}

// The count is ignored: all four buttons are wired however many themes the page has, and
// layoutSubviews hides the buttons of empty slots.
void CustomBookCell::initButtonAction(qint32)
{
    wireSlotButtons({tmpBtn1, tmpBtn2, tmpBtn3, tmpBtn4}, this, [this](platform::ui::Button *button) { doThemeAction(button); });
}

// The order inside the braces is what makes index k mean the same slot in every list, so a new
// kind of view has to be listed from slot 1 to slot 4 as well.
void CustomBookCell::buildSlotLists()
{
    bgFrameImage = {bgFrameImage1, bgFrameImage2, bgFrameImage3, bgFrameImage4};
    tmpBtn = {tmpBtn1, tmpBtn2, tmpBtn3, tmpBtn4};
    titleBannerImage = {titleBannerImage1, titleBannerImage2, titleBannerImage3, titleBannerImage4};
    labelText = {labelText1, labelText2, labelText3, labelText4};
    refreshImage = {refreshImage1, refreshImage2, refreshImage3, refreshImage4};
    progressView = {progressView1, progressView2, progressView3, progressView4};
    downloadImage = {downloadImage1, downloadImage2, downloadImage3, downloadImage4};
    activityIndicator = {activityIndicator1, activityIndicator2, activityIndicator3, activityIndicator4};
    m_slotListsBuilt = true;
}

// Works in three passes: show and reset all four slots, fill those that have a theme, hide the
// rest. Nothing is carried over from an earlier pass except the names and pictures in slots that
// end up hidden.
void CustomBookCell::layoutSubviews()
{
    if (!m_slotListsBuilt)
        buildSlotLists();

    // Showing everything first undoes the hiding done by an earlier pass. Without it, a cell that
    // once held two themes would keep its last two slots hidden when it is given four.
    for (int k = 0; k < 4; ++k) {
        for (QWidget *view : std::initializer_list<QWidget *>{bgFrameImage[k], tmpBtn[k], titleBannerImage[k],
                                                              labelText[k], refreshImage[k], progressView[k],
                                                              downloadImage[k], activityIndicator[k]})
            view->show();
        progressView[k]->setProgress(0.0);
    }

    // The cap protects the lists, which have exactly four entries: six items give 4, two give 2,
    // none gives 0. The explicit type is needed because size() is a qsizetype and the literal is
    // an int.
    const int count = int(std::min<qsizetype>(itemsArray.size(), 4));
    for (int k = 0; k < count; ++k) {
        const QString &entry = itemsArray[k];
        // Theme numbers run on across pages from zero: on page 2, slot 1 is theme 4 * 2 + 1 = 9.
        const int themeIndex = 4 * nCurPage + k;
        platform::devLogf("nIndex = %d", themeIndex);
        platform::devLog(entry);

        tmpBtn[k]->setImage(CardArt::bundlePicture(entry));
        labelText[k]->setText(ThemeFolders::themeName(entry));
        // Names by theme, so a script can reach a slot whichever cell shows it.
        const QString number = QString::number(themeIndex);
        tmpBtn[k]->setObjectName(QStringLiteral("themeSlot") + number);
        labelText[k]->setObjectName(QStringLiteral("themeName") + number);
        progressView[k]->setObjectName(QStringLiteral("themeProgress") + number);
        refreshImage[k]->setObjectName(QStringLiteral("themeResumeBadge") + number);
        downloadImage[k]->setObjectName(QStringLiteral("themeDownloadBadge") + number);
        activityIndicator[k]->setObjectName(QStringLiteral("themeActivity") + number);

        // Without the application object there is no state to ask for, so the slot counts as
        // finished and shows a bare thumbnail with no badge.
        const SlotState state = appDelegate ? ThemeSlots::slotState(*appDelegate, themeIndex) : SlotState::Finished;
        // Sets all four badges of slot k at once, so that no case can leave one over from the
        // first pass. The arguments are, in order, progress bar, resume badge, download badge and
        // spinner.
        auto badges = [&](bool progress, bool resume, bool download, bool spinning) {
            progressView[k]->setVisible(progress);
            refreshImage[k]->setVisible(resume);
            downloadImage[k]->setVisible(download);
            if (spinning) {
                // Showing and hiding the spinner also moves its backdrop, through the event
                // filter, so the backdrop needs no handling here.
                activityIndicator[k]->show();
                activityIndicator[k]->startAnimating();
            } else {
                activityIndicator[k]->stopAnimating();
                activityIndicator[k]->hide();
            }
        };
        switch (state) {
        case SlotState::Finished:
            badges(false, false, false, false);
            break;
        case SlotState::Downloading:
            badges(true, false, false, true);
            break;
        case SlotState::Resumable:
            badges(false, true, false, false);
            break;
        case SlotState::NotDownloaded:
            badges(false, false, true, false);
            break;
        case SlotState::Other:
            break; // left as step 2 set them
        }
    }

    // With three themes only slot 3 is hidden; with an empty itemsArray all four are.
    for (int k = count; k < 4; ++k)
        for (QWidget *view : std::initializer_list<QWidget *>{bgFrameImage[k], tmpBtn[k], titleBannerImage[k],
                                                              labelText[k], refreshImage[k], progressView[k],
                                                              downloadImage[k], activityIndicator[k]})
            view->hide();
}

// The status is looked up afresh at the tap instead of being read from the badges, which show the
// state at the last layout. A status equal to none of the three flags posts nothing.
void CustomBookCell::doThemeAction(platform::ui::Button *sender)
{
    const int themeIndex = 4 * nCurPage + sender->tag();
    // The store counts themes from one while the slots count from zero: page 1, tag 2 gives index
    // 6 and id 7.
    const int themeId = themeIndex + 1;
    platform::devLogf("nId = %d", themeId);
    if (!appDelegate)
        return;
    const std::optional<QString> status =
        MGZStoreManager::recognisedStatus(appDelegate->storeManager ? appDelegate->storeManager->getStatusById(themeId) : std::nullopt, appDelegate->undownloadFlag, appDelegate->continueFlag, appDelegate->finishedFlag);
    // A theme with no recognised status is opened just like a finished one; only the other two
    // flags lead to a download.
    if (!status || *status == appDelegate->finishedFlag) {
        nCardIndex = themeIndex;
        platform::devLogf("nCardIndex = %d", nCardIndex);
        sendIndexMsg(themeIndex);
    } else if (*status == appDelegate->continueFlag || *status == appDelegate->undownloadFlag) {
        downloadAThemeAction(themeIndex);
    }
}

// Remembers the theme as the current card before asking for the download, as the selection branch
// of doThemeAction does.
void CustomBookCell::downloadAThemeAction(qint32 themeIndex)
{
    nCardIndex = themeIndex;
    platform::devLogf("nCardIndex = %d", nCardIndex);
    downloadATheme(themeIndex);
}

// Does not download anything itself: it posts a request that carries the theme number and the
// progress bar to report to.
void CustomBookCell::downloadATheme(qint32 themeIndex)
{
    // The lists are normally built by the first layout; building them here allows a call before
    // that, when progressView would still be empty.
    if (!m_slotListsBuilt)
        buildSlotLists();
    // The remainder gives the slot, so index 6 uses slot 2. This is the right bar only for a theme
    // of the page this cell shows. The QObject pointer type matters too: it is the type the
    // variant will hold, so a receiver has to read it back as QObject *.
    QObject *progress = progressView[themeIndex % 4];
    platform::NotificationCenter::defaultCenter().post(
        QStringLiteral("downloadNotification"), this,
        {{QStringLiteral("themeIndex"), QVariantList{themeIndex, QVariant::fromValue(progress)}}});
}

// The theme number is sent as the only entry of a list, counted from zero over all pages.
void CustomBookCell::sendIndexMsg(qint32 themeIndex)
{
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("selectedIndexPageNotification"), this,
                                                       {{QStringLiteral("PageIndex"), QVariantList{themeIndex}}});
}
