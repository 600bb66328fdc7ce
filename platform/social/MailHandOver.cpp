#include "platform/social/MailHandOver.h"

#include "platform/social/ProgramLaunch.h"

namespace platform {

ProgramLaunch *MailHandOver::compose(const QString &subject, const QString &body, const QStringList &recipients)
{
    // The texts are handed over as UTF-8 whatever the locale says.
    return ProgramLaunch::start(program(), QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), subject,
                                                       QStringLiteral("--body"), body}
                                               + recipients);
}

} // namespace platform
