#pragma once

#include <QString>

namespace platform {

// MD5 of the text's UTF-8 bytes (up to the first zero byte) as 32 uppercase hex digits.
QString md5Text(const QString &text);

} // namespace platform
