#pragma once

#include <QString>
#include <QStringList>

namespace platform {

class ProgramLaunch;

// A new mail in the desktop's mail program, through xdg-email: the subject and the body filled
// in, and the recipients when given (else the user chooses them there). The launch reports whether a mail
// program took it (xdg-email ends with an error when it finds none, or none will start).
class MailHandOver
{
public:
    static QString program() { return QStringLiteral("xdg-email"); }
    static ProgramLaunch *compose(const QString &subject, const QString &body, const QStringList &recipients = {});
};

} // namespace platform
