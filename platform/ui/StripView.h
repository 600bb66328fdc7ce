#pragma once

#include "platform/ui/PagedListView.h"

#include <QImage>
#include <QList>
#include <QString>

class QLabel;

namespace platform::ui {

class Button;
class ImageView;

// One item of a StripView, 57 points square: the thumbnail button that takes the tap, a banner
// with the title along its foot, and the selection mark over it all.
class StripItemCell : public PagedListCell
{
    Q_OBJECT
public:
    static constexpr int kExtent = 57;

    explicit StripItemCell(QWidget *parent = nullptr);

    Button *tmpBtn1 = nullptr;
    QLabel *labelText1 = nullptr;
    ImageView *selectFrameImage1 = nullptr;
    ImageView *titleBannerImage1 = nullptr;
    qint32 nItemTotals = 0;
    qint32 nCurPage = 0;   // the item's index
    qint32 nCardIndex = 0; // the index of the last tap

    void changeCurPage(qint32 index) { nCurPage = index; }

signals:
    void thumbnailTapped(StripItemCell *cell);

protected:
    // The parts keep their places relative to the item's size (a strip drawn larger on a pad).
    void resizeEvent(QResizeEvent *event) override;
};

// A horizontal strip of items 57 points wide, item 0 at the left, that scrolls sideways (no
// paging) and reuses its item cells. Each item shows a title and, when it has one, a thumbnail
// (without, the button keeps the strip's placeholder picture); one item may carry the selection
// mark. A tap on an item's thumbnail reports the index and title; a tap elsewhere on an item
// only clears the row highlight. Used by the composer for its accessory and music strips.
class StripView : public QWidget, public PagedListDataSource, public PagedListDelegate
{
    Q_OBJECT
public:
    struct Item
    {
        QString title;
        QImage thumbnail; // null: the placeholder picture
    };

    explicit StripView(QWidget *parent = nullptr);

    // The items from now on; the strip is laid out again.
    void setItems(const QList<Item> &items);
    const QList<Item> &items() const { return m_items; }
    int count() const { return int(m_items.size()); }

    // The index that carries the selection mark; -1 for none. The strip is laid out again.
    void setSelectedIndex(int index);
    int selectedIndex() const { return m_selected; }

    // The thumbnail of items without one (the layout's picture, such as a music note).
    void setPlaceholderThumbnail(const QImage &picture);
    void setSelectionMark(const QImage &picture);
    void setBannerPicture(const QImage &picture);
    // Names the item views for scripts: prefix "music" gives musicItem3 (the button) and
    // musicTitle3 (the label) to the item of index 3, whichever cell shows it.
    void setItemNamePrefix(const QString &prefix);
    // How wide (and high) each item is drawn: 57 points unless a larger page is drawn.
    void setItemExtent(int points);
    int itemExtent() const { return m_extent; }

    void reloadData();
    PagedListView *listView() const { return m_list; }
    // The cell showing index, when it is in view.
    StripItemCell *visibleCell(int index) const;

    // PagedListDataSource, PagedListDelegate
    int numberOfRows(PagedListView *, int) override { return count(); }
    PagedListCell *cellForRow(PagedListView *listView, int row) override;
    double extentForRow(PagedListView *, int) override { return m_extent; }
    void willDisplayCell(PagedListView *listView, PagedListCell *cell, int row) override;
    void didSelectRow(PagedListView *listView, int row) override;

signals:
    void itemTapped(int index, const QString &title);

private:
    void tapped(StripItemCell *cell);

    PagedListView *m_list = nullptr;
    QList<Item> m_items;
    int m_selected = -1;
    QImage m_placeholder;
    QImage m_mark;
    QImage m_banner;
    QString m_namePrefix = QStringLiteral("strip");
    int m_extent = StripItemCell::kExtent;
};

} // namespace platform::ui
