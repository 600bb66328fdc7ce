/*
 * Turns what libsndfile reads into 16-bit stereo at 44.1 kHz, one piece at a time. Opening picks
 * disk or memory access and sets up a resampler if the file has another rate. Reading copies from
 * m_pending and calls refill whenever that runs out; refill reads up to 4096 source frames as
 * floats, makes them stereo and converts them. The end of the file and a failed conversion are
 * remembered in m_ended and m_broken until a seek clears them.
 */
#include "platform/media/SoundReader.h"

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

// Gives the new position, or -1 with the old one kept when the target lies outside the bytes. The
// end itself is allowed: in 100 bytes, SEEK_END with 0 gives 100 and with -10 gives 90.
sf_count_t memorySeek(sf_count_t offset, int whence, void *user)
{
    auto *file = static_cast<MemoryFile *>(user);
    sf_count_t target = offset;
    if (whence == SEEK_CUR)
        target = file->position + offset;
    else if (whence == SEEK_END)
        target = file->bytes.size() + offset;
    if (target < 0 || target > file->bytes.size())
        return -1;
    file->position = target;
    return target;
}

// Gives a short count at the end: with 100 bytes and the position at 90, a request for 64 copies
// 10, and the next one gives 0.
sf_count_t memoryRead(void *destination, sf_count_t count, void *user)
{
    auto *file = static_cast<MemoryFile *>(user);
    const sf_count_t available = std::max<sf_count_t>(0, file->bytes.size() - file->position);
    const sf_count_t n = std::min(count, available);
    std::memcpy(destination, file->bytes.constData() + file->position, size_t(n));
    file->position += n;
    return n;
}

// libsndfile's table has a place for writing, but sounds are opened with SFM_READ, so this takes
// nothing.
sf_count_t memoryWrite(const void *, sf_count_t, void *) { return 0; }
sf_count_t memoryTell(void *user) { return static_cast<MemoryFile *>(user)->position; }

// Clamping comes first so that the result fits 16 bits: 1.2 becomes 32767, -1.0 becomes -32767 and
// 0.5 becomes 16384.
std::int16_t toPcm16(float value)
{
    return std::int16_t(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
}

// Source frames converted at a time: a tenth of a second at 44.1 kHz.
constexpr sf_count_t kPieceFrames = 4096;

} // namespace

// An open sound file; a resource keeps its bytes alive beside the handle.
struct OpenSound
{
    // Declared before the handle and so destroyed after it: closing the handle may still call back
    // into these bytes.
    std::unique_ptr<MemoryFile> memory;
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    SF_INFO info{};
    SndFilePtr file;
};

std::unique_ptr<SoundReader> SoundReader::open(const QString &path)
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
        if (path.isEmpty() || !QFile::exists(path))
            return nullptr;
        sound->file.reset(sf_open(QFile::encodeName(path).constData(), SFM_READ, &sound->info));
    }
    // The channel count sizes the read buffer and the rate is a divisor later on, so neither may
    // be zero.
    if (!sound->file || sound->info.channels <= 0 || sound->info.samplerate <= 0)
        return nullptr;
    const SoundFileInfo info{sound->info.frames, sound->info.samplerate, sound->info.channels};
    std::unique_ptr<SoundReader> reader(new SoundReader(std::move(sound), info));
    if (info.sampleRate != kEngineSampleRate && !reader->startResampler())
        return nullptr;
    return reader;
}

SoundReader::SoundReader(std::unique_ptr<OpenSound> sound, SoundFileInfo info)
    : m_sound(std::move(sound)), m_info(info), m_piece(size_t(kPieceFrames) * size_t(info.channels)),
      m_stereo(size_t(kPieceFrames) * kEngineChannels)
{
}

SoundReader::~SoundReader() = default;

// Both sides of the resampler are stereo, so it changes only the rate and the sample format;
// refill has already settled the channels. Called on opening, and again by each seek in a file at
// another rate.
bool SoundReader::startResampler()
{
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, kEngineChannels);
    SwrContext *raw = nullptr;
    int status = swr_alloc_set_opts2(&raw, &layout, AV_SAMPLE_FMT_S16, kEngineSampleRate, &layout,
                                     AV_SAMPLE_FMT_FLT, m_info.sampleRate, 0, nullptr);
    // Owned before the status is checked, so a context that fails to initialise is freed as well.
    m_resampler.reset(raw);
    av_channel_layout_uninit(&layout);
    if (status < 0 || swr_init(m_resampler.get()) < 0) {
        devLogWarning(QStringLiteral("audio: cannot resample %1 Hz").arg(m_info.sampleRate));
        m_resampler.reset();
        return false;
    }
    return true;
}

bool SoundReader::refill()
{
    // Called by read when everything pending has been handed out, so clearing loses nothing.
    m_pending.clear();
    m_taken = 0;
    if (m_ended)
        return false;
    const int channels = m_info.channels;
    // Float reads normalise every source format to [-1, 1].
    const sf_count_t got = sf_readf_float(m_sound->file.get(), m_piece.data(), kPieceFrames);
    if (got <= 0) {
        // Set before the flush, so the resampler is emptied once and the next call returns false
        // straight away.
        m_ended = true;
        if (!m_resampler)
            return false;
        // What the resampler still holds comes out at the end.
        m_pending.resize(size_t(swr_get_out_samples(m_resampler.get(), 0) + 256) * kEngineChannels);
        uint8_t *output[] = {reinterpret_cast<uint8_t *>(m_pending.data())};
        const int flushed = swr_convert(m_resampler.get(), output, int(m_pending.size() / kEngineChannels), nullptr, 0);
        // A negative result counts as nothing left.
        m_pending.resize(size_t(std::max(0, flushed)) * kEngineChannels);
        return !m_pending.empty();
    }
    if (!m_resampler) {
        m_pending.resize(size_t(got) * kEngineChannels);
        for (sf_count_t i = 0; i < got; ++i) {
            const float *frame = m_piece.data() + i * channels;
            // The first two channels are taken and further ones left out; mono goes to both sides.
            m_pending[size_t(2 * i)] = toPcm16(frame[0]);
            m_pending[size_t(2 * i + 1)] = toPcm16(channels > 1 ? frame[1] : frame[0]);
        }
        return true;
    }
    // Mono is spread to both channels before resampling: the resampler's own mix would take
    // it 3 dB down.
    for (sf_count_t i = 0; i < got; ++i) {
        const float *frame = m_piece.data() + i * channels;
        m_stereo[size_t(i * 2)] = frame[0];
        m_stereo[size_t(i * 2 + 1)] = channels > 1 ? frame[1] : frame[0];
    }
    // An upper bound for this call, counting what the resampler holds from before; 4096 frames at
    // 22050 Hz come to about 8192. The buffer is cut to the real count afterwards.
    const int capacity = swr_get_out_samples(m_resampler.get(), int(got)) + 256;
    m_pending.resize(size_t(capacity) * kEngineChannels);
    const uint8_t *input[] = {reinterpret_cast<const uint8_t *>(m_stereo.data())};
    uint8_t *output[] = {reinterpret_cast<uint8_t *>(m_pending.data())};
    const int produced = swr_convert(m_resampler.get(), output, capacity, input, int(got));
    if (produced < 0) {
        m_broken = true;
        m_pending.clear();
        return false;
    }
    // This may be zero frames while the resampler is filling up. The result is still true, and
    // read comes back with the next piece.
    m_pending.resize(size_t(produced) * kEngineChannels);
    return true;
}

std::int64_t SoundReader::read(std::int16_t *out, std::int64_t frames)
{
    std::int64_t done = 0;
    while (done < frames) {
        // With 4096 frames pending and 3000 taken, 1096 are left: a request for 2000 copies those,
        // refills, and takes 904 from the next piece.
        const std::int64_t available = std::int64_t(m_pending.size() / kEngineChannels) - std::int64_t(m_taken);
        if (available <= 0) {
            if (!refill())
                break; // the end, or a file that cannot be converted
            continue;
        }
        const std::int64_t n = std::min(frames - done, available);
        std::memcpy(out + done * kEngineChannels, m_pending.data() + m_taken * kEngineChannels,
                    size_t(n) * kEngineChannels * sizeof(std::int16_t));
        m_taken += size_t(n);
        done += n;
    }
    // A failed conversion gives -1 even if some frames were copied before it, so the contents of
    // out do not count then.
    return m_broken ? -1 : done;
}

bool SoundReader::seek(std::int64_t frame)
{
    // From the engine's frames to the file's own: frame 44100 in a 48000 Hz file is source frame
    // 48000.
    const sf_count_t source = av_rescale(std::max<std::int64_t>(0, frame), m_info.sampleRate, kEngineSampleRate);
    if (sf_seek(m_sound->file.get(), source, SEEK_SET) < 0)
        return false;
    m_pending.clear();
    m_taken = 0;
    m_ended = false;
    m_broken = false;
    if (m_resampler) {
        // The old resampler still holds frames from before the seek, which would be heard at the
        // new place.
        m_resampler.reset();
        if (!startResampler()) {
            // Without a resampler, refill would pass frames on at the file's own rate; the flag
            // makes read give -1 instead.
            m_broken = true;
            return false;
        }
    }
    return true;
}

} // namespace platform
