#include "platform/foundation/Bundle.h"

#include <QFile>
#include <QGuiApplication>
#include <QStringList>

namespace platform {

QString Bundle::pathForResource(const QString &fileName)
{
    const QString path = QStringLiteral(":/bundle/") + fileName;
    return QFile::exists(path) ? path : QString();
}

QString Bundle::pathForPicture(const QString &fileName)
{
    const QString twice = QStringLiteral("@2x");
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    QString base = dot < 0 ? fileName : fileName.left(dot);
    if (base.endsWith(twice))
        base.chop(twice.size());
    QStringList suffixes{dot < 0 ? QString() : fileName.mid(dot), QStringLiteral(".png"), QStringLiteral(".bmp")};
    suffixes.removeDuplicates();

    const bool sharp = qGuiApp && qGuiApp->devicePixelRatio() >= 1.5;
    for (const QString &scale : sharp ? QStringList{twice, QString()} : QStringList{QString(), twice})
        for (const QString &suffix : suffixes)
            if (const QString path = pathForResource(base + scale + suffix); !path.isEmpty())
                return path;
    return QString();
}

} // namespace platform
