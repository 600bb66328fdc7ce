/*
 * Wraps one process-wide QSettings object on an INI file; the constructor calls reload(), so the
 * accessors can use the pointer without a null check, and both setters sync before they return.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/HomeDirectory.h"

#include <QDir>
#include <QSettings>

namespace platform {

UserDefaults &UserDefaults::standard()
{
    static UserDefaults defaults;
    return defaults;
}

UserDefaults::UserDefaults() { reload(); }
UserDefaults::~UserDefaults() = default;

void UserDefaults::reload()
{
    // Values still pending go to the old file before the object is replaced, because the new path
    // may lie under another home directory.
    if (m_settings)
        m_settings->sync();
    QDir().mkpath(HomeDirectory::preferences());
    m_settings = std::make_unique<QSettings>(HomeDirectory::preferences() + QStringLiteral("/miravelt.ini"),
                                             QSettings::IniFormat);
}

bool UserDefaults::boolForKey(const QString &key) const { return m_settings->value(key, false).toBool(); }

void UserDefaults::setBool(const QString &key, bool value)
{
    m_settings->setValue(key, value);
    m_settings->sync();
}

QVariant UserDefaults::valueForKey(const QString &key) const { return m_settings->value(key); }

void UserDefaults::setValue(const QString &key, const QVariant &value)
{
    m_settings->setValue(key, value);
    m_settings->sync();
}

void UserDefaults::synchronize() { m_settings->sync(); }

} // namespace platform
