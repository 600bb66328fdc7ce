/*
 * Opens sound files with libsndfile, either from disk or from a resource read whole into memory,
 * and turns them into the engine's interleaved 16-bit stereo. The header query and the decoder
 * share one opening step, which turns away missing files and headers without a usable channel
 * count or rate. Decoding gathers the file as floats; at the engine's rate these are converted
 * directly, and at other rates they pass through libswresample, which is flushed at the end.
 */
#include "platform/media/SoundFile.h"

#include "platform/media/FfmpegHandles.h"
#include "platform/foundation/Log.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// libsndfile reads resources through its virtual I/O over the resource's bytes.
struct MemoryFile
{
    QByteArray bytes;
    sf_count_t position = 0;
};

sf_count_t memoryLength(void *user) { return static_cast<MemoryFile *>(user)->bytes.size(); }

sf_count_t memorySeek(sf_count_t offset, int whence, void *user)
{
    auto *file = static_cast<MemoryFile *>(user);
    sf_count_t target = offset;
    if (whence == SEEK_CUR)
        target = file->position + offset;
    else if (whence == SEEK_END)
        target = file->bytes.size() + offset;
    // The end itself is a legal position, from which reads return 0. In a 100-byte file, SEEK_END
    // with -10 gives 90, while +1 gives 101 and is refused without moving the position.
    if (target < 0 || target > file->bytes.size())
        return -1;
    file->position = target;
    return target;
}

sf_count_t memoryRead(void *destination, sf_count_t count, void *user)
{
    auto *file = static_cast<MemoryFile *>(user);
    // Shortens the read at the end of the data: at position 90 of 100, a request for 32 bytes
    // copies 10 and returns 10.
    const sf_count_t available = std::max<sf_count_t>(0, file->bytes.size() - file->position);
    const sf_count_t n = std::min(count, available);
    std::memcpy(destination, file->bytes.constData() + file->position, size_t(n));
    file->position += n;
    return n;
}

sf_count_t memoryWrite(const void *, sf_count_t, void *) { return 0; }
sf_count_t memoryTell(void *user) { return static_cast<MemoryFile *>(user)->position; }

// An open sound file; a resource keeps its bytes alive beside the handle.
struct OpenSound
{
    std::unique_ptr<MemoryFile> memory;
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    SF_INFO info{};
    // Declared last so that it is destroyed first: sf_close still finds the memory and callbacks
    // the file was opened with.
    SndFilePtr file;
};

std::unique_ptr<OpenSound> openSound(const QString &path)
{
    auto sound = std::make_unique<OpenSound>();
    if (path.startsWith(QLatin1String(":/"))) {
        QFile resource(path);
        if (!resource.open(QIODevice::ReadOnly))
            return nullptr;
        sound->memory = std::make_unique<MemoryFile>();
        sound->memory->bytes = resource.readAll();
        sound->file.reset(sf_open_virtual(&sound->io, SFM_READ, &sound->info, sound->memory.get()));
    } else {
        if (!QFile::exists(path))
            return nullptr;
        sound->file.reset(sf_open(QFile::encodeName(path).constData(), SFM_READ, &sound->info));
    }
    if (!sound->file || sound->info.channels <= 0 || sound->info.samplerate <= 0)
        return nullptr;
    return sound;
}

// Clamping first keeps overshooting samples from wrapping around. The scale is 32767 both ways, so
// 1.0 gives 32767, -1.0 gives -32767 and 0.5 gives 16384 after rounding 16383.5.
std::int16_t toPcm16(float value)
{
    return std::int16_t(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
}

// Up- or down-mix to stereo at the same rate without a resampler.
void appendStereo(std::vector<std::int16_t> &out, const float *in, sf_count_t frames, int channels)
{
    for (sf_count_t i = 0; i < frames; ++i) {
        const float *frame = in + i * channels;
        const float left = frame[0];
        const float right = channels > 1 ? frame[1] : frame[0];
        out.push_back(toPcm16(left));
        out.push_back(toPcm16(right));
    }
}

} // namespace

std::optional<SoundFileInfo> readSoundFileInfo(const QString &path)
{
    const auto sound = openSound(path);
    if (!sound)
        return std::nullopt;
    return SoundFileInfo{sound->info.frames, sound->info.samplerate, sound->info.channels};
}

std::optional<double> soundFileDuration(const QString &path)
{
    const auto info = readSoundFileInfo(path);
    if (!info)
        return std::nullopt;
    return info->duration();
}

std::shared_ptr<const DecodedSound> decodeSoundFile(const QString &path)
{
    const auto sound = openSound(path);
    if (!sound) {
        devLogWarning(QStringLiteral("audio: cannot decode %1").arg(path));
        return nullptr;
    }
    const int channels = sound->info.channels;
    const int rate = sound->info.samplerate;
    auto decoded = std::make_shared<DecodedSound>();

    // Float reads normalise every source format to [-1, 1].
    constexpr sf_count_t kChunk = 4096;
    std::vector<float> chunk(size_t(kChunk * channels));
    std::vector<float> all;
    // The header's frame count only sizes the reservation; the real length is counted from what
    // was read.
    if (sound->info.frames > 0)
        all.reserve(size_t(sound->info.frames * channels));
    for (;;) {
        const sf_count_t got = sf_readf_float(sound->file.get(), chunk.data(), kChunk);
        if (got <= 0)
            break;
        all.insert(all.end(), chunk.begin(), chunk.begin() + got * channels);
    }
    const sf_count_t frames = sf_count_t(all.size()) / channels;

    if (rate == kEngineSampleRate) {
        decoded->samples.reserve(size_t(frames * kEngineChannels));
        appendStereo(decoded->samples, all.data(), frames, channels);
        return decoded;
    }

    // Other rates go through libswresample. Mono is spread to both channels first: the
    // resampler's own mix would take it 3 dB down.
    std::vector<float> stereo(size_t(frames) * kEngineChannels);
    for (sf_count_t i = 0; i < frames; ++i) {
        const float *frame = all.data() + i * channels;
        stereo[size_t(i * 2)] = frame[0];
        stereo[size_t(i * 2 + 1)] = channels > 1 ? frame[1] : frame[0];
    }
    // Input and output share one layout because the samples are stereo already, so swresample
    // changes only the rate and the sample format.
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, kEngineChannels);
    SwrContext *raw = nullptr;
    int status = swr_alloc_set_opts2(&raw, &layout, AV_SAMPLE_FMT_S16, kEngineSampleRate,
                                     &layout, AV_SAMPLE_FMT_FLT, rate, 0, nullptr);
    SwrContextPtr resampler(raw);
    av_channel_layout_uninit(&layout);
    if (status < 0 || (status = swr_init(resampler.get())) < 0) {
        devLogWarning(QStringLiteral("audio: cannot resample %1 (%2 Hz)").arg(path).arg(rate));
        return nullptr;
    }
    // Room for the converted length rounded up, plus 256 spare frames: 48000 frames at 48000 Hz
    // give 44100 + 256 = 44356.
    const int capacity = int(av_rescale_rnd(frames, kEngineSampleRate, rate, AV_ROUND_UP)) + 256;
    decoded->samples.resize(size_t(capacity) * kEngineChannels);
    const uint8_t *input[] = {reinterpret_cast<const uint8_t *>(stereo.data())};
    uint8_t *output[] = {reinterpret_cast<uint8_t *>(decoded->samples.data())};
    int produced = swr_convert(resampler.get(), output, capacity, input, int(frames));
    if (produced < 0) {
        devLogWarning(QStringLiteral("audio: cannot resample %1").arg(path));
        return nullptr;
    }
    uint8_t *tail[] = {reinterpret_cast<uint8_t *>(decoded->samples.data() + size_t(produced) * kEngineChannels)};
    // A null input flushes the frames the resampler's filter still holds, written right after
    // those already produced; without this the end of the sound would be cut off.
    const int flushed = swr_convert(resampler.get(), tail, capacity - produced, nullptr, 0);
    if (flushed > 0)
        produced += flushed;
    // Cuts the buffer back to the frames really written, since frameCount() is taken from its
    // size.
    decoded->samples.resize(size_t(produced) * kEngineChannels);
    return decoded;
}

} // namespace platform
