#pragma once

#include <QString>

#include <optional>

// The text message of the SMS channel: the blessing the push document carries, a line
// break, the short link.
class BlessingMessage
{
public:
    // BLESSING_MSG of the stored push document (HomePaths::versionFile()); none when the
    // file or the key is missing.
    static std::optional<QString> getBlessingMsg();

    static QString smsBody(const QString &blessing, const QString &shortLink);
};
