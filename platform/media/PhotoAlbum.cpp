/*
 * Puts copies of videos into the album folder. saveVideo does the work on the calling thread: it
 * writes a temporary copy inside the folder, then moves it to the first free name. The
 * asynchronous variant runs saveVideo on a queue shared by all albums and carries the result to
 * the main queue. An empty path means failure throughout.
 */
#include "platform/media/PhotoAlbum.h"

#include "platform/foundation/FileCopy.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/foundation/Settings.h"
#include "platform/media/MediaAsset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

SerialQueue &albumQueue()
{
    static SerialQueue queue(QStringLiteral("albumQueue"));
    return queue;
}

QString candidateName(const QFileInfo &source, int attempt)
{
    if (attempt == 1)
        return source.fileName();
    const QString suffix = source.completeSuffix();
    const QString base = source.completeBaseName();
    return suffix.isEmpty() ? QStringLiteral("%1 (%2)").arg(base).arg(attempt)
                            : QStringLiteral("%1 (%2).%3").arg(base).arg(attempt).arg(suffix);
}

} // namespace

PhotoAlbum::PhotoAlbum(const QString &folder) : m_folder(folder) {}

PhotoAlbum PhotoAlbum::standard() { return PhotoAlbum(Settings::instance().albumPath()); }

bool PhotoAlbum::videoAtPathIsCompatibleWithSavedPhotosAlbum(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return false;
    const auto asset = MediaAsset::assetWithPath(path);
    return asset && !asset->tracksWithMediaType(MediaType::Video).isEmpty();
}

QString PhotoAlbum::saveVideo(const QString &path, QString *error) const
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return QString();
    };
    const QFileInfo source(path);
    if (!source.isFile())
        return fail(QStringLiteral("there is no video at %1").arg(path));
    if (!QDir().mkpath(m_folder) || !QFileInfo(m_folder).isDir())
        return fail(QStringLiteral("the album folder %1 cannot be made").arg(m_folder));

    // Written in the album folder itself, so the move below stays within one directory and needs
    // no second copy.
    const std::unique_ptr<QTemporaryFile> output = FileCopy::writeTemporaryCopy(path, m_folder, error);
    if (!output)
        return QString();

    const QByteArray from = QFile::encodeName(output->fileName());
    // Attempt 1 tries the video's own name, later ones a numbered name. The move itself finds out
    // whether a name is taken, which leaves no gap between a check and the rename.
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const QString target = QDir(m_folder).filePath(candidateName(source, attempt));
        if (FileCopy::moveWithoutReplacing(from, QFile::encodeName(target))) {
            // The file now belongs to the album and must outlive this object.
            output->setAutoRemove(false);
            return target;
        }
        // Only a taken name is worth another attempt; other errors end the search at once.
        if (errno != EEXIST)
            return fail(QStringLiteral("the video cannot be named %1: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno))));
    }
    return fail(QStringLiteral("the album has no free name for %1").arg(source.fileName()));
}

void PhotoAlbum::writeVideoAtPathToSavedPhotosAlbum(const QString &path, Completion completion, QObject *context) const
{
    QPointer<QObject> guard(context);
    // A null guard alone could mean either that no context was given or that it has since been
    // destroyed; this flag tells the two apart.
    const bool guarded = context != nullptr;
    // The task works on its own copy, so this album object may be gone before the task runs.
    const PhotoAlbum album = *this;
    albumQueue().async([album, path, completion = std::move(completion), guard, guarded] {
        QString error;
        const QString saved = album.saveVideo(path, &error);
        if (saved.isEmpty())
            devLogWarning(QStringLiteral("PhotoAlbum: %1").arg(error));
        // The guard is tested on the main queue, right before the report. A context that is gone
        // only silences the completion; the saved video stays in the album.
        MainQueue::async([completion, saved, error, guard, guarded] {
            if (guarded && !guard)
                return;
            if (completion)
                completion(saved, error);
        });
    });
}

} // namespace platform
