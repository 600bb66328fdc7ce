/*
 * Reads a sound file's header or its whole contents through SoundReader, which opens the file and
 * converts it to the engine's format. The two queries go no further than the header. Decoding
 * pulls equal pieces from the reader until a short one marks the end, and gives up early once a
 * frame limit is passed.
 */
#include "platform/media/SoundFile.h"

#include "platform/foundation/Log.h"
#include "platform/media/SoundReader.h"

#include <algorithm>

namespace platform {

std::optional<SoundFileInfo> readSoundFileInfo(const QString &path)
{
    const auto reader = SoundReader::open(path);
    if (!reader)
        return std::nullopt;
    return reader->info();
}

std::optional<double> soundFileDuration(const QString &path)
{
    const auto info = readSoundFileInfo(path);
    if (!info)
        return std::nullopt;
    return info->duration();
}

std::shared_ptr<const DecodedSound> decodeSoundFile(const QString &path, std::int64_t mostFrames, bool *tooLong)
{
    if (tooLong)
        *tooLong = false;
    const auto reader = SoundReader::open(path);
    if (!reader) {
        devLogWarning(QStringLiteral("audio: cannot decode %1").arg(path));
        return nullptr;
    }
    auto decoded = std::make_shared<DecodedSound>();
    // The header's length is only a hint (and may be anything): it never reserves more than
    // a minute.
    const SoundFileInfo &info = reader->info();
    // Counts in the engine's rate: 96000 frames at 48000 Hz are 96000 * 44100 / 48000 = 88200.
    std::int64_t expected = info.sampleRate > 0 ? info.frames * kEngineSampleRate / info.sampleRate : 0;
    expected = std::clamp<std::int64_t>(expected, 0, mostFrames >= 0 ? mostFrames : 60 * kEngineSampleRate);
    decoded->samples.reserve(size_t(expected + 1024) * kEngineChannels);

    constexpr std::int64_t kPiece = 16384;
    for (;;) {
        const std::size_t size = decoded->samples.size();
        // The vector grows by a full piece, the reader writes into its tail, and the resize below
        // cuts it back to what came.
        decoded->samples.resize(size + size_t(kPiece) * kEngineChannels);
        const std::int64_t got = reader->read(decoded->samples.data() + size, kPiece);
        if (got < 0) {
            devLogWarning(QStringLiteral("audio: cannot decode %1").arg(path));
            return nullptr;
        }
        decoded->samples.resize(size + size_t(got) * kEngineChannels);
        // Checked after a piece is in, so a sound of exactly mostFrames still passes, and a longer
        // one costs at most one piece beyond the limit.
        if (mostFrames >= 0 && decoded->frameCount() > mostFrames) {
            if (tooLong)
                *tooLong = true;
            return nullptr;
        }
        // The reader gives fewer frames than asked only at the end.
        if (got < kPiece)
            break;
    }
    decoded->samples.shrink_to_fit();
    return decoded;
}

} // namespace platform
