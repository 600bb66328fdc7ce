#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// What a greeting video must be, and how close its frames come to the pictures it was
// made of. Used by bench_render on its own output and on the ffmpeg command's.
struct GreetingVideoSpec
{
    QSize size;
    int framesPerSecond = 0;
    int picturesPerSecond = 0;   // each picture shows 1 / picturesPerSecond s, looping
    double seconds = 0;          // the voice's length
};

struct VideoCheck
{
    QStringList problems;        // empty when the file is the greeting video it should be
    int frames = 0;
    double seconds = 0;          // the container's duration
    QString summary;             // codecs, size, rate, brand, box order as found
    double psnr = 0;             // dB over every frame's RGB against its picture
    double lowestFramePsnr = 0;  // dB, the worst single frame
    bool ok() const { return problems.isEmpty(); }
};

// Opens and decodes the whole file. Frame k must show picture
// floor(k x picturesPerSecond / framesPerSecond) mod N: closer to it than to the pictures
// before and after it in the list.
VideoCheck checkGreetingVideo(const QString &path, const QList<QImage> &pictures, const GreetingVideoSpec &spec);
