#pragma once

#include "platform/ui/PagingScrollView.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

namespace platform::ui {

class PagedListView;

// One row of a PagedListView. Cells are made by the data source and reused by the list:
// a cell that leaves the visible area goes into the list's reuse pool and may come back for
// another row.
class PagedListCell : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
public:
    enum class SelectionStyle { None, Default };

    explicit PagedListCell(QWidget *parent = nullptr);

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(const QString &identifier) { m_reuseIdentifier = identifier; }

    void setSelectionStyle(SelectionStyle style);
    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected, bool animated = false);

    // A plain white row unless told otherwise, as on the phone.
    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_background; }

    // Called by the list each time it lays the cell out: when it is shown for a row, on every
    // reload and when its size changes.
    virtual void layoutSubviews() {}

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class PagedListView;
    QString m_reuseIdentifier;
    SelectionStyle m_selectionStyle = SelectionStyle::Default;
    QColor m_background = Qt::white;
    bool m_selected = false;
    bool m_pressed = false;
    int m_row = -1;                 // the row shown now, -1 while in the pool
    int m_lastRow = -1;             // the row shown last, so a reload hands the same cell back
    bool m_layingOut = false;
    QPointer<PagedListView> m_list;
};

class PagedListDataSource : public Guarded
{
public:
    virtual int numberOfSections(PagedListView *) { return 1; }
    virtual int numberOfRows(PagedListView *listView, int section) = 0;
    // A cell for the row: dequeueReusableCell first, else a new one. The list takes it over.
    virtual PagedListCell *cellForRow(PagedListView *listView, int row) = 0;
};

class PagedListDelegate : public ScrollViewDelegate
{
public:
    void scrollViewDidScroll(PagingScrollView *) override {}
    // The row's extent along the list (its "height"); the view's width when not answered.
    virtual double extentForRow(PagedListView *listView, int row);
    virtual void willDisplayCell(PagedListView *, PagedListCell *, int /*row*/) {}
    virtual void didSelectRow(PagedListView *, int /*row*/) {}
};

// A list of one section whose rows run from left to right, each row a cell as tall as the
// view, with paging on: the phone's table view turned a quarter turn. Only the rows in view
// have cells; the others' cells wait in a reuse pool.
class PagedListView : public PagingScrollView
{
    Q_OBJECT
public:
    explicit PagedListView(QWidget *parent = nullptr);
    ~PagedListView() override;

    void setDataSource(PagedListDataSource *dataSource) { m_dataSource = dataSource; }
    PagedListDataSource *dataSource() const { return m_dataSource.get(); }
    // Also the scroll delegate.
    void setDelegate(PagedListDelegate *delegate);
    PagedListDelegate *delegate() const { return m_listDelegate.get(); }

    // Asks the data source again for the rows and lays out every visible cell anew.
    void reloadData();
    // A cell of the pool with this identifier (preferring the one that showed the row being
    // asked for), or null.
    PagedListCell *dequeueReusableCell(const QString &identifier);

    int numberOfRows() const { return int(m_extents.size()); }
    QRectF rectForRow(int row) const;
    PagedListCell *cellForRow(int row) const; // null unless the row is visible
    QList<PagedListCell *> visibleCells() const;
    QList<int> visibleRows() const;

    void selectRow(int row);
    void deselectRow(int row, bool animated);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class PagedListCell;
    void rebuildExtents();
    void layoutVisibleRows(bool relayoutAll);
    void enqueue(PagedListCell *cell);
    void layoutCell(PagedListCell *cell);
    void cellTapped(PagedListCell *cell);

    GuardedPointer<PagedListDataSource> m_dataSource;
    GuardedPointer<PagedListDelegate> m_listDelegate;
    QList<double> m_extents;
    QList<double> m_starts;
    QHash<int, PagedListCell *> m_visible;
    QList<PagedListCell *> m_pool;
    int m_askingRow = -1;
    bool m_reloading = false;
    bool m_needsReload = false;
};

} // namespace platform::ui
