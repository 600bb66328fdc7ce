// The pickers' notifications as anyone listening by name sees them: the names, the one
// user-information key of each and its list, and what a screen reads back from them.
#include "support/QuickExitTestMain.h"
#include "app/PickerNotifications.h"

#include <QtTest>

using PickerNotifications::Kind;

// Two checks on the shared default centre: one posts every listed kind and reads it back, the
// other reads a notification that carries no user information.
class PickerNotificationsTest : public QObject
{
    Q_OBJECT

private slots:
    void eachKindHasItsNameAndKey_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("infoKey");
        QTest::addColumn<QString>("second"); // what element 1 is: "", "title" or "object"
        QTest::addColumn<QString>("posted"); // the kind's own name and key
        // The name serves as both row label and column. The last column comes from the kind
        // itself, so the literals check the program's strings: selectedFrameIndex() must give
        // "selectedFrameIndexNotification/frameInfo".
        const auto row = [](const Kind &kind, const char *name, const char *key, const char *second) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(key) << QString::fromLatin1(second)
                                << kind.name + QLatin1Char('/') + kind.infoKey;
        };
        row(PickerNotifications::selectedIndexPage(), "selectedIndexPageNotification", "PageIndex", "");
        row(PickerNotifications::download(), "downloadNotification", "themeIndex", "object");
        row(PickerNotifications::changePageTableView(), "changePageTableViewNotification", "current_page", "");
        row(PickerNotifications::changePageFrameTableView(), "changePageFrameTableViewNotification", "current_page", "");
        row(PickerNotifications::selectedFrameIndex(), "selectedFrameIndexNotification", "frameInfo", "title");
        row(PickerNotifications::selectedAccessoryIndex(), "selectedAccessoryIndexNotification", "accessoryInfo", "title");
        row(PickerNotifications::selectedMusicIndex(), "selectedMusicIndexNotification", "musicInfo", "title");
    }

    void eachKindHasItsNameAndKey()
    {
        QFETCH(QString, name);
        QFETCH(QString, infoKey);
        QFETCH(QString, second);
        QFETCH(QString, posted);
        QCOMPARE(posted, name + QLatin1Char('/') + infoKey);
        // Built from the row's literals, so the observer and the posts use the strings an outside
        // listener would type.
        const Kind kind{name, infoKey};

        // Three separate objects, so that a sender delivered in place of the progress object, or
        // the other way round, fails the compares below.
        QObject observer;
        QObject sender;
        QObject progress;
        QList<platform::Notification> heard;
        platform::NotificationCenter::defaultCenter().addObserver(&observer, name,
                                                                  [&](const platform::Notification &n) { heard.append(n); });
        // Each branch picks another overload of post. The index is 3 and not 0 because choiceOf
        // also gives 0 for a missing list, which would hide a failed read.
        if (second == QLatin1String("title"))
            PickerNotifications::post(kind, &sender, 3, QStringLiteral("灯笼"));
        else if (second == QLatin1String("object"))
            PickerNotifications::post(kind, &sender, 3, &progress);
        else
            PickerNotifications::post(kind, &sender, 3);

        // Nothing runs the event loop after the post, so this also requires delivery before post
        // returns.
        QCOMPARE(heard.size(), 1);
        QCOMPARE(heard.first().object, &sender);
        // Comparing the whole key list rejects an extra key as well as a missing one.
        QCOMPARE(heard.first().userInfo.keys(), QList<QString>{infoKey});
        const QVariantList list = heard.first().userInfo.value(infoKey);
        // value(0) gives an invalid QVariant on an empty list, so a missing index fails the
        // compare instead of asserting.
        QCOMPARE(list.value(0), QVariant(3));
        QCOMPARE(list.size(), second.isEmpty() ? 1 : 2);

        const PickerNotifications::Choice choice = PickerNotifications::choiceOf(kind, heard.first());
        QCOMPARE(choice.index, 3);
        // The field a row does not use must stay empty: a "title" row reads back a null object, an
        // "object" row an empty title.
        QCOMPARE(choice.title, second == QLatin1String("title") ? QStringLiteral("灯笼") : QString());
        QCOMPARE(choice.object, second == QLatin1String("object") ? &progress : nullptr);
    }

    // A notification without the list reads as index 0 and nothing else.
    void missingElementsReadAsNothing()
    {
        const Kind kind = PickerNotifications::selectedFrameIndex();
        // Only the name is given, so there is no "frameInfo" entry to find.
        const PickerNotifications::Choice choice = PickerNotifications::choiceOf(kind, platform::Notification{kind.name});
        QCOMPARE(choice.index, 0);
        QVERIFY(choice.title.isEmpty());
        QCOMPARE(choice.object, nullptr);
    }
};

MIRAVELT_QUICK_EXIT_TEST_MAIN(PickerNotificationsTest)
#include "test_picker_notifications.moc"
