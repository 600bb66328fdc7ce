#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QObject;
class QTemporaryFile;

namespace platform {

// Copies a file so that nobody ever sees half of it: the copy is written under a temporary
// name in the target's folder, flushed to the disk, and only then given its name, in one
// step. An existing file is replaced only when asked; otherwise it stays (even one that
// appears while the copy is written).
class FileCopy
{
public:
    enum class Existing { Keep, Replace };
    struct Result
    {
        bool ok = false;
        bool existed = false; // with Keep: the target was there, nothing was replaced
        QString error;        // why it failed, for the log and the user
    };

    // On the calling thread.
    static Result copy(const QString &from, const QString &to, Existing existing);
    // On a queue of its own; done runs on the main thread, unless context is gone by then.
    static void copyInBackground(const QString &from, const QString &to, Existing existing, QObject *context,
                                 std::function<void(const Result &result)> done);

    // The steps, for copies that choose their name themselves (the album):
    // a flushed copy of `from` under a temporary name in `folder`, readable by all, removed
    // when the object goes unless it was moved; none (and error) when it could not be made.
    static std::unique_ptr<QTemporaryFile> writeTemporaryCopy(const QString &from, const QString &folder, QString *error);
    // Gives the file its name without replacing one (errno EEXIST when the name is taken).
    static bool moveWithoutReplacing(const QByteArray &from, const QByteArray &to);
};

} // namespace platform
