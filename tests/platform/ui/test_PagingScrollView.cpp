/*
 * Drives a paging scroll view of three 320-pixel pages with mouse drags, wheel notches and direct
 * offsets, and checks where it comes to rest. A delegate shared by the tests records the page at
 * each scroll callback and counts the times the view settles; the tests wait for that count before
 * they read the final offset, because snapping to a page takes time. The record is cleared after
 * any set-up that may scroll, so that only the movement under test is counted.
 */
#include "platform/ui/PagingScrollView.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

using namespace platform::ui;

namespace {

constexpr int kWidth = 320;

struct PageDelegate : ScrollViewDelegate
{
    QList<int> pagesSeen; // currentPage() at every scroll callback
    int restCount = 0;
    // -1 is no page, so a test can tell that the view has not settled yet.
    int restPage = -1;
    void scrollViewDidScroll(PagingScrollView *view) override { pagesSeen.append(view->currentPage()); }
    void scrollViewDidEndDecelerating(PagingScrollView *view) override
    {
        ++restCount;
        restPage = view->currentPage();
    }
};

// Moves the pointer in small steps through the window, the way a finger or the script
// driver does; the window delivers each event to the widget under the pointer or holding it.
// msPerStep only stamps the events (nothing waits): 1 ms a step has no speed to speak of.
void drag(QWidget *view, QPoint from, int dx, int msPerStep = 1)
{
    QWindow *window = view->window()->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    const int steps = 8;
    // Whole-number steps: -100 goes -12, -25, -37 and so on, and the eighth is exactly dx, so the
    // release adds no movement.
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(window, from + QPoint(dx * i / steps, 0), msPerStep);
    QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(dx, 0));
}

} // namespace

class TestPagingScrollView : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_view = std::make_unique<PagingScrollView>();
        m_view->resize(kWidth, 200);
        m_view->setPagingEnabled(true);
        // Three pages make 960 pixels, so the offset at rest runs from 0 to 640.
        m_view->setContentSize(QSizeF(3 * kWidth, 200));
        m_view->setDelegate(&m_delegate);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // Drops callbacks caused by the set-up and by showing the view; the object stays the same,
        // so the view's pointer to it remains valid.
        m_delegate = PageDelegate();
    }

    // The view goes while m_delegate, which it points to, is still alive.
    void cleanup() { m_view.reset(); }

    void releaseSnapsToAWholePage_data()
    {
        QTest::addColumn<int>("startPage");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("msPerStep");
        QTest::addColumn<int>("page");
        QTest::newRow("short drag springs back") << 0 << -100 << 1 << 0;
        // Dragging left raises the offset: 170 is past half a page, 160, so the next page wins.
        QTest::newRow("past half turns the page") << 0 << -170 << 1 << 1;
        // 700 pixels is more than two pages, yet one drag turns one page at most.
        QTest::newRow("a long drag turns one page") << 0 << -700 << 1 << 1;
        // The offset goes from 320 to 120, which is nearer to page 0.
        QTest::newRow("back from the middle") << 1 << 200 << 1 << 0;
        // 100 pixels in eight steps of 10 ms is 1.25 pixels a millisecond; the next row covers the
        // same way at 0.125 and springs back.
        QTest::newRow("short quick flick turns the page") << 0 << -100 << 10 << 1;
        QTest::newRow("short slow drag does not") << 0 << -100 << 100 << 0;
        // The offset only falls from 640 to 580, still nearest to page 2, so it is the speed that
        // turns the page.
        QTest::newRow("flick back") << 2 << 60 << 10 << 1;
        QTest::newRow("beyond the first page bounces back") << 0 << 120 << 1 << 0;
        QTest::newRow("beyond the last page bounces back") << 2 << -150 << 10 << 2;
    }

    void releaseSnapsToAWholePage()
    {
        QFETCH(int, startPage);
        QFETCH(int, dx);
        QFETCH(int, msPerStep);
        QFETCH(int, page);
        // Not animated, so the view already stands on the start page when the drag begins; the
        // record is cleared right after.
        m_view->scrollToPage(startPage, false);
        m_delegate = PageDelegate();

        drag(m_view.get(), QPoint(160, 100), dx, msPerStep);
        QTRY_COMPARE(m_delegate.restCount, 1);
        QCOMPARE(m_view->contentOffset(), QPointF(page * kWidth, 0));
        QCOMPARE(m_delegate.restPage, page);
        // The content widget moves the opposite way to the offset: page 1 puts it at x = -320.
        QCOMPARE(m_view->contentWidget()->pos(), QPoint(-page * kWidth, 0));
    }

    void pageChangesAtTheMidpoint_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("page");
        QTest::newRow("start") << 0.0 << 0;
        QTest::newRow("just before half") << 159.0 << 0;
        // 160 / 320 is exactly one half and rounds up; 479.5 in the next row is just short of one
        // and a half pages and stays on 1.
        QTest::newRow("half-way counts as the next") << 160.0 << 1;
        QTest::newRow("between 2 and 3, before") << 479.5 << 1;
        QTest::newRow("between 2 and 3, at") << 480.0 << 2;
    }

    void pageChangesAtTheMidpoint()
    {
        QFETCH(double, x);
        QFETCH(int, page);
        QSignalSpy scrolled(m_view.get(), &PagingScrollView::scrolled);
        m_view->setContentOffset(QPointF(x + 1, 0)); // every row moves the offset
        m_view->setContentOffset(QPointF(x, 0));
        QCOMPARE(m_delegate.pagesSeen.last(), page);
        QCOMPARE(scrolled.last().at(0).toPointF(), QPointF(x, 0));
    }

    void dragOverAButtonScrollsWithoutClicking()
    {
        auto *button = new QPushButton(QStringLiteral("theme"), m_view->contentWidget());
        // Covers x from 100 to 220 and y from 50 to 150, so the press at (160, 100) lands on it.
        button->setGeometry(100, 50, 120, 100);
        button->show();
        QSignalSpy clicked(button, &QPushButton::clicked);

        drag(m_view.get(), QPoint(160, 100), -200); // starts on the button
        QTRY_COMPARE(m_delegate.restCount, 1);
        QCOMPARE(m_view->contentOffset(), QPointF(kWidth, 0));
        QCOMPARE(clicked.count(), 0);
        // When the drag takes over, the button must also lose its pressed look, not just miss the
        // click.
        QVERIFY(!button->isDown());

        m_view->scrollToPage(0, false);
        // A press without travel still reaches the button and leaves the offset alone.
        QTest::mouseClick(m_view->windowHandle(), Qt::LeftButton, {}, QPoint(160, 100));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(m_view->contentOffset(), QPointF(0, 0));
    }

    void wheelNotchTurnsOnePage()
    {
        auto wheel = [this](int delta) {
            const QPointF at(160, 100);
            QWheelEvent event(at, m_view->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(m_view.get(), &event);
        };
        wheel(-120);
        QTRY_COMPARE(m_delegate.restCount, 1);
        QCOMPARE(m_view->contentOffset(), QPointF(kWidth, 0));
        // The two halves are added up: -60 and -60 make the -120 of one notch, which turns a
        // single page.
        wheel(-60); // half a notch is not a page yet
        wheel(-60);
        QTRY_COMPARE(m_delegate.restCount, 2);
        QCOMPARE(m_view->contentOffset(), QPointF(2 * kWidth, 0));
        wheel(-120); // nothing beyond the last page
        // The view reports coming to rest even though the offset could not change.
        QTRY_COMPARE(m_delegate.restCount, 3);
        QCOMPARE(m_view->contentOffset(), QPointF(2 * kWidth, 0));
    }

private:
    std::unique_ptr<PagingScrollView> m_view;
    PageDelegate m_delegate;
};

QTEST_MAIN(TestPagingScrollView)
#include "test_PagingScrollView.moc"
