#pragma once

#include "app/SlotState.h"
#include "platform/ui/PagedListView.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <optional>

class QLabel;

namespace platform::ui {
class BusyIndicator;
class Button;
class ImageView;
class ProgressBar;
} // namespace platform::ui

// What one slot of a picker page shows; the cell displays it and nothing else.
struct SlotContent
{
    int number = 0;   // the item's number across the pages (theme index, frame number)
    QString title;    // under the picture
    QImage thumbnail; // the button's picture; a null picture leaves the one the button has
    std::optional<SlotState> state; // download badges (theme slots only)
};

// One page of a picker: four slots, each a background card, the thumbnail button that takes
// the tap, a banner with the title and, on theme pages, the badges of the slot's state. The
// views come from the layout "CustomBookCell" (theme pages, with badges) or "CustomFrameCell".
// The layouts are drawn for a 320-point wide page; a wider page (the pad) scales them up.
class SlotCell : public platform::ui::PagedListCell
{
    Q_OBJECT
public:
    enum class Layout { Book, Frame };

    // slotPrefix names the slot's views by the item's number ("theme": themeSlot4, themeName4,
    // themeProgress4 ...), so a script reaches an item whichever cell shows it.
    SlotCell(Layout layout, const QString &slotPrefix, QWidget *parent = nullptr);

    qint32 nCurPage = 0;   // the row (page) shown
    qint32 nCardIndex = 0; // item number of the last tap

    // The views of one kind in slot order; the badge lists are empty on frame pages.
    QList<platform::ui::ImageView *> bgFrameImage;
    QList<platform::ui::Button *> tmpBtn;
    QList<platform::ui::ImageView *> titleBannerImage;
    QList<QLabel *> labelText;
    QList<platform::ui::ImageView *> refreshImage;
    QList<platform::ui::ProgressBar *> progressView;
    QList<platform::ui::ImageView *> downloadImage;
    QList<platform::ui::BusyIndicator *> activityIndicator;

    void changeCurPage(qint32 page) { nCurPage = page; }
    // At most four; the slots after the last are hidden at the next layout.
    void setSlotContents(const QList<SlotContent> &contents);
    const QList<SlotContent> &slotContents() const { return m_contents; }
    // The slot showing item number, or -1.
    int slotOf(int number) const;
    void setSlotProgress(int slot, double fraction);

    // Every layout shows the slots anew: all views, progress at 0, then what the contents say.
    void layoutSubviews() override;

signals:
    // The button of a slot was tapped: the item's number and title.
    void slotTapped(int number, const QString &title);

private:
    void tapped(int slot);
    void showBadges(int slot, SlotState state);
    void scaleToWidth();
    QList<QWidget *> viewsOf(int slot) const;

    QList<SlotContent> m_contents;
    QString m_slotPrefix;
    QHash<QWidget *, QRect> m_designGeometry; // as the layout placed them, for 320 points
    int m_designFontPixels = 14;
    double m_scale = 1.0;
};
