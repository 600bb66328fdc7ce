/*
 * Feeds pan, rotation and pinch recognizers with synthetic mouse, wheel and touch events and
 * checks the states and values that reach their callbacks. Before each test init() shows a fresh
 * window holding an 80 x 80 target at (100, 100), and the test attaches recognizers to that
 * target. Mouse and wheel events go to the native window, so they find the target by position as
 * real input does. The recognizers are locals of the test and are gone before cleanup() destroys
 * the target.
 */
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/RotationGestureRecognizer.h"

#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <numbers>

using namespace platform::ui;
using State = GestureRecognizer::State;

namespace {

// Radians in one degree: the recognizers report radians, while the test rows are written in
// degrees.
constexpr double kDegree = std::numbers::pi / 180.0;

// Wheel events go to the window at the target's centre, as the script driver sends them.
void wheel(QWidget *target, int delta, Qt::KeyboardModifiers modifiers)
{
    // A native window handle exists only once the widget has been shown, which init() waits for.
    QWindow *window = target->window()->windowHandle();
    const QPointF at = target->mapTo(target->window(), QPointF(target->width() / 2.0, target->height() / 2.0));
    // The pixel delta is empty and there is no scroll phase, as with a notched mouse wheel; a
    // delta of 120 is one notch.
    QWheelEvent event(at, window->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    // sendEvent returns after delivery, so the callers can check the results at once.
    QCoreApplication::sendEvent(window, &event);
}

} // namespace

class TestGestures : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_screen = std::make_unique<QWidget>();
        m_screen->resize(320, 480);
        m_target = new QWidget(m_screen.get());
        m_target->setGeometry(100, 100, 80, 80);
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
    }

    // Destroys m_target as well, since it is a child of the screen.
    void cleanup() { m_screen.reset(); }

    void panMovesTheViewItIsAttachedTo()
    {
        // The composer's way: move the view by the translation, then count again from zero.
        QList<State> states;
        QList<QPointF> translations;
        PanGestureRecognizer pan(m_target, [&](PanGestureRecognizer *g) {
            states.append(g->state());
            translations.append(g->translation());
            m_target->move(m_target->pos() + g->translation().toPoint());
            // Without this the second move would report (40, 30), the travel since the press, and
            // the first step would be applied twice.
            g->setTranslation(QPointF());
        });
        QWindow *window = m_screen->windowHandle();
        // In window coordinates; this is (20, 20) inside the target.
        QTest::mousePress(window, Qt::LeftButton, {}, QPoint(120, 120));
        QTest::mouseMove(window, QPoint(130, 125));
        QTest::mouseMove(window, QPoint(160, 150));
        QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(160, 150));

        // The press alone makes no callback: Began comes with the first move, and the release adds
        // Ended.
        QCOMPARE(states, (QList<State>{State::Began, State::Changed, State::Ended}));
        // From 120,120 to 130,125 is (10, 5), then to 160,150 is (30, 25); the release is at the
        // same point and adds nothing.
        QCOMPARE(translations, (QList<QPointF>{QPointF(10, 5), QPointF(30, 25), QPointF(0, 0)}));
        QCOMPARE(m_target->pos(), QPoint(140, 130)); // the pointer's whole travel, though the view moved under it
    }

    void clickIsNoPan()
    {
        int calls = 0;
        PanGestureRecognizer pan(m_target, [&](PanGestureRecognizer *) { ++calls; });
        QTest::mouseClick(m_screen->windowHandle(), Qt::LeftButton, {}, QPoint(120, 120));
        QCOMPARE(calls, 0);
        // The press and release without travel must leave the recognizer ready for a new gesture.
        QCOMPARE(pan.state(), State::Possible);
    }

    void wheelWithModifierTurnsAndScales_data()
    {
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<double>("degrees");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("changes");
        const int shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
        QTest::newRow("shift notch: 15 degrees clockwise") << QList<int>{120} << shift << 15.0 << 1.0 << 1;
        // The angles add up over the notches of one gesture: -15 and -15 give -30.
        QTest::newRow("shift two notches back") << QList<int>{-120, -120} << shift << -30.0 << 1.0 << 2;
        QTest::newRow("shift half notch") << QList<int>{60} << shift << 7.5 << 1.0 << 1;
        QTest::newRow("ctrl notch: x1.1") << QList<int>{120} << ctrl << 0.0 << 1.1 << 1;
        // Scales multiply rather than add: 1.1 x 1.1 = 1.21, not 1.2.
        QTest::newRow("ctrl two notches") << QList<int>{120, 120} << ctrl << 0.0 << 1.21 << 2;
        // Going back divides, so one notch forward and one back return exactly to the starting
        // size; subtracting 0.1 would not.
        QTest::newRow("ctrl notch back: /1.1") << QList<int>{-120} << ctrl << 0.0 << 1.0 / 1.1 << 1;
        QTest::newRow("plain wheel is neither") << QList<int>{120} << 0 << 0.0 << 1.0 << 0;
        QTest::newRow("both modifiers is neither") << QList<int>{120} << (shift | ctrl) << 0.0 << 1.0 << 0;
    }

    void wheelWithModifierTurnsAndScales()
    {
        QFETCH(QList<int>, deltas);
        QFETCH(int, modifiers);
        QFETCH(double, degrees);
        QFETCH(double, scale);
        QFETCH(int, changes);
        int calls = 0;
        double rotation = 0.0, factor = 1.0;
        // Both recognizers add to the same counter, so the wrong one answering a wheel event also
        // shows up in the count.
        RotationGestureRecognizer turn(m_target, [&](RotationGestureRecognizer *g) {
            ++calls;
            rotation = g->rotation();
        });
        PinchGestureRecognizer pinch(m_target, [&](PinchGestureRecognizer *g) {
            ++calls;
            factor = g->scale();
        });
        for (int delta : deltas)
            wheel(m_target, delta, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(calls, changes);
        // Neither callback resets its recognizer, so the last value seen is the total of the whole
        // gesture.
        QVERIFY(qAbs(rotation - degrees * kDegree) < 1e-9);
        QVERIFY(qAbs(factor - scale) < 1e-9);

        // A pause ends the wheel gesture with one more call.
        if (changes > 0) {
            // The two branches point to different classes, so one is cast to the shared base to
            // give the expression a type.
            GestureRecognizer *used = modifiers == Qt::ShiftModifier ? static_cast<GestureRecognizer *>(&turn) : &pinch;
            QTRY_COMPARE(used->state(), State::Ended);
            QCOMPARE(calls, changes + 1);
        }
    }

    void resetAfterApplyingCountsFromZero()
    {
        QList<double> seen;
        double applied = 0.0;
        RotationGestureRecognizer turn(m_target, [&](RotationGestureRecognizer *g) {
            seen.append(g->rotation() / kDegree);
            applied += g->rotation();
            // The next callback then holds only what was added since, which is why applied can sum
            // the values.
            g->setRotation(0);
        });
        wheel(m_target, 120, Qt::ShiftModifier);
        wheel(m_target, 120, Qt::ShiftModifier);
        // The second notch came soon enough to continue the first gesture instead of starting
        // another.
        QCOMPARE(turn.state(), State::Changed);
        QTRY_COMPARE(turn.state(), State::Ended);
        QCOMPARE(seen.size(), 3);
        // The closing Ended call reports 0 because nothing was turned after the last reset, so it
        // adds nothing to the sum.
        QVERIFY(qAbs(seen.at(0) - 15) < 1e-9 && qAbs(seen.at(1) - 15) < 1e-9 && qAbs(seen.at(2)) < 1e-9);
        QVERIFY(qAbs(applied - 30 * kDegree) < 1e-9);
    }

    void twoFingersTurnAndPinchTogether()
    {
        static QPointingDevice *device = QTest::createTouchDevice();
        double rotation = 0.0, scale = 1.0;
        int panCalls = 0;
        RotationGestureRecognizer turn(m_target, [&](RotationGestureRecognizer *g) { rotation = g->rotation(); });
        PinchGestureRecognizer pinch(m_target, [&](PinchGestureRecognizer *g) { scale = g->scale(); });
        PanGestureRecognizer pan(m_target, [&](PanGestureRecognizer *) { ++panCalls; });

        // Fingers 20 apart on a horizontal line end 40 apart on a vertical one: a quarter
        // turn clockwise and twice the size.
        QTest::touchEvent(m_target, device).press(0, QPoint(30, 40)).press(1, QPoint(50, 40));
        // The line between the fingers is now vertical but still 20 long, so this step only turns;
        // the next one only spreads them to 40.
        QTest::touchEvent(m_target, device).move(0, QPoint(40, 30)).move(1, QPoint(40, 50));
        QTest::touchEvent(m_target, device).move(0, QPoint(40, 20)).move(1, QPoint(40, 60));
        QTest::touchEvent(m_target, device).release(0, QPoint(40, 20)).release(1, QPoint(40, 60));

        QVERIFY2(qAbs(rotation - 90 * kDegree) < 1e-6, qPrintable(QString::number(rotation / kDegree)));
        QVERIFY2(qAbs(scale - 2.0) < 1e-6, qPrintable(QString::number(scale)));
        QCOMPARE(turn.state(), State::Ended);
        QCOMPARE(pinch.state(), State::Ended);
        // The midpoint of the fingers stays at (40, 40) throughout, so the pair has no travel that
        // could count as a pan.
        QCOMPARE(panCalls, 0);
    }

private:
    std::unique_ptr<QWidget> m_screen;
    QWidget *m_target = nullptr;
};

QTEST_MAIN(TestGestures)
#include "test_Gestures.moc"
