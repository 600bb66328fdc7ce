/*
 * Checks three controls through their public calls: which picture a button shows for its selected
 * and pressed flags, how a progress bar takes values from another thread, and when a busy
 * indicator hides. The button cases are table driven, with a solid colour for each state, so
 * comparing images tells which state was chosen. The progress case depends on the event loop: no
 * events are processed between the worker's call and the first check, and the retrying comparison
 * then lets the value arrive.
 */
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressBar.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <thread>

using namespace platform;
using namespace platform::ui;

namespace {
QImage filled(QColor color)
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}
} // namespace

class TestControls : public QObject
{
    Q_OBJECT

private slots:
    void buttonShowsThePictureOfItsState_data()
    {
        QTest::addColumn<bool>("withHighlighted");
        QTest::addColumn<bool>("withSelected");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("down");
        QTest::addColumn<QString>("shown");
        QTest::newRow("normal") << true << true << false << false << "normal";
        QTest::newRow("selected") << true << true << true << false << "selected";
        QTest::newRow("pressed") << true << true << false << true << "highlighted";
        QTest::newRow("pressed while selected") << true << true << true << true << "highlighted";
        QTest::newRow("selected without its picture") << true << false << true << false << "normal";
        // The fallback runs from pressed to selected to normal: down is true but no highlighted
        // picture was set, so blue is expected here, not the red normal picture.
        QTest::newRow("pressed without its picture, selected") << false << true << true << true << "selected";
    }

    void buttonShowsThePictureOfItsState()
    {
        QFETCH(bool, withHighlighted);
        QFETCH(bool, withSelected);
        QFETCH(bool, selected);
        QFETCH(bool, down);
        QFETCH(QString, shown);
        const QHash<QString, QImage> pictures{{"normal", filled(Qt::red)},
                                              {"highlighted", filled(Qt::green)},
                                              {"selected", filled(Qt::blue)}};
        Button button;
        button.setImage(pictures["normal"]);
        // The fallback rows leave the call out altogether instead of passing an empty image.
        if (withHighlighted)
            button.setImage(pictures["highlighted"], Button::State::Highlighted);
        if (withSelected)
            button.setImage(pictures["selected"], Button::State::Selected);
        button.setSelected(selected);
        button.setDown(down);
        QCOMPARE(button.currentImage(), pictures[shown]);
    }

    void buttonSelectionIsItsOwnState()
    {
        Button button;
        QSignalSpy clicked(&button, &Button::clicked);
        QSignalSpy selectedChanged(&button, &Button::selectedChanged);
        button.setSelected(true);
        // Setting the same value again must not emit, or the count below would be 2.
        button.setSelected(true);
        button.resize(60, 30);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(selectedChanged.count(), 1); // a click does not toggle it; only setSelected does
        QVERIFY(button.isSelected());
    }

    void progressBarTakesValuesFromAnyThread()
    {
        ProgressBar bar;
        ProgressSink *sink = &bar;
        std::thread worker([sink] { sink->setProgress(0.75); });
        // A setProgress that waited for the main thread would hang here, since that thread is
        // blocked in join.
        worker.join();
        QCOMPARE(bar.progress(), 0.0); // applied on the main thread, not under the worker
        QTRY_COMPARE(bar.progress(), 0.75);
        sink->setProgress(1.7);
        QCOMPARE(bar.progress(), 1.0);
        // NaN fails every ordered comparison, so it needs its own expectation beside the clamping
        // of 1.7 to 1.0.
        sink->setProgress(std::nan(""));
        QCOMPARE(bar.progress(), 0.0);
    }

    void sinkHolderSeesADestroyedBar()
    {
        // Declared outside the inner scope so that it outlives the bar and can be seen to become
        // null.
        GuardedPointer<ProgressSink> held;
        {
            ProgressBar bar;
            held = &bar;
            QCOMPARE(held.get(), static_cast<ProgressSink *>(&bar));
        }
        QVERIFY(!held);
    }

    void busyIndicatorHidesWhenStopped()
    {
        QWidget screen;
        auto *busy = new BusyIndicator(&screen);
        screen.show();
        // Showing a parent normally shows its children too, so the indicator must have hidden
        // itself explicitly.
        QVERIFY(busy->isHidden());
        busy->startAnimating();
        QVERIFY(busy->isVisible() && busy->isAnimating());
        busy->stopAnimating();
        QVERIFY(busy->isHidden());
        busy->setHidesWhenStopped(false);
        // The stop above left it hidden, so it has to be shown by hand before the second round.
        busy->show();
        busy->startAnimating();
        busy->stopAnimating();
        QVERIFY(busy->isVisible() && !busy->isAnimating());
    }
};

QTEST_MAIN(TestControls)
#include "test_Controls.moc"
