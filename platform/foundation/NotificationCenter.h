#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace platform {

// A named notification: the sender and a user-information map whose values are ordered lists.
struct Notification
{
    QString name;
    QObject *object = nullptr;
    QHash<QString, QVariantList> userInfo;
};

// The application's notification centre (main thread). An observer is removed
// automatically when it is destroyed.
class NotificationCenter : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const Notification &)>;

    static NotificationCenter &defaultCenter();

    void addObserver(QObject *observer, const QString &name, Handler handler);
    void removeObserver(QObject *observer);
    void removeObserver(QObject *observer, const QString &name);
    void post(const QString &name, QObject *sender = nullptr, const QHash<QString, QVariantList> &userInfo = {});
    int observerCount(const QString &name) const;

private:
    struct Registration
    {
        QPointer<QObject> observer;
        QString name;
        Handler handler;
    };
    std::vector<Registration> m_registrations;
};

} // namespace platform
