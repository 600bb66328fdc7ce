// A screen presented over the window (the QR code page, the message sheet) covers the screen
// under it: the keyboard must stay on what the user sees, at any size of the window.

#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowScale.h"

#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace platform::ui;

namespace {

QPushButton *addButton(QWidget *parent, const QString &name, int y)
{
    auto *button = new QPushButton(name, parent);
    button->setObjectName(name);
    button->setGeometry(20, y, 120, 40);
    return button;
}

QString focusedName(Window &window)
{
    return window.focusWidget() ? window.focusWidget()->objectName() : QString();
}

} // namespace

class TestPresentedScreenKeys : public QObject
{
    Q_OBJECT

private slots:
    void keysStayOnThePresentedScreen_data()
    {
        QTest::addColumn<double>("factor");
        QTest::newRow("native size") << 1.0;
        QTest::newRow("drawn at half size") << 0.5;
    }

    void keysStayOnThePresentedScreen()
    {
        QFETCH(double, factor);
        WindowScale::setFactor(factor);
        auto window = std::make_unique<Window>(QSize(320, 480));
        auto *under = new Screen;
        QPushButton *present = addButton(under, QStringLiteral("presentBtn"), 40);
        QPushButton *other = addButton(under, QStringLiteral("otherBtn"), 100);
        window->setRootViewController(under);
        window->makeKeyAndVisible();
        QWindow *native = window->nativeWindow();
        QVERIFY(QTest::qWaitForWindowExposed(native));
        window->bringToFront();
        QVERIFY(QTest::qWaitForWindowActive(native));

        auto *page = new Screen;
        page->setAutoFillBackground(true);
        addButton(page, QStringLiteral("pageBackBtn"), 40);
        addButton(page, QStringLiteral("pageOtherBtn"), 100);
        int pressedUnder = 0;
        connect(present, &QPushButton::clicked, this, [&] {
            ++pressedUnder;
            under->presentScreen(page, false);
        });
        connect(other, &QPushButton::clicked, this, [&] { ++pressedUnder; });

        // The keyboard user is on the button and presses it: the page comes up.
        present->setFocus(Qt::TabFocusReason);
        QCOMPARE(focusedName(*window), QStringLiteral("presentBtn"));
        QTest::keyClick(native, Qt::Key_Space);
        QCOMPARE(pressedUnder, 1);
        QCOMPARE(under->presentedScreen(), page);

        // The keyboard is on the page's first button, and Tab goes round the page's buttons.
        QCOMPARE(focusedName(*window), QStringLiteral("pageBackBtn"));
        QStringList reached;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(native, Qt::Key_Tab);
            reached << focusedName(*window);
        }
        QCOMPARE(reached, (QStringList{QStringLiteral("pageOtherBtn"), QStringLiteral("pageBackBtn"), QStringLiteral("pageOtherBtn")}));
        QTest::keyClick(native, Qt::Key_Backtab);
        QCOMPARE(focusedName(*window), QStringLiteral("pageBackBtn"));
        QTest::keyClick(native, Qt::Key_Space);
        QCOMPARE(pressedUnder, 1);

        // Once the page goes, the keyboard is back on the button that presented it.
        under->dismissScreen(false);
        QCOMPARE(focusedName(*window), QStringLiteral("presentBtn"));
        QTest::keyClick(native, Qt::Key_Tab);
        QCOMPARE(focusedName(*window), QStringLiteral("otherBtn"));
        WindowScale::setFactor(1.0);
    }
};

QTEST_MAIN(TestPresentedScreenKeys)
#include "test_PresentedScreenKeys.moc"
