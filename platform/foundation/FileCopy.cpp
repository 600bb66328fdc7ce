/*
 * Copies files by way of a temporary file beside the target, on the calling thread or in the
 * background. copy() checks both paths, has writeTemporaryCopy() fill the temporary file, then
 * moves it to its final name, through moveWithoutReplacing() when an existing file must stay.
 * copyInBackground() runs the same copy() on a shared queue and delivers the result through
 * MainQueue.
 */
#include "platform/foundation/FileCopy.h"

#include "platform/foundation/MainQueue.h"
#include "platform/foundation/SerialQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

SerialQueue &copyQueue()
{
    static SerialQueue queue(QStringLiteral("fileCopyQueue"));
    return queue;
}

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

} // namespace

std::unique_ptr<QTemporaryFile> FileCopy::writeTemporaryCopy(const QString &from, const QString &folder, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return std::unique_ptr<QTemporaryFile>();
    };
    QFile input(from);
    if (!input.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1 cannot be read: %2").arg(from, input.errorString()));
    // It must be in the target's folder because a rename cannot cross file systems. For "clip.mov"
    // the name is ".clip.mov.partial-" and six random characters; the dot hides it from plain
    // listings.
    auto output = std::make_unique<QTemporaryFile>(
        QDir(folder).filePath(QStringLiteral(".%1.partial-XXXXXX").arg(QFileInfo(from).fileName())));
    if (!output->open())
        return fail(QStringLiteral("%1 cannot be written: %2").arg(folder, output->errorString()));
    QByteArray chunk;
    while (!(chunk = input.read(1 << 20)).isEmpty()) {
        if (output->write(chunk) != chunk.size())
            return fail(QStringLiteral("%1 cannot be written: %2").arg(folder, output->errorString()));
    }
    // read() returns nothing both at the end of the file and on an error, so only this check tells
    // a complete copy from a cut one.
    if (input.error() != QFileDevice::NoError)
        return fail(QStringLiteral("%1 cannot be read: %2").arg(from, input.errorString()));
    // flush() hands Qt's buffer to the system and fsync() brings it to the disk; done before the
    // rename, so that a crash cannot leave the final name on missing data.
    if (!output->flush() || ::fsync(output->handle()) != 0)
        return fail(QStringLiteral("%1 cannot be written: %2").arg(folder, output->errorString()));
    // QTemporaryFile creates its file for the owner alone, and a rename keeps the permissions.
    output->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                           QFileDevice::ReadOther);
    return output;
}

// A rename that refuses an existing target, or on file systems without it a hard link (which
// also refuses) followed by removing the temporary name.
bool FileCopy::moveWithoutReplacing(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // These codes mean that the kernel or file system lacks the call or its flag; any other,
    // EEXIST among them, is a real refusal, left in errno for the caller.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}

FileCopy::Result FileCopy::copy(const QString &from, const QString &to, Existing existing)
{
    Result result;
    const QFileInfo target(to);
    if (!QFileInfo(from).isFile()) {
        result.error = QStringLiteral("there is no file at %1").arg(from);
        return result;
    }
    if (target.isDir()) {
        result.error = QStringLiteral("%1 is a folder").arg(to);
        return result;
    }
    // Spares a needless copy; a target that appears later is caught by the move itself.
    if (existing == Existing::Keep && target.exists()) {
        result.existed = true;
        result.error = QStringLiteral("%1 exists").arg(to);
        return result;
    }
    const std::unique_ptr<QTemporaryFile> temporary = writeTemporaryCopy(from, target.absolutePath(), &result.error);
    if (!temporary)
        return result;
    const QByteArray source = QFile::encodeName(temporary->fileName());
    const QByteArray name = QFile::encodeName(target.absoluteFilePath());
    const bool moved = existing == Existing::Replace ? std::rename(source.constData(), name.constData()) == 0
                                                     : moveWithoutReplacing(source, name);
    if (!moved) {
        // Reads the errno of the move, as systemError() does below, so no call that could change
        // it may come in between.
        result.existed = existing == Existing::Keep && errno == EEXIST;
        result.error = QStringLiteral("%1 cannot be named so: %2").arg(to, systemError());
        return result;
    }
    // The file now bears its final name, so the object must not try to remove it. After a failed
    // move this stays on and the temporary file is deleted.
    temporary->setAutoRemove(false);
    result.ok = true;
    return result;
}

void FileCopy::copyInBackground(const QString &from, const QString &to, Existing existing, QObject *context,
                                std::function<void(const Result &)> done)
{
    QPointer<QObject> guard(context);
    // A null guard can mean that no context was given or that it has been destroyed; this flag
    // tells them apart, and without a context done still runs.
    const bool guarded = context != nullptr;
    copyQueue().async([from, to, existing, done = std::move(done), guard, guarded] {
        const Result result = copy(from, to, existing);
        // The guard is tested only on delivery: the copy itself is completed even if the context
        // has gone.
        MainQueue::async([done, result, guard, guarded] {
            if (guarded && !guard)
                return;
            if (done)
                done(result);
        });
    });
}

} // namespace platform
