/*
 * Makes media for the render tests and reads back what was encoded. Voices are written through
 * libsndfile and pictures are painted with Qt, while probe(), decodeFrames() and frameHashes()
 * hand a file to the ffmpeg tools through run() and parse its standard output. A decoded frame can
 * then go to closestPicture(), which uses meanDifference() to tell which source picture it came
 * from. Failures come back as empty results or false, so callers must check before they compare.
 */
#include "support_media.h"

#include <QColor>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QProcess>
#include <QtEndian>

#include <sndfile.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace testmedia {

bool writeCafVoice(const QString &path, double seconds, int sampleRate, int channels)
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_CAF | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    // 0.5 s at 44100 Hz gives 22050 frames; a frame holds one sample per channel, and the channels
    // are interleaved in `samples`.
    const sf_count_t frames = sf_count_t(std::llround(seconds * sampleRate));
    std::vector<short> samples(std::size_t(frames) * channels);
    double phase = 0.0;
    for (sf_count_t i = 0; i < frames; ++i) {
        const double t = double(i) / sampleRate;
        // Adding up the phase step by step keeps the wave smooth while the pitch climbs from 300
        // Hz by 40 Hz a second: 340 Hz after one second.
        phase += 2 * std::numbers::pi * (300.0 + 40.0 * t) / sampleRate;
        const short value = short(std::lround(9000.0 * std::sin(phase)));
        for (int c = 0; c < channels; ++c)
            samples[std::size_t(i) * channels + c] = value;
    }
    const bool written = sf_writef_short(file, samples.data(), frames) == frames;
    // sf_close() stands first so that the file is closed even when the write came up short.
    return sf_close(file) == 0 && written;
}

QList<QImage> distinctPictures(int count, QSize size)
{
    QList<QImage> pictures;
    for (int i = 0; i < count; ++i) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // Hues are spread evenly round the circle and brightness alternates: with 10 pictures,
        // number 3 gets hue 108 and value 200.
        image.fill(QColor::fromHsv((i * 360 / std::max(1, count)) % 360, 200, 120 + 80 * (i % 2)));
        QPainter p(&image);
        // A white block in a place of its own: a 3 x 3 grid of places.
        const int cellW = size.width() / 3;
        const int cellH = size.height() / 3;
        // Places fill row by row, so picture 4 has the middle one. They repeat after nine: picture
        // 9 shares the place of picture 0 and differs by colour alone.
        p.fillRect(QRect((i % 3) * cellW, ((i / 3) % 3) * cellH, cellW, cellH), Qt::white);
        p.end();
        pictures.append(image);
    }
    return pictures;
}

QByteArray run(const QString &program, const QStringList &arguments, bool *ok, int timeoutMs)
{
    QProcess process;
    // Standard output is parsed as JSON or raw pixels, so error text must not mix with it.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    bool fine = process.waitForStarted(10000) && process.waitForFinished(timeoutMs) &&
                process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // After a timeout the process is still running; it is killed and waited for before QProcess
    // goes out of scope.
    if (!fine && process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
    if (ok)
        *ok = fine;
    if (!fine)
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().right(2000).constData());
    return fine ? process.readAllStandardOutput() : QByteArray();
}

QJsonObject probe(const QString &path)
{
    const QByteArray output = run(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"),
                                                              QStringLiteral("-show_streams"), QStringLiteral("-show_format"),
                                                              QStringLiteral("-print_format"), QStringLiteral("json"), path});
    // A failed run gives empty bytes, which parse to a null document and so to an empty object.
    return QJsonDocument::fromJson(output).object();
}

QJsonObject firstStream(const QJsonObject &probe, const QString &codecType)
{
    for (const QJsonValue &stream : probe.value(QStringLiteral("streams")).toArray())
        if (stream.toObject().value(QStringLiteral("codec_type")).toString() == codecType)
            return stream.toObject();
    return {};
}

// Width and height must be the video's real size: ffmpeg is not asked to scale, and the raw stream
// has no frame marks, so a wrong size cuts frames in the wrong places. Passthrough keeps ffmpeg
// from repeating or dropping frames to even out the rate.
QList<QImage> decodeFrames(const QString &path, int width, int height)
{
    const QByteArray raw = run(QStringLiteral("ffmpeg"),
                               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                QStringLiteral("-map"), QStringLiteral("0:v:0"), QStringLiteral("-vsync"),
                                QStringLiteral("passthrough"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
                                QStringLiteral("-pix_fmt"), QStringLiteral("bgra"), QStringLiteral("-")});
    QList<QImage> frames;
    // Four bytes per pixel: 320 x 480 takes 614400 bytes. An incomplete frame at the end is left
    // out.
    const qsizetype frameBytes = qsizetype(width) * height * 4;
    for (qsizetype offset = 0; offset + frameBytes <= raw.size(); offset += frameBytes) {
        QImage frame(reinterpret_cast<const uchar *>(raw.constData() + offset), width, height, width * 4,
                     QImage::Format_RGB32);
        // The QImage only wraps the memory of `raw`, so a deep copy is needed to outlive it.
        frames.append(frame.copy());
    }
    return frames;
}

QStringList frameHashes(const QString &path)
{
    const QByteArray output = run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"),
                                                             QStringLiteral("-i"), path, QStringLiteral("-map"),
                                                             QStringLiteral("0"), QStringLiteral("-f"),
                                                             QStringLiteral("framemd5"), QStringLiteral("-")});
    QStringList lines;
    for (const QByteArray &line : output.split('\n'))
        if (!line.isEmpty() && !line.startsWith('#'))
            lines.append(QString::fromLatin1(line));
    return lines;
}

double meanDifference(const QImage &a, const QImage &b)
{
    // Null pictures or different sizes count as the greatest possible difference, which also keeps
    // the division below away from zero.
    if (a.size() != b.size() || a.isNull())
        return 255.0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0.0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col])) +
                   std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    // Averaged over three channels: red off by 30 everywhere with green and blue equal gives 10.
    return sum / (3.0 * x.width() * x.height());
}

// Pictures are stretched to the frame's size before comparing. On a tie the earlier one wins; an
// empty list gives -1 and a difference of 1e9.
int closestPicture(const QImage &frame, const QList<QImage> &pictures, double *difference)
{
    int best = -1;
    double bestDifference = 1e9;
    for (int i = 0; i < pictures.size(); ++i) {
        const double d = meanDifference(frame, pictures.at(i).scaled(frame.size()));
        if (d < bestDifference) {
            bestDifference = d;
            best = i;
        }
    }
    if (difference)
        *difference = bestDifference;
    return best;
}

QStringList topLevelBoxes(const QString &path)
{
    QFile file(path);
    QStringList boxes;
    if (!file.open(QIODevice::ReadOnly))
        return boxes;
    qint64 offset = 0;
    const qint64 size = file.size();
    while (offset + 8 <= size) {
        file.seek(offset);
        const QByteArray header = file.read(16);
        // A box starts with a big-endian 32-bit size, which includes the header, and a four-letter
        // name. Size 1 means that a 64-bit size follows the name, and 0 means that the box runs to
        // the end of the file.
        quint64 boxSize = qFromBigEndian<quint32>(header.constData());
        boxes.append(QString::fromLatin1(header.mid(4, 4)));
        if (boxSize == 1 && header.size() >= 16)
            boxSize = qFromBigEndian<quint64>(header.constData() + 8);
        else if (boxSize == 0)
            break;
        // A size smaller than the header cannot be right, and a zero step would loop forever. The
        // name read so far stays in the list.
        if (boxSize < 8)
            break;
        offset += qint64(boxSize);
    }
    return boxes;
}

} // namespace testmedia
