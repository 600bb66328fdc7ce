/*
 * Hashes a text's UTF-8 bytes before the first zero, so "ab\0cd" gives the same digest as "ab".
 */
#include "platform/foundation/Md5.h"

#include <QCryptographicHash>

namespace platform {

QString md5Text(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

} // namespace platform
