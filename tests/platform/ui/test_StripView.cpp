#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/StripView.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

using platform::ui::StripItemCell;
using platform::ui::StripView;

namespace {

QImage picture(QRgb colour)
{
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// Ten items; the odd ones have no thumbnail of their own.
QList<StripView::Item> tenItems()
{
    QList<StripView::Item> items;
    for (int i = 0; i < 10; ++i)
        items.append({QStringLiteral("item %1").arg(i), i % 2 ? QImage() : picture(qRgb(10 * i, 200, 0))});
    return items;
}

struct Strip
{
    QWidget screen;
    StripView *strip = new StripView(&screen);
    Strip()
    {
        screen.resize(320, 100);
        strip->setGeometry(0, 0, 320, StripItemCell::kExtent);
        strip->setPlaceholderThumbnail(picture(qRgb(1, 2, 3)));
        strip->setItems(tenItems());
        screen.show();
    }
    void scrollTo(double x) { strip->listView()->setContentOffset(QPointF(x, 0)); }
};

} // namespace

class StripViewTest : public QObject
{
    Q_OBJECT

private slots:
    // Items of 57 points from the left; only those in view have cells, and cells are reused.
    void itemsRunFromTheLeftAndCellsAreReused()
    {
        Strip s;
        QList<int> visible = s.strip->listView()->visibleRows();
        QCOMPARE(visible, (QList<int>{0, 1, 2, 3, 4, 5}));
        for (int i : visible) {
            StripItemCell *cell = s.strip->visibleCell(i);
            QVERIFY(cell);
            QCOMPARE(cell->geometry(), QRect(57 * i, 0, 57, 57));
            QCOMPARE(cell->labelText1->text(), QStringLiteral("item %1").arg(i));
            QCOMPARE(cell->nCurPage, i);
        }
        QSet<StripItemCell *> cells;
        for (double x = 0; x <= 10 * 57 - 320; x += 20) {
            s.scrollTo(x);
            for (int i : s.strip->listView()->visibleRows())
                cells.insert(s.strip->visibleCell(i));
        }
        QVERIFY(s.strip->visibleCell(9));
        QVERIFY2(cells.size() <= 8, qPrintable(QString::number(cells.size())));
    }

    // A reused cell shows its new item only: its thumbnail (or the placeholder) and the mark.
    void reusedCellsShowTheirOwnItem()
    {
        Strip s;
        s.strip->setSelectedIndex(0);
        QVERIFY(!s.strip->visibleCell(0)->selectFrameImage1->isHidden());
        for (int i = 1; i <= 5; ++i)
            QVERIFY(s.strip->visibleCell(i)->selectFrameImage1->isHidden());

        s.scrollTo(10 * 57 - 320); // items 4..9; the cell of item 0 now shows a later one
        for (int i : s.strip->listView()->visibleRows()) {
            StripItemCell *cell = s.strip->visibleCell(i);
            QVERIFY(cell->selectFrameImage1->isHidden());
            QCOMPARE(cell->labelText1->text(), QStringLiteral("item %1").arg(i));
            const QRgb expected = i % 2 ? qRgb(1, 2, 3) : qRgb(10 * i, 200, 0);
            QCOMPARE(cell->tmpBtn1->image(platform::ui::Button::State::Normal).pixel(5, 5), expected);
            QCOMPARE(cell->tmpBtn1->objectName(), QStringLiteral("stripItem%1").arg(i));
        }

        // The mark moves with the selection, and -1 clears it.
        s.strip->setSelectedIndex(7);
        for (int i : s.strip->listView()->visibleRows())
            QCOMPARE(s.strip->visibleCell(i)->selectFrameImage1->isHidden(), i != 7);
        s.strip->setSelectedIndex(-1);
        for (int i : s.strip->listView()->visibleRows())
            QVERIFY(s.strip->visibleCell(i)->selectFrameImage1->isHidden());
    }

    // The thumbnail takes the tap and reports index and title, also on a reused cell; a tap
    // on the item beside the thumbnail reports nothing.
    void aTapOnTheThumbnailReportsTheItem()
    {
        Strip s;
        QSignalSpy taps(s.strip, &StripView::itemTapped);
        StripItemCell *cell = s.strip->visibleCell(2);
        QTest::mouseClick(cell->tmpBtn1, Qt::LeftButton);
        QCOMPARE(taps.count(), 1);
        QCOMPARE(taps.last().at(0).toInt(), 2);
        QCOMPARE(taps.last().at(1).toString(), QStringLiteral("item 2"));
        QCOMPARE(cell->nCardIndex, 2);

        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(1, 55)); // the item's corner, under the banner
        QCOMPARE(taps.count(), 1);
        QVERIFY(!cell->isSelected());

        s.scrollTo(10 * 57 - 320);
        QTest::mouseClick(s.strip->visibleCell(8)->tmpBtn1, Qt::LeftButton);
        QCOMPARE(taps.count(), 2);
        QCOMPARE(taps.last().at(0).toInt(), 8);
        QCOMPARE(taps.last().at(1).toString(), QStringLiteral("item 8"));
    }

    void fewerItemsAndASelectionThatNoLongerExists()
    {
        Strip s;
        s.strip->setSelectedIndex(8);
        s.strip->setItems({{QStringLiteral("only"), QImage()}});
        QCOMPARE(s.strip->selectedIndex(), -1);
        QCOMPARE(s.strip->listView()->visibleRows(), QList<int>{0});
        QVERIFY(s.strip->visibleCell(0)->selectFrameImage1->isHidden());
        s.strip->setItems({});
        QVERIFY(s.strip->listView()->visibleRows().isEmpty());
    }
};

QTEST_MAIN(StripViewTest)
#include "test_StripView.moc"
