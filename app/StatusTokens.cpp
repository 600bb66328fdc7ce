/*
 * Derives each token from the salt alone, so the same salt gives the same tokens in every run and
 * stored ones can still be matched; changing the salt breaks that match.
 */
#include "app/StatusTokens.h"

#include "platform/foundation/Md5.h"

#include <algorithm>

StatusTokens StatusTokens::derive(const QString &salt)
{
    return {token(salt, -1), token(salt, 0), token(salt, 1)};
}

QString StatusTokens::token(const QString &salt, int number)
{
    return platform::md5Text(salt + QLatin1Char('+') + QString::number(number));
}

bool StatusTokens::isValidSalt(const QString &salt)
{
    return salt.size() == kSaltLength &&
           std::all_of(salt.cbegin(), salt.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7E; });
}
