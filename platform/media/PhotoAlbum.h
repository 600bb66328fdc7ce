#pragma once

#include <QString>

#include <functional>

class QObject;

namespace platform {

// The photo album: a folder of video files (setting "album"; by default the user's videos
// folder + "/Miravelt"), browsed by the movie picker.
class PhotoAlbum
{
public:
    explicit PhotoAlbum(const QString &folder);
    // The album of the settings.
    static PhotoAlbum standard();

    const QString &folder() const { return m_folder; }

    // A file the album can take: libavformat opens it and finds a video track it can decode.
    static bool videoAtPathIsCompatibleWithSavedPhotosAlbum(const QString &path);

    using Completion = std::function<void(const QString &savedPath, const QString &error)>;

    // Copies the video into the album off the main thread and reports on the main thread:
    // the album file's path, or an empty path and the reason. The copy is written under a
    // temporary name in the album and then renamed to the video's own file name; when that
    // name is taken it becomes "NAME (2).mp4", "NAME (3).mp4" ... : another file is never
    // replaced and nobody ever sees a half-written video. Skipped when `context` is gone by
    // the time of the report.
    void writeVideoAtPathToSavedPhotosAlbum(const QString &path, Completion completion, QObject *context = nullptr) const;

    // The same copy, done on the calling thread. Returns the album file's path or "".
    QString saveVideo(const QString &path, QString *error) const;

private:
    QString m_folder;
};

} // namespace platform
