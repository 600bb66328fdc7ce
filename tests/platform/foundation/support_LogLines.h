#pragma once

// The lines the developer log writes from now on, read back from the file the program itself
// writes (Library/Logs/miravelt.log below the home in force when this is made). Header only, so
// that tests of other folders can include it as "platform/foundation/support_LogLines.h".

#include "platform/foundation/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

class LogLines
{
public:
    LogLines() : m_path(platform::Log::filePath()), m_start(QFileInfo(m_path).size()) {}

    QStringList lines() const
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(m_start))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    bool contains(const QString &line) const { return lines().contains(line); }

private:
    QString m_path;
    qint64 m_start;
};
