#include "platform/foundation/InterfaceLanguage.h"

namespace platform {

QLocale interfaceLocale()
{
    return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
}

} // namespace platform
