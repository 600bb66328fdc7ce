#pragma once

#include <QString>

// The three status tokens that record a theme's download state in the local store: the MD5
// text form of the token salt, a plus sign and -1, 0 or 1.
struct StatusTokens
{
    QString undownloadFlag; // never requested (-1)
    QString continueFlag;   // requested, not yet unpacked (0)
    QString finishedFlag;   // unpacked (1)

    static StatusTokens derive(const QString &salt);
    // "<salt>+<number>", hashed. Built by concatenation: a salt may hold any character.
    static QString token(const QString &salt, int number);

    // A usable salt is exactly 34 printable ASCII characters (space to tilde).
    static bool isValidSalt(const QString &salt);
    static constexpr int kSaltLength = 34;
};
