/*
 * Delivers named notifications to registered handlers. post() calls them directly, in the order of
 * registration, and returns when the last one has finished. Registrations do not keep their
 * observer alive: its destroyed signal removes them, and delivery skips observers that read null.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace platform {

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(QObject *observer, const QString &name, Handler handler)
{
    if (!observer)
        return;
    // One destroyed connection per observer is enough, since removeObserver() drops its
    // registrations under every name. This must be checked before the new entry is added, or it
    // would always be found.
    const bool watched = std::any_of(m_registrations.begin(), m_registrations.end(),
                                     [observer](const Registration &r) { return r.observer == observer; });
    m_registrations.push_back({observer, name, std::move(handler)});
    if (!watched)
        connect(observer, &QObject::destroyed, this, [this, observer] { removeObserver(observer); });
}

void NotificationCenter::removeObserver(QObject *observer)
{
    // Entries whose observer is already gone read null and are swept out along the way.
    std::erase_if(m_registrations, [observer](const Registration &r) { return r.observer.isNull() || r.observer == observer; });
}

void NotificationCenter::removeObserver(QObject *observer, const QString &name)
{
    std::erase_if(m_registrations, [&](const Registration &r) {
        return r.observer.isNull() || (r.observer == observer && r.name == name);
    });
}

void NotificationCenter::post(const QString &name, QObject *sender, const QHash<QString, QVariantList> &userInfo)
{
    const Notification notification{name, sender, userInfo};
    // Handlers may add or remove observers: deliver to a snapshot, skipping the ones gone since.
    const auto snapshot = m_registrations;
    for (const Registration &registration : snapshot) {
        if (registration.name != name || registration.observer.isNull())
            continue;
        // Looks in the live list, so an observer removed by an earlier handler is not called; one
        // added during this post waits for the next.
        const bool stillRegistered = std::any_of(m_registrations.begin(), m_registrations.end(), [&](const Registration &r) {
            return r.observer == registration.observer && r.name == name;
        });
        if (stillRegistered)
            registration.handler(notification);
    }
}

int NotificationCenter::observerCount(const QString &name) const
{
    // Counts registrations: an observer added twice under one name counts as two.
    return int(std::count_if(m_registrations.begin(), m_registrations.end(),
                             [&](const Registration &r) { return r.name == name && !r.observer.isNull(); }));
}

} // namespace platform
