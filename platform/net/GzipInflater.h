#pragma once

#include <QByteArray>

#include <memory>

struct z_stream_s;

namespace platform {

// Streaming inflation of a "Content-Encoding: gzip" body. The client announces exactly
// "gzip", so Qt leaves such bodies compressed and they are inflated here, chunk by chunk.
class GzipInflater
{
public:
    GzipInflater();
    ~GzipInflater();

    // Appends the inflated bytes of the next compressed chunk to out; false on corrupt data.
    bool inflate(const char *data, qsizetype size, QByteArray &out);
    // True once the end of the compressed stream was seen.
    bool finished() const { return m_finished; }

private:
    struct StreamDeleter
    {
        void operator()(z_stream_s *stream) const;
    };
    using ZStreamPtr = std::unique_ptr<z_stream_s, StreamDeleter>;

    ZStreamPtr m_stream;
    bool m_finished = false;
};

} // namespace platform
