/*
 * Declares the dot row widget, whose state is a page count, a current page and the look of the
 * dots. The count bounds the current page, so set the count first: a page set while the count is 0
 * is clamped to 0.
 */
#pragma once

#include <QColor>
#include <QWidget>

namespace platform::ui {

// A row of dots, one per page, the current page's dot highlighted. Display only.
class PageIndicator : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int numberOfPages READ numberOfPages WRITE setNumberOfPages)
    Q_PROPERTY(int currentPage READ currentPage WRITE setCurrentPage NOTIFY currentPageChanged)
    Q_PROPERTY(bool hidesForSinglePage READ hidesForSinglePage WRITE setHidesForSinglePage)
    Q_PROPERTY(QColor pageIndicatorColor READ pageIndicatorColor WRITE setPageIndicatorColor)
    Q_PROPERTY(QColor currentPageIndicatorColor READ currentPageIndicatorColor WRITE setCurrentPageIndicatorColor)
public:
    explicit PageIndicator(QWidget *parent = nullptr);

    void setNumberOfPages(int pages);     // negative counts as 0
    int numberOfPages() const { return m_pages; }
    void setCurrentPage(int page);        // clamped to 0 .. numberOfPages - 1
    int currentPage() const { return m_current; }
    void setHidesForSinglePage(bool hides);
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }

    void setPageIndicatorColor(const QColor &color);
    QColor pageIndicatorColor() const { return m_dotColor; }
    void setCurrentPageIndicatorColor(const QColor &color);
    QColor currentPageIndicatorColor() const { return m_currentColor; }

    // Takes any count, so a caller can reserve room for more dots than are shown now; sizeHint
    // passes the present count.
    QSize sizeForNumberOfPages(int pages) const;
    QSize sizeHint() const override { return sizeForNumberOfPages(m_pages); }

signals:
    // Also emitted when a smaller page count forces the current page down, not just after
    // setCurrentPage.
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_pages = 0;
    int m_current = 0;
    bool m_hidesForSinglePage = false;
    // Translucent, so the other dots look fainter than the opaque current one.
    QColor m_dotColor = QColor(255, 255, 255, 110);
    QColor m_currentColor = Qt::white;
};

} // namespace platform::ui
