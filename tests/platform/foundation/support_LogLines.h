#pragma once

// The lines the developer log writes from now on, read back from the file the program itself
// writes (Library/Logs/miravelt.log below the home in force when this is made). Header only, so
// that tests of other folders can include it as "platform/foundation/support_LogLines.h".

#include "platform/foundation/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

#include <utility>

class LogLines
{
public:
    LogLines() : m_path(platform::Log::filePath()), m_start(QFileInfo(m_path).size()), m_file(fileId(m_path)) {}

    QStringList lines() const
    {
        // The log may have been set aside as miravelt.log.1 since (it is size-capped): the
        // lines begin in that one then.
        QByteArray text;
        if (m_file != std::pair<dev_t, ino_t>{} && fileId(m_path) != m_file) {
            text = read(m_path + QStringLiteral(".1"), m_start);
            text += read(m_path, 0);
        } else {
            text = read(m_path, m_start);
        }
        return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    bool contains(const QString &line) const { return lines().contains(line); }

private:
    static std::pair<dev_t, ino_t> fileId(const QString &path)
    {
        struct stat status = {};
        if (::stat(QFile::encodeName(path).constData(), &status) != 0)
            return {};
        return {status.st_dev, status.st_ino};
    }
    static QByteArray read(const QString &path, qint64 from)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(from))
            return {};
        return file.readAll();
    }

    QString m_path;
    qint64 m_start;
    std::pair<dev_t, ino_t> m_file;
};
