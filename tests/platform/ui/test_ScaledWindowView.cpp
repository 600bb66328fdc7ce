// The window drawn at another factor than 1: through the scaled view it keeps working in
// points while the desktop sees it larger or smaller, pointer and keyboard included.

#include "platform/ui/AlertView.h"
#include "platform/ui/PagingScrollView.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowScale.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace platform::ui;

namespace {

const QSize kPoints(320, 480);

// A window with a button in two corners, so that a cut or unscaled drawing and a pointer
// that lands elsewhere both show.
struct TestWindow
{
    std::unique_ptr<Window> window;
    QPushButton *topLeft = nullptr;
    QPushButton *bottomRight = nullptr;
};

TestWindow makeWindow(double factor)
{
    WindowScale::setFactor(factor);
    TestWindow made;
    made.window = std::make_unique<Window>(kPoints);
    made.window->setStyleSheet(QStringLiteral("platform--ui--Window { background: #3060c0; }"));
    made.topLeft = new QPushButton(QStringLiteral("甲"), made.window.get());
    made.topLeft->setObjectName(QStringLiteral("topLeft"));
    made.topLeft->setGeometry(10, 10, 100, 40);
    made.bottomRight = new QPushButton(QStringLiteral("乙"), made.window.get());
    made.bottomRight->setObjectName(QStringLiteral("bottomRight"));
    made.bottomRight->setGeometry(kPoints.width() - 110, kPoints.height() - 50, 100, 40);
    made.window->makeKeyAndVisible();
    return made;
}

// Keeps where the fingers touched it, in its own points.
class TouchPad : public QWidget
{
public:
    using QWidget::QWidget;
    QList<QPointF> touched;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::TouchBegin || event->type() == QEvent::TouchUpdate || event->type() == QEvent::TouchEnd) {
            for (const QEventPoint &point : static_cast<QTouchEvent *>(event)->points())
                touched << point.position();
            event->accept();
            return true;
        }
        return QWidget::event(event);
    }
};

// Takes the press it gets, as a screen that is dragged about does, so that the moves follow.
class Sticker : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
};

double meanDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double total = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
            total += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return total / (double(x.width()) * x.height());
}

} // namespace

class TestScaledWindowView : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { WindowScale::setFactor(1.0); }

    void drawsTheWholeWindowScaledAndThePointerFollows_data()
    {
        QTest::addColumn<double>("factor");
        QTest::newRow("0.25") << 0.25;
        QTest::newRow("0.75") << 0.75;
        QTest::newRow("1") << 1.0;
        QTest::newRow("2.5") << 2.5;
    }
    void drawsTheWholeWindowScaledAndThePointerFollows()
    {
        QFETCH(double, factor);
        TestWindow made = makeWindow(factor);
        Window &window = *made.window;
        QWindow *native = window.nativeWindow();
        QVERIFY(native);
        QVERIFY(QTest::qWaitForWindowExposed(native));
        QCOMPARE(window.size(), kPoints); // the screens still see points

        const QSize drawnSize = (QSizeF(kPoints) * factor).toSize();
        const QImage drawn = window.snapshot();
        QCOMPARE(drawn.size() / drawn.devicePixelRatio(), drawnSize);
        const QImage native1 = window.grab().toImage();
        const QImage expected = native1.scaled(drawn.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const double difference = meanDifference(drawn, expected);
        QVERIFY2(difference < 6.0, qPrintable(QString::number(difference)));

        // A press where the far corner's button is drawn reaches it, and only it.
        int topLeftClicks = 0, bottomRightClicks = 0;
        connect(made.topLeft, &QPushButton::clicked, this, [&] { ++topLeftClicks; });
        connect(made.bottomRight, &QPushButton::clicked, this, [&] { ++bottomRightClicks; });
        const QPoint centre = made.bottomRight->geometry().center();
        QTest::mouseClick(native, Qt::LeftButton, {}, window.toNative(QPointF(centre)).toPoint());
        QTRY_COMPARE(bottomRightClicks, 1);
        QCOMPARE(topLeftClicks, 0);
        QCOMPARE(window.toNative(QPointF(centre)), QPointF(centre) * factor);

        // Two fingers on a control that takes touches arrive at its own points.
        auto *pad = new TouchPad(&window);
        pad->setAttribute(Qt::WA_AcceptTouchEvents);
        pad->setGeometry(100, 200, 120, 80);
        pad->show();
        static QPointingDevice *const fingers = QTest::createTouchDevice();
        const auto at = [&window](QPoint point) { return window.toNative(QPointF(point)).toPoint(); };
        QTest::touchEvent(native, fingers).press(0, at({120, 220})).press(1, at({200, 260}));
        QTest::touchEvent(native, fingers).release(0, at({120, 220})).release(1, at({200, 260}));
        QVERIFY(!pad->touched.isEmpty());
        const double slack = 1.0 / factor; // whole pixels on the desktop's side
        for (qsizetype i = 0; i < pad->touched.size(); i += 2) {
            QVERIFY2(QLineF(pad->touched.at(i), QPointF(20, 20)).length() <= slack + 0.01, qPrintable(QStringLiteral("%1,%2").arg(pad->touched.at(i).x()).arg(pad->touched.at(i).y())));
            QVERIFY(QLineF(pad->touched.at(i + 1), QPointF(100, 60)).length() <= slack + 0.01);
        }
    }

    // What is dragged follows the pointer point for point at any factor: a page dragged by 60 %
    // of its width and let go without speed turns to the next page, and a drag gesture (the
    // composer's accessory) counts the pointer's way in the window's points.
    void whatIsDraggedFollowsThePointer_data()
    {
        QTest::addColumn<double>("factor");
        QTest::newRow("0.5") << 0.5;
        QTest::newRow("0.75") << 0.75;
        QTest::newRow("1") << 1.0;
        QTest::newRow("2") << 2.0;
    }
    void whatIsDraggedFollowsThePointer()
    {
        QFETCH(double, factor);
        TestWindow made = makeWindow(factor);
        Window &window = *made.window;
        QWindow *native = window.nativeWindow();
        QVERIFY(QTest::qWaitForWindowExposed(native));
        auto *pages = new PagingScrollView(&window);
        pages->setGeometry(0, 60, kPoints.width(), 300);
        pages->setPagingEnabled(true);
        pages->setContentSize(QSizeF(3 * kPoints.width(), 300));
        pages->show();

        // Events as the desktop delivers them, all stamped alike: no speed, no flick.
        const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
            const QPointF onDesktop = window.toNative(at);
            QMouseEvent event(type, onDesktop, onDesktop, native->mapToGlobal(onDesktop),
                              type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(native, &event);
        };
        const QPointF start(250, 200);
        const double along = 0.6 * kPoints.width();
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        for (int i = 1; i <= 10; ++i)
            send(QEvent::MouseMove, start - QPointF(along * i / 10, 0), Qt::LeftButton);
        QVERIFY2(std::abs(pages->contentOffset().x() - along) <= 1.0 / factor + 0.5,
                 qPrintable(QStringLiteral("page moved %1 points for a pointer's %2").arg(pages->contentOffset().x()).arg(along)));
        send(QEvent::MouseButtonRelease, start - QPointF(along, 0), Qt::NoButton);
        QTRY_COMPARE(pages->contentOffset(), QPointF(kPoints.width(), 0));

        auto *sticker = new Sticker(&window);
        sticker->setGeometry(20, 380, 80, 80);
        sticker->show();
        QPointF dragged;
        new PanGestureRecognizer(sticker, [&dragged](PanGestureRecognizer *pan) { dragged = pan->translation(); });
        const QPointF grab(60, 420), by(120, -40);
        send(QEvent::MouseButtonPress, grab, Qt::LeftButton);
        for (int i = 1; i <= 10; ++i)
            send(QEvent::MouseMove, grab + by * i / 10, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, grab + by, Qt::NoButton);
        QVERIFY2(QLineF(dragged, by).length() <= 1.0 / factor + 0.5,
                 qPrintable(QStringLiteral("dragged %1,%2 for a pointer's 120,-40").arg(dragged.x()).arg(dragged.y())));
    }

    // Tab goes round a message's buttons, and once the message has gone (and the control that
    // had the focus with it) on to the window's first control.
    void tabMovesThroughAScaledWindowAfterAMessage()
    {
        TestWindow made = makeWindow(0.5);
        Window &window = *made.window;
        QWindow *native = window.nativeWindow();
        QVERIFY(QTest::qWaitForWindowExposed(native));
        window.bringToFront();
        QVERIFY(QTest::qWaitForWindowActive(native));

        QList<int> pressed;
        AlertView::showAlert(QStringLiteral("提示信息"), QStringLiteral("下载吗？"), {QStringLiteral("取消"), QStringLiteral("下载")},
                             [&pressed](AlertView *, int index) { pressed << index; });
        QTRY_VERIFY(AlertView::visibleAlert());
        QStringList reached;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(native, Qt::Key_Tab);
            reached << (window.focusWidget() ? window.focusWidget()->objectName() : QString());
        }
        QCOMPARE(reached, (QStringList{QStringLiteral("alertButton0"), QStringLiteral("alertButton1"), QStringLiteral("alertButton0")}));
        QTest::keyClick(native, Qt::Key_Return);
        QTRY_COMPARE(pressed, QList<int>{0});
        QTRY_VERIFY(!AlertView::visibleAlert());

        QTest::keyClick(native, Qt::Key_Tab);
        QVERIFY(window.focusWidget());
        QCOMPARE(window.focusWidget()->objectName(), QStringLiteral("topLeft"));
        auto *mark = window.findChild<QWidget *>(QStringLiteral("focusMark"));
        QVERIFY2(mark && mark->isVisible(), "no focus mark after Tab");
        int clicks = 0;
        connect(made.topLeft, &QPushButton::clicked, this, [&] { ++clicks; });
        QTest::keyClick(native, Qt::Key_Space);
        QTRY_COMPARE(clicks, 1);
    }
};

QTEST_MAIN(TestScaledWindowView)
#include "test_ScaledWindowView.moc"
