#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The developer log. Every line goes to Library/Logs/miravelt.log below the home (the file in
// use follows the home); past kMaximumFileBytes it becomes miravelt.log.1 and a new file
// starts, so the log never holds more than two files. Standard error shows warnings only,
// unless the log is verbose (MIRAVELT_VERBOSE=1, or --verbose): then it shows every line.
class Log
{
public:
    enum class Level { Info, Warning };

    static constexpr qint64 kMaximumFileBytes = 4 * 1024 * 1024;
    // Characters of a body that a log line may take (see logExcerpt()).
    static constexpr qsizetype kExcerptCharacters = 4096;
    // No line is longer than this; a longer one keeps its start and says how much was left out.
    static constexpr qsizetype kMaximumLineCharacters = 16384;

    static void write(Level level, const QString &line);

    static bool isVerbose();
    static void setVerbose(bool verbose);

    // The file the next line goes to.
    static QString filePath();

    // Keeps what Qt says while the program starts, before the log knows its home and whether
    // it is verbose; captureQtMessages() writes it. A fatal message shows it all at once.
    static void holdQtMessages();
    // Routes Qt's own messages into the log: what Qt and the libraries report in passing
    // (warnings included: no runtime folder, no sound server) as lines, shown on standard error
    // only when verbose; critical and fatal ones as warnings.
    static void captureQtMessages();
};

// A line of the developer log.
void devLog(const QString &line);
// A line that reports a failure, also shown on standard error.
void devLogWarning(const QString &line);

// printf-style form, for lines whose wording is fixed ("items count = %d").
void devLogf(const char *format, ...) __attribute__((format(printf, 1, 2)));

// A body as the log may take it: whole when short, otherwise its start and the number of
// characters left out, so that a huge answer never floods the log.
QString logExcerpt(const QString &text);
QString logExcerpt(const QByteArray &utf8);

} // namespace platform
