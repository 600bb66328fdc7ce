/*
 * Finds a file by name under the program's embedded resource prefix, giving an empty path when
 * absent.
 */
#include "platform/foundation/Bundle.h"

#include <QFile>

namespace platform {

QString Bundle::pathForResource(const QString &fileName)
{
    const QString path = QStringLiteral(":/bundle/") + fileName;
    return QFile::exists(path) ? path : QString();
}

} // namespace platform
