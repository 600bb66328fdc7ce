#include "platform/foundation/Bundle.h"

#include <QFile>

namespace platform {

QString Bundle::pathForResource(const QString &fileName)
{
    const QString path = QStringLiteral(":/bundle/") + fileName;
    return QFile::exists(path) ? path : QString();
}

QImage Bundle::picture(const QString &fileName)
{
    const QString path = pathForResource(fileName);
    return path.isEmpty() ? QImage() : QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace platform
