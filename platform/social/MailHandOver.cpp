#include "platform/social/MailHandOver.h"

#include "platform/social/ProgramLaunch.h"

namespace platform {

ProgramLaunch *MailHandOver::compose(const QString &subject, const QString &body)
{
    // The texts are handed over as UTF-8 whatever the locale says.
    return ProgramLaunch::start(program(), {QStringLiteral("--utf8"), QStringLiteral("--subject"), subject,
                                            QStringLiteral("--body"), body});
}

} // namespace platform
