#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

namespace platform {

// Persistent preferences kept in a settings file under Library/Preferences.
// A missing key reads as false / empty.
class UserDefaults
{
public:
    static UserDefaults &standard();

    bool boolForKey(const QString &key) const;
    void setBool(const QString &key, bool value);
    QVariant valueForKey(const QString &key) const;
    void setValue(const QString &key, const QVariant &value);
    void synchronize();

    // Re-reads the file at the current home directory (after --home changes it).
    void reload();

private:
    UserDefaults();
    ~UserDefaults();
    std::unique_ptr<QSettings> m_settings;
};

} // namespace platform
