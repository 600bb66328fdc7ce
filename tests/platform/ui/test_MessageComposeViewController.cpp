// The text-message sheet over a real window: what Send hands to the desktop's sender, the
// three results, a recipient that is not a phone number, and the sheet by keyboard alone.

#include "platform/social/support_DesktopFixture.h"

#include "platform/ui/MessageComposeViewController.h"
#include "platform/ui/Window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

#include <memory>

using namespace platform::ui;

namespace {
// Root screen and delegate in one: it notes the outcome and then closes the sheet itself, so a
// test can read both effects from the same object.
struct Presenter : Screen, MessageComposeDelegate
{
    // Keeps the whole sequence, so comparing with a one-element list also fails if a result has
    // been reported twice.
    QList<int> results;
    void messageComposeViewController(MessageComposeViewController *controller, int result) override
    {
        results.append(result);
        controller->dismissScreen(true);
    }
};
} // namespace

class MessageComposeTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function, so each one starts with a new window and an
    // empty result list.
    void init()
    {
        QVERIFY(m_desktop.setUp());
        m_window = std::make_unique<Window>(QSize(320, 480));
        m_presenter = new Presenter;
        m_window->setRootViewController(m_presenter);
        m_window->makeKeyAndVisible();
    }

    // Runs after each test, failed ones included, so the old window is gone before init() sets the
    // desktop up again.
    void cleanup() { m_window.reset(); }

    void sendHandsTheMessageOver()
    {
        QVERIFY(m_desktop.installKdeConnect({"phone1"}));
        MessageComposeViewController *composer = present("新年快乐，万事如意！\nhttp://127.0.0.1:1/s/q0O");
        QCOMPARE(composer->findChild<QPlainTextEdit *>("bodyField")->toPlainText(), composer->body());
        // Typed with spaces on purpose: the sender must get 13800138000 below.
        QTest::keyClicks(composer->findChild<QLineEdit *>("recipientField"), "138 0013 8000");
        if (qEnvironmentVariableIsSet("MIRAVELT_SCREENSHOTS"))
            m_window->snapshot().save(qEnvironmentVariable("MIRAVELT_SCREENSHOTS") + "/message_composer.png");
        QTest::mouseClick(composer->findChild<QPushButton *>("sendButton"), Qt::LeftButton);
        // Checked before the event loop runs again: sending goes on in the background and its
        // result comes later, hence the timed wait that follows.
        QVERIFY(composer->isSending());
        QTRY_COMPARE_WITH_TIMEOUT(m_presenter->results, QList<int>{MessageComposeViewController::Sent}, 15000);
        // The two-line body must arrive as one argument, line break included. It is read from the
        // composer after the dismissal, so the composer must still exist here.
        QCOMPARE(m_desktop.handedArguments("kdeconnect-cli"),
                 (QStringList{"--send-sms", composer->body(), "--destination", "13800138000", "-d", "phone1"}));
        QVERIFY(!composer->isVisible());
        QVERIFY(!m_presenter->presentedScreen());
    }

    void cancelSendsNothing()
    {
        QVERIFY(m_desktop.installKdeConnect({"phone1"}));
        MessageComposeViewController *composer = present("x");
        composer->setRecipients({"10086"});
        QTest::mouseClick(composer->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
        QCOMPARE(m_presenter->results, QList<int>{MessageComposeViewController::Cancelled});
        // That nothing starts can't be polled for, so a sender started by mistake gets 200 ms to
        // show up.
        QTest::qWait(200);
        QVERIFY(!m_desktop.wasStarted("kdeconnect-cli"));
    }

    // Tab goes from field to field and round the sheet without writing into the message, and
    // Escape is the sheet's cancel button.
    void keyboardGoesRoundTheSheetAndEscapeCancels()
    {
        QVERIFY(m_desktop.installKdeConnect({"phone1"}));
        const QString body = QStringLiteral("新年快乐！\nhttp://127.0.0.1:1/s/q0O");
        MessageComposeViewController *composer = present(body);
        QWindow *native = m_window->nativeWindow();
        QVERIFY(QTest::qWaitForWindowExposed(native));
        m_window->bringToFront();
        QVERIFY(QTest::qWaitForWindowActive(native));
        auto *field = composer->findChild<QPlainTextEdit *>("bodyField");
        // Starting in the message field makes four Tabs a full circle, and the first one leaves
        // the very field that could take it as text.
        field->setFocus(Qt::TabFocusReason);
        QStringList reached;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(native, Qt::Key_Tab);
            reached << (m_window->focusWidget() ? m_window->focusWidget()->objectName() : QString());
        }
        QCOMPARE(reached, (QStringList{"cancelButton", "sendButton", "recipientField", "bodyField"}));
        QCOMPARE(field->toPlainText(), body);
        // The focus is back in the message field here, so Escape must cancel even from inside the
        // text.
        QTest::keyClick(native, Qt::Key_Escape);
        QCOMPARE(m_presenter->results, QList<int>{MessageComposeViewController::Cancelled});
        QTest::qWait(200);
        QVERIFY(!m_desktop.wasStarted("kdeconnect-cli"));
    }

    // A wrong number only says so and lets the user mend it; a sender that fails reports it.
    void badNumberThenFailure()
    {
        QVERIFY(m_desktop.installKdeConnect({"phone1"}, 3));
        MessageComposeViewController *composer = present("x");
        composer->setRecipients({"call me"});
        composer->send();
        QCOMPARE(composer->findChild<QLabel *>("statusLabel")->text(), QStringLiteral("请输入正确的手机号码"));
        QVERIFY(m_presenter->results.isEmpty());
        QVERIFY(!composer->isSending());

        // The same sheet is used again, since a refused number leaves it open.
        composer->setRecipients({"10086"});
        composer->send();
        // Exactly one entry: the refused first attempt has added no result.
        QTRY_COMPARE_WITH_TIMEOUT(m_presenter->results, QList<int>{MessageComposeViewController::Failed}, 15000);
        QVERIFY(m_desktop.wasStarted("kdeconnect-cli"));
    }

private:
    // Needs the presenter made by init(). The route is set by hand, and its "phone1" must match
    // the device the tests install.
    MessageComposeViewController *present(const QString &body)
    {
        auto *composer = new MessageComposeViewController;
        composer->setMessageComposeDelegate(m_presenter);
        composer->setTextRoute({platform::TextMessageSender::Route::PairedPhone, "kdeconnect-cli", "phone1", {}});
        composer->setBody(body);
        m_presenter->presentScreen(composer, true);
        return composer;
    }

    // Declared before the window, so it is destroyed after it.
    DesktopFixture m_desktop;
    std::unique_ptr<Window> m_window;
    Presenter *m_presenter = nullptr;
};

QTEST_MAIN(MessageComposeTest)
#include "test_MessageComposeViewController.moc"
