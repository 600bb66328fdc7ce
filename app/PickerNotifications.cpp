/*
 * Packs a picker's choice into a notification and unpacks it again for the receiver. Each Kind
 * pairs the notification's name with its information key, and both ends must use the same Kind.
 * The post() overloads all go through postList(), and choiceOf() reverses them.
 */
#include "app/PickerNotifications.h"

namespace PickerNotifications {

Kind selectedIndexPage() { return {QStringLiteral("selectedIndexPageNotification"), QStringLiteral("PageIndex")}; }
Kind download() { return {QStringLiteral("downloadNotification"), QStringLiteral("themeIndex")}; }
// Shares its information key with changePageFrameTableView(), so only the name tells the two
// apart.
Kind changePageTableView() { return {QStringLiteral("changePageTableViewNotification"), QStringLiteral("current_page")}; }
Kind changePageFrameTableView()
{
    return {QStringLiteral("changePageFrameTableViewNotification"), QStringLiteral("current_page")};
}
Kind selectedFrameIndex() { return {QStringLiteral("selectedFrameIndexNotification"), QStringLiteral("frameInfo")}; }
Kind selectedAccessoryIndex()
{
    return {QStringLiteral("selectedAccessoryIndexNotification"), QStringLiteral("accessoryInfo")};
}
Kind selectedMusicIndex() { return {QStringLiteral("selectedMusicIndexNotification"), QStringLiteral("musicInfo")}; }

namespace {
void postList(const Kind &kind, QObject *sender, const QVariantList &list)
{
    platform::NotificationCenter::defaultCenter().post(kind.name, sender, {{kind.infoKey, list}});
}
} // namespace

void post(const Kind &kind, QObject *sender, int index) { postList(kind, sender, {index}); }

void post(const Kind &kind, QObject *sender, int index, const QString &title) { postList(kind, sender, {index, title}); }

void post(const Kind &kind, QObject *sender, int index, QObject *object)
{
    // Only the pointer travels in the variant; ownership of the object does not change.
    postList(kind, sender, {index, QVariant::fromValue(object)});
}

Choice choiceOf(const Kind &kind, const platform::Notification &notification)
{
    const QVariantList info = notification.userInfo.value(kind.infoKey);
    const QVariant second = info.value(1);
    // The type of element 1 decides which field is filled: [3, "abc"] gives index 3, title "abc"
    // and a null object, while an object pointer does not convert to text and leaves the title
    // empty.
    return {info.value(0).toInt(), second.canConvert<QString>() ? second.toString() : QString(), second.value<QObject *>()};
}

void observe(QObject *observer, const Kind &kind, std::function<void(const platform::Notification &)> handler)
{
    platform::NotificationCenter::defaultCenter().addObserver(observer, kind.name, std::move(handler));
}

} // namespace PickerNotifications
