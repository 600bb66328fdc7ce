#include "platform/foundation/Log.h"

#include "platform/foundation/HomeDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

bool verboseFromEnvironment()
{
    const QByteArray value = qgetenv("MIRAVELT_VERBOSE").trimmed().toLower();
    return value == "1" || value == "true" || value == "yes";
}

std::atomic<bool> &verboseFlag()
{
    static std::atomic<bool> flag{verboseFromEnvironment()};
    return flag;
}

// The open log file. It follows the home, so a program (or a test) that moves its home
// writes below the new one from its next line on.
class LogFile
{
public:
    void append(const QByteArray &line)
    {
        const QString path = Log::filePath();
        if (path != m_path)
            open(path);
        if (!m_file)
            return;
        // A full disk or a file-size limit makes the write fail; the log then just misses lines.
        if (std::fwrite(line.constData(), 1, size_t(line.size()), m_file) == size_t(line.size()))
            m_size += line.size();
        std::fflush(m_file);
        if (m_size > Log::kMaximumFileBytes)
            rotate();
    }

private:
    void open(const QString &path)
    {
        close();
        m_path = path;
        QDir().mkpath(QFileInfo(path).absolutePath());
        // "e": not inherited by the programs this one starts.
        m_file = std::fopen(QFile::encodeName(path).constData(), "ae");
        if (!m_file)
            return;
        std::fseek(m_file, 0, SEEK_END);
        m_size = std::ftell(m_file);
        if (m_size > Log::kMaximumFileBytes)
            rotate();
    }

    void rotate()
    {
        close();
        const QByteArray path = QFile::encodeName(m_path);
        std::rename(path.constData(), (path + ".1").constData()); // replaces the earlier one
        m_file = std::fopen(path.constData(), "we");
        m_size = 0;
    }

    void close()
    {
        if (m_file)
            std::fclose(m_file);
        m_file = nullptr;
        m_size = 0;
    }

    QString m_path;
    std::FILE *m_file = nullptr;
    qint64 m_size = 0;
};

std::mutex &logMutex()
{
    static std::mutex mutex;
    return mutex;
}

LogFile &logFile()
{
    static LogFile file;
    return file;
}

QString cut(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    qsizetype keep = limit;
    if (text.at(keep - 1).isHighSurrogate())
        --keep; // never split a character in two
    return text.left(keep) + QStringLiteral(" … (%1 more characters)").arg(text.size() - keep);
}

void qtMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    Log::write(type == QtCriticalMsg || type == QtFatalMsg ? Log::Level::Warning : Log::Level::Info, message);
    if (type == QtFatalMsg)
        std::abort();
}

// Qt's messages from before the log was ready, in order; a few at most.
struct HeldMessages
{
    std::mutex mutex;
    QList<std::pair<QtMsgType, QString>> messages;
};

HeldMessages &held()
{
    static HeldMessages messages;
    return messages;
}

constexpr qsizetype kMostHeldMessages = 200;

void heldQtMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    HeldMessages &waiting = held();
    std::lock_guard lock(waiting.mutex);
    if (type == QtFatalMsg) {
        // The program ends here: what led to it goes out with it.
        for (const auto &[earlier, text] : std::as_const(waiting.messages))
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        std::abort();
    }
    if (waiting.messages.size() < kMostHeldMessages)
        waiting.messages.append({type, message});
}

} // namespace

void Log::write(Level level, const QString &line)
{
    QByteArray bytes = cut(line, kMaximumLineCharacters).toUtf8();
    bytes.replace('\n', ' ');
    bytes += '\n';
    const bool toTerminal = level == Level::Warning || isVerbose();
    // A message that Qt raises while a line is being written (opening the file, say) would
    // wait for this very thread: it goes to the terminal only.
    thread_local bool writing = false;
    if (writing) {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
        return;
    }
    writing = true;
    std::lock_guard lock(logMutex());
    logFile().append(bytes);
    writing = false;
    if (toTerminal) {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
        std::fflush(stderr);
    }
}

bool Log::isVerbose() { return verboseFlag(); }

void Log::setVerbose(bool verbose) { verboseFlag() = verbose; }

QString Log::filePath()
{
    return HomeDirectory::appending({QStringLiteral("Library"), QStringLiteral("Logs"), QStringLiteral("miravelt.log")});
}

void Log::holdQtMessages() { qInstallMessageHandler(heldQtMessage); }

void Log::captureQtMessages()
{
    QList<std::pair<QtMsgType, QString>> earlier;
    {
        std::lock_guard lock(held().mutex);
        qInstallMessageHandler(qtMessage);
        earlier.swap(held().messages);
    }
    const QMessageLogContext none;
    for (const auto &[type, message] : std::as_const(earlier))
        qtMessage(type, none, message);
}

void devLog(const QString &line) { Log::write(Log::Level::Info, line); }

void devLogWarning(const QString &line) { Log::write(Log::Level::Warning, line); }

void devLogf(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const QString text = QString::vasprintf(format, args);
    va_end(args);
    devLog(text);
}

QString logExcerpt(const QString &text) { return cut(text, Log::kExcerptCharacters); }

QString logExcerpt(const QByteArray &utf8)
{
    // Only the start is decoded: a huge body is never turned into text whole.
    const qsizetype head = std::min<qsizetype>(utf8.size(), Log::kExcerptCharacters * 4);
    const QString start = QString::fromUtf8(utf8.constData(), head);
    if (head == utf8.size())
        return logExcerpt(start);
    qsizetype keep = std::min(start.size(), Log::kExcerptCharacters);
    if (keep > 0 && start.at(keep - 1).isHighSurrogate())
        --keep;
    const QString kept = start.left(keep);
    return kept + QStringLiteral(" … (%1 more bytes)").arg(utf8.size() - kept.toUtf8().size());
}

} // namespace platform
