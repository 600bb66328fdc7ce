#include "platform/net/GzipInflater.h"

#include <zlib.h>

namespace platform {

void GzipInflater::StreamDeleter::operator()(z_stream_s *stream) const
{
    inflateEnd(stream);
    delete stream;
}

GzipInflater::GzipInflater()
{
    auto *stream = new z_stream_s{};
    // 16 + MAX_WBITS: expect the gzip wrapper, not a raw zlib stream.
    if (inflateInit2(stream, 16 + MAX_WBITS) != Z_OK) {
        delete stream;
        return;
    }
    m_stream.reset(stream);
}

GzipInflater::~GzipInflater() = default;

bool GzipInflater::inflate(const char *data, qsizetype size, const Sink &sink)
{
    if (!m_stream)
        return false;
    if (m_finished)
        return size == 0;
    m_stream->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    m_stream->avail_in = uInt(size);
    char buffer[64 * 1024];
    // Keep going while input is left or the last round filled the buffer (more may be pending).
    do {
        m_stream->next_out = reinterpret_cast<Bytef *>(buffer);
        m_stream->avail_out = sizeof buffer;
        const int result = ::inflate(m_stream.get(), Z_NO_FLUSH);
        if (result == Z_BUF_ERROR)
            break; // no progress possible: needs more input
        if (result != Z_OK && result != Z_STREAM_END)
            return false;
        const qsizetype produced = qsizetype(sizeof buffer - m_stream->avail_out);
        m_inflated += produced;
        if (produced > 0 && !sink(buffer, produced))
            return false;
        if (result == Z_STREAM_END)
            m_finished = true;
    } while (!m_finished && (m_stream->avail_in > 0 || m_stream->avail_out == 0));
    return true;
}

} // namespace platform
