#pragma once

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// Test media: voices written with libsndfile, pictures that are easy to tell apart after
// encoding, and what the ffmpeg tools say about a file.
namespace testmedia {

// A CAF voice (linear PCM 16-bit): a tone whose pitch rises over time, so that every
// stretch of it differs. Returns false when libsndfile fails.
bool writeCafVoice(const QString &path, double seconds, int sampleRate = 44100, int channels = 2);

// N pictures that stay distinct through H.264: each a different colour with a bold block
// in its own place. Size as asked (the writer stretches them).
QList<QImage> distinctPictures(int count, QSize size = {320, 480});

// ffprobe -show_streams -show_format as JSON; empty on failure.
QJsonObject probe(const QString &path);
QJsonObject firstStream(const QJsonObject &probe, const QString &codecType);

// Decoded video frames (RGB32, 320 x 480 or the file's size) by output frame number,
// decoded by the ffmpeg command-line tool.
QList<QImage> decodeFrames(const QString &path, int width = 320, int height = 480);

// ffmpeg's framemd5 of every decoded frame of every stream: stream, times, size and hash
// per line (header comments dropped).
QStringList frameHashes(const QString &path);

// Mean absolute difference per channel between two pictures of one size (0..255).
double meanDifference(const QImage &a, const QImage &b);
// The index of the picture closest to `frame` and its difference.
int closestPicture(const QImage &frame, const QList<QImage> &pictures, double *difference = nullptr);

// The names of the top-level boxes of an MP4/QuickTime file, in file order.
QStringList topLevelBoxes(const QString &path);

// Runs a command and returns its standard output (empty on failure; *ok says).
QByteArray run(const QString &program, const QStringList &arguments, bool *ok = nullptr, int timeoutMs = 60000);

} // namespace testmedia
