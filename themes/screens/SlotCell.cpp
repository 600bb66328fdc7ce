/*
 * Draws one list page of up to four slots, for themes with download badges or for frames without
 * them. The constructor gathers the layout's numbered views into lists indexed by slot, notes
 * their design positions and wires the buttons once. After that a cell is reused by calling
 * setSlotContents and then laying it out: layoutSubviews scales the views, shows them all, fills
 * the used slots and hides the rest. Taps and progress are matched to items through the stored
 * contents, so a slot's item number is not tied to its position.
 */
#include "themes/screens/SlotCell.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ContentText.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressBar.h"
#include "themes/CardArt.h"
#include "ui_CustomBookCell.h"
#include "ui_CustomFrameCell.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace {

constexpr double kDesignWidth = 320.0; // the layouts are drawn for a phone's page

// A dark rounded square behind a slot's spinner, so the white spokes read on any thumbnail.
// It shows, hides and moves with the spinner.
class SpinnerBackdrop : public QWidget
{
public:
    // The backdrop is a sibling of the spinner, which stackUnder requires, and their common parent
    // deletes it. isHidden is asked rather than isVisible, because a spinner in a cell not yet on
    // screen is never visible even when it is meant to show.
    explicit SpinnerBackdrop(QWidget *spinner) : QWidget(spinner->parentWidget()), m_spinner(spinner)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        follow();
        stackUnder(spinner);
        setVisible(!spinner->isHidden());
        spinner->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_spinner)
            return false;
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            setVisible(event->type() == QEvent::Show);
        else if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            follow();
        // The spinner's events are only watched; false lets them go on to the spinner.
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 120));
        // The corner grows with the square: 12 at a width of 53, 24 at 106.
        const double radius = 12.0 * width() / 53.0; // a 53-point square has 12-point corners
        p.drawRoundedRect(QRectF(rect()), radius, radius);
    }

private:
    void follow()
    {
        // Scaled with the spinner: 37 wide gives a margin of 8 and a square of 37 + 16 = 53; 74
        // wide gives 16 and 106.
        const int margin = int(std::lround(8.0 * m_spinner->width() / 37.0)); // 8 points around a 37-point spinner
        setGeometry(m_spinner->geometry().adjusted(-margin, -margin, margin, margin));
    }

    QWidget *m_spinner;
};

// The four views of one kind, in slot order, from a layout's numbered members.
template <typename View>
QList<View *> four(View *a, View *b, View *c, View *d)
{
    return {a, b, c, d};
}

} // namespace

SlotCell::SlotCell(Layout layout, const QString &slotPrefix, QWidget *parent)
    : PagedListCell(parent), m_slotPrefix(slotPrefix)
{
    // The book layout fills all eight view lists. The frame layout fills four and leaves the
    // progress, resume, download and spinner lists empty; later code tests progressView for all of
    // them, so these four must be filled together.
    if (layout == Layout::Book) {
        Ui::CustomBookCell ui;
        ui.setupUi(this);
        bgFrameImage = four(ui.bgFrameImage1, ui.bgFrameImage2, ui.bgFrameImage3, ui.bgFrameImage4);
        tmpBtn = four(ui.tmpBtn1, ui.tmpBtn2, ui.tmpBtn3, ui.tmpBtn4);
        titleBannerImage = four(ui.titleBannerImage1, ui.titleBannerImage2, ui.titleBannerImage3, ui.titleBannerImage4);
        labelText = four(ui.labelText1, ui.labelText2, ui.labelText3, ui.labelText4);
        refreshImage = four(ui.refreshImage1, ui.refreshImage2, ui.refreshImage3, ui.refreshImage4);
        progressView = four(ui.progressView1, ui.progressView2, ui.progressView3, ui.progressView4);
        downloadImage = four(ui.downloadImage1, ui.downloadImage2, ui.downloadImage3, ui.downloadImage4);
        activityIndicator = four(ui.activityIndicator1, ui.activityIndicator2, ui.activityIndicator3, ui.activityIndicator4);
    } else {
        Ui::CustomFrameCell ui;
        ui.setupUi(this);
        bgFrameImage = four(ui.bgFrameImage1, ui.bgFrameImage2, ui.bgFrameImage3, ui.bgFrameImage4);
        tmpBtn = four(ui.tmpBtn1, ui.tmpBtn2, ui.tmpBtn3, ui.tmpBtn4);
        titleBannerImage = four(ui.titleBannerImage1, ui.titleBannerImage2, ui.titleBannerImage3, ui.titleBannerImage4);
        labelText = four(ui.labelText1, ui.labelText2, ui.labelText3, ui.labelText4);
    }
    // Recorded before any scaling, as scaleToWidth works from these rectangles each time. The
    // spinner backdrops are made later and so are not in the map; they follow their spinners
    // instead.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        m_designGeometry.insert(child, child->geometry());

    // The fixed pictures of the card; the layout cannot name pictures for these views.
    const QImage card = platform::Bundle::picture(QStringLiteral("slot_background.png"));
    const QImage resume = platform::Bundle::picture(QStringLiteral("badge_resume.png"));
    const QImage download = platform::Bundle::picture(QStringLiteral("badge_download.png"));
    for (platform::ui::ImageView *view : bgFrameImage)
        view->setImage(card);
    for (platform::ui::ImageView *view : titleBannerImage)
        view->setImage(CardArt::bannerPicture());
    for (platform::ui::ImageView *view : refreshImage)
        view->setImage(resume);
    for (platform::ui::ImageView *view : downloadImage)
        view->setImage(download);
    // Not kept in a member: the spinner's parent owns the backdrop, and its event filter does the
    // rest.
    for (platform::ui::BusyIndicator *spinner : activityIndicator)
        new SpinnerBackdrop(spinner);
    for (platform::ui::ProgressBar *bar : progressView) {
        bar->setTrackColor(QColor(0, 0, 0, 110));
        bar->setProgressColor(QColor(0xFF, 0xD1, 0x66));
    }

    // The spinner is looked up with value(), which gives null in the frame layout, where indexing
    // the empty list would be out of range.
    for (int slot = 0; slot < 4; ++slot) {
        // Only the thumbnail button takes the tap; the badges lying on it let it through.
        for (QWidget *view : viewsOf(slot))
            if (view != tmpBtn[slot] && view != activityIndicator.value(slot))
                view->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        tmpBtn[slot]->setTag(slot);
        // Connected once for the cell's life with a fixed slot; the item is looked up at the tap,
        // so reuse needs no new connection.
        connect(tmpBtn[slot], &QPushButton::clicked, this, [this, slot] { tapped(slot); });
    }
    platform::devLog(QStringLiteral("initWithCoder"));
}

// The slot must be 0 to 3, as the lists are indexed unchecked. The backdrops are not included.
QList<QWidget *> SlotCell::viewsOf(int slot) const
{
    QList<QWidget *> views{bgFrameImage[slot], tmpBtn[slot], titleBannerImage[slot], labelText[slot]};
    if (!progressView.isEmpty())
        views << refreshImage[slot] << progressView[slot] << downloadImage[slot] << activityIndicator[slot];
    return views;
}

// Cut to four, so that a slot taken from the contents fits the view lists. The views change only
// at the next layoutSubviews.
void SlotCell::setSlotContents(const QList<SlotContent> &contents) { m_contents = contents.mid(0, 4); }

// With items 4 and 5 stored, number 5 gives slot 1; a number not on this page gives -1.
int SlotCell::slotOf(int number) const
{
    for (int slot = 0; slot < m_contents.size(); ++slot)
        if (m_contents[slot].number == number)
            return slot;
    return -1;
}

// The range check also takes in the -1 of slotOf and the frame layout, which has no bars.
void SlotCell::setSlotProgress(int slot, double fraction)
{
    if (slot >= 0 && slot < progressView.size())
        progressView[slot]->setProgress(fraction);
}

// All views are shown first, because the cell's earlier use may have hidden badges or whole slots;
// filling and hiding then start from the same state each time.
void SlotCell::layoutSubviews()
{
    scaleToWidth();
    for (int slot = 0; slot < 4; ++slot) {
        for (QWidget *view : viewsOf(slot))
            view->show();
        // Bars start at zero on each layout and stay there until the next progress report for
        // their theme.
        setSlotProgress(slot, 0.0);
    }

    for (int slot = 0; slot < m_contents.size(); ++slot) {
        const SlotContent &content = m_contents[slot];
        platform::devLogf("nIndex = %d", content.number);
        platform::devLog(content.title);
        if (!content.thumbnail.isNull())
            tmpBtn[slot]->setImage(content.thumbnail);
        labelText[slot]->setText(content.title);
        // The names are the theme maker's, in the language the theme was made in.
        platform::ui::markAsContent(labelText[slot]);
        if (!content.title.isEmpty())
            tmpBtn[slot]->setAccessibleName(content.title);
        const QString number = QString::number(content.number);
        // Object names carry the item number, not the slot, and change with reuse: theme 5 in slot
        // 1 becomes "themeSlot5".
        tmpBtn[slot]->setObjectName(m_slotPrefix + QStringLiteral("Slot") + number);
        labelText[slot]->setObjectName(m_slotPrefix + QStringLiteral("Name") + number);
        if (!progressView.isEmpty()) {
            progressView[slot]->setObjectName(m_slotPrefix + QStringLiteral("Progress") + number);
            refreshImage[slot]->setObjectName(m_slotPrefix + QStringLiteral("ResumeBadge") + number);
            downloadImage[slot]->setObjectName(m_slotPrefix + QStringLiteral("DownloadBadge") + number);
            activityIndicator[slot]->setObjectName(m_slotPrefix + QStringLiteral("Activity") + number);
            if (content.state)
                showBadges(slot, *content.state);
        }
    }

    // With six items the second page holds two, so slots 2 and 3 are hidden whole. A backdrop goes
    // with its spinner's hide event.
    for (int slot = int(m_contents.size()); slot < 4; ++slot)
        for (QWidget *view : viewsOf(slot))
            view->hide();
}

// Sets each badge both ways, on or off, since layoutSubviews has just shown them all. A running
// download shows bar and spinner, a resumable or absent theme one badge, and a finished theme
// none.
void SlotCell::showBadges(int slot, SlotState state)
{
    bool progress = false, resume = false, download = false, spinning = false;
    switch (state) {
    case SlotState::Finished:
        break;
    case SlotState::Downloading:
        progress = spinning = true;
        break;
    case SlotState::Resumable:
        resume = true;
        break;
    case SlotState::NotDownloaded:
        download = true;
        break;
    case SlotState::Other:
        return; // every state view stays as the layout's first step left it
    }
    progressView[slot]->setVisible(progress);
    refreshImage[slot]->setVisible(resume);
    downloadImage[slot]->setVisible(download);
    if (spinning) {
        activityIndicator[slot]->show();
        activityIndicator[slot]->startAnimating();
    } else {
        activityIndicator[slot]->stopAnimating();
        activityIndicator[slot]->hide();
    }
}

// Works from the design rectangles, never from the current ones, so rounding does not add up over
// repeated changes of width. A cell 640 wide has scale 2, which puts a view from x 10 to x 20.
void SlotCell::scaleToWidth()
{
    // A cell without a width yet counts as design size, which avoids shrinking all views to
    // nothing.
    const double scale = width() > 0 ? width() / kDesignWidth : 1.0;
    // The tolerance keeps a layout at unchanged width from setting geometry and style sheets
    // again.
    if (std::abs(scale - m_scale) < 1e-6)
        return;
    m_scale = scale;
    const auto scaled = [scale](int v) { return int(std::lround(v * scale)); };
    for (auto it = m_designGeometry.cbegin(); it != m_designGeometry.cend(); ++it) {
        const QRect &r = it.value();
        it.key()->setGeometry(scaled(r.x()), scaled(r.y()), scaled(r.width()), scaled(r.height()));
    }
    // The titles grow with their banners (the cell's style sheet gives the phone's size).
    const QString font = std::abs(scale - 1.0) < 1e-6 ? QString()
                                                      : QStringLiteral("font-size: %1px;").arg(scaled(m_designFontPixels));
    // At scale 1 the label's own sheet is cleared, so the size from the cell's sheet applies
    // again.
    for (QLabel *label : labelText)
        label->setStyleSheet(font);
}

void SlotCell::tapped(int slot)
{
    // A page can hold fewer than four items, and a button past the last one has no item to report.
    if (slot >= m_contents.size())
        return;
    // Stored before the signal goes out, so a receiver that reads the field finds the tapped item.
    nCardIndex = m_contents[slot].number;
    platform::devLogf("nCardIndex = %d", nCardIndex);
    emit slotTapped(m_contents[slot].number, m_contents[slot].title);
}
