// The look over a screen that --check-screens makes: what it reports and what it lets pass.

#include "platform/ui/ContentText.h"
#include "platform/ui/script/ScreenCheck.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>

using platform::ui::screenProblems;

// Table-driven test: one loop runs the table's rows, so a new rule for a screen needs a new row
// and no new method.
class ScreenCheckTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row gets a fresh root window that is filled, shown and then passed to screenProblems
    // once. A row with an empty expected text demands an empty list; the others demand exactly one
    // problem containing that text.
    void reportsWhatAUserWouldStumbleOver()
    {
        struct Case
        {
            const char *name;
            // Passed on as the second argument of screenProblems. The same label "返回" is a problem
            // when this is true and passes when it is false.
            bool latinOnly;
            // Runs before root is shown, so the children appear together with root, while one
            // hidden here stays hidden.
            std::function<void(QWidget *root)> build;
            QString expected; // a part of the one problem expected; empty: none
        };
        // The object name matters: the row "chinese label in english" expects the report to start
        // its finding with "probe:".
        const auto label = [](const QString &text, QSize size, QWidget *root) {
            auto *l = new QLabel(text, root);
            l->setObjectName(QStringLiteral("probe"));
            l->setGeometry(QRect(QPoint(10, 10), size));
            return l;
        };
        const auto button = [](const QString &text, const QString &accessible, QSize size, QWidget *root) {
            auto *b = new QPushButton(text, root);
            b->setObjectName(QStringLiteral("probe"));
            b->setAccessibleName(accessible);
            b->setGeometry(QRect(QPoint(10, 10), size));
            return b;
        };
        // Placed at (10, 10) this ends at x 310 and y 50, inside the 320 by 200 root, so the short
        // texts fit and no cut-off problem joins the expected one.
        const QSize roomy(300, 40);
        const QList<Case> cases{
            {"english label that fits", true, [&](QWidget *r) { label(QStringLiteral("Back"), roomy, r); }, {}},
            {"chinese label in english", true, [&](QWidget *r) { label(QStringLiteral("返回"), roomy, r); },
             QStringLiteral("probe: label in Chinese")},
            {"fullwidth punctuation counts", true, [&](QWidget *r) { label(QStringLiteral("To："), roomy, r); },
             QStringLiteral("in Chinese")},
            {"chinese label in chinese", false, [&](QWidget *r) { label(QStringLiteral("返回"), roomy, r); }, {}},
            {"a theme's own name", true,
             [&](QWidget *r) {
                 // The mark is set on the banner while the Chinese text sits in its child label,
                 // so the row passes only if the mark also covers what is inside the marked
                 // widget.
                 auto *banner = new QWidget(r);
                 banner->setGeometry(0, 0, 320, 60);
                 platform::ui::markAsContent(banner);
                 label(QStringLiteral("新年主题"), roomy, banner);
             },
             {}},
            {"hidden label", true, [&](QWidget *r) { label(QStringLiteral("返回"), roomy, r)->hide(); }, {}},
            {"label wider than its control", false,
             [&](QWidget *r) { label(QStringLiteral("Tap a theme to download it"), QSize(60, 40), r); },
             QStringLiteral("label cut off")},
            {"wrapped label taller than its control", false,
             [&](QWidget *r) {
                 // With word wrap the width alone no longer decides: at 80 pixels the text needs
                 // several lines, and a height of 20 cannot hold them.
                 label(QStringLiteral("Tap a theme to download it, then choose a frame"), QSize(80, 20), r)->setWordWrap(true);
             },
             QStringLiteral("label cut off")},
            {"wrapped label with room", false,
             [&](QWidget *r) {
                 label(QStringLiteral("Tap a theme to download it"), QSize(120, 120), r)->setWordWrap(true);
             },
             {}},
            {"button without a name", false, [&](QWidget *r) { button(QStringLiteral("OK"), {}, roomy, r); },
             QStringLiteral("without an accessible name")},
            {"disabled button without a name", false,
             [&](QWidget *r) { button(QStringLiteral("OK"), {}, roomy, r)->setEnabled(false); }, {}},
            {"button text cut off", false,
             [&](QWidget *r) { button(QStringLiteral("Start Creating"), QStringLiteral("Start"), QSize(40, 40), r); },
             QStringLiteral("button text cut off")},
            {"chinese field hint", true,
             [&](QWidget *r) {
                 // The field has no accessible name either. As one problem is expected in all,
                 // that must not be reported beside the hint.
                 auto *field = new QLineEdit(r);
                 field->setObjectName(QStringLiteral("probe"));
                 field->setPlaceholderText(QStringLiteral("手机号码"));
             },
             QStringLiteral("field hint in Chinese")},
            {"chinese window title", true, [&](QWidget *r) { r->setWindowTitle(QStringLiteral("提示")); },
             QStringLiteral("window title in Chinese")},
        };
        for (const Case &c : cases) {
            QWidget root;
            root.setObjectName(QStringLiteral("root"));
            // A Latin title keeps the latinOnly rows free of a title problem. It has to be set
            // before build, because the window title row replaces it there.
            root.setWindowTitle(QStringLiteral("Miravelt"));
            root.resize(320, 200);
            c.build(&root);
            root.show();
            QVERIFY(QTest::qWaitForWindowExposed(&root));
            const QStringList problems = screenProblems(&root, c.latinOnly);
            const QString what = QStringLiteral("%1: %2").arg(QLatin1String(c.name), problems.join(QStringLiteral(" | ")));
            if (c.expected.isEmpty()) {
                QVERIFY2(problems.isEmpty(), qPrintable(what));
            } else {
                // Checking the size as well catches a second, unexpected problem; the message then
                // lists all that were found.
                QVERIFY2(problems.size() == 1 && problems.first().contains(c.expected), qPrintable(what));
            }
        }
    }
};

QTEST_MAIN(ScreenCheckTest)
#include "test_ScreenCheck.moc"
