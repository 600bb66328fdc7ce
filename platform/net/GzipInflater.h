#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

struct z_stream_s;

namespace platform {

// Streaming inflation of a "Content-Encoding: gzip" body. The client names its content codings
// itself, so Qt leaves such bodies compressed and they are inflated here, chunk by chunk, into a
// sink: the inflated bytes never have to fit in memory at once.
class GzipInflater
{
public:
    // Takes each piece of inflated bytes (at most 64 KiB); false stops the inflation.
    using Sink = std::function<bool(const char *data, qsizetype size)>;

    GzipInflater();
    ~GzipInflater();

    // Inflates the next compressed chunk into the sink; false on corrupt data or when the
    // sink refused a piece.
    bool inflate(const char *data, qsizetype size, const Sink &sink);
    // True once the end of the compressed stream was seen.
    bool finished() const { return m_finished; }
    // Inflated bytes handed to the sink so far.
    qint64 inflatedBytes() const { return m_inflated; }

private:
    struct StreamDeleter
    {
        void operator()(z_stream_s *stream) const;
    };
    using ZStreamPtr = std::unique_ptr<z_stream_s, StreamDeleter>;

    ZStreamPtr m_stream;
    bool m_finished = false;
    qint64 m_inflated = 0;
};

} // namespace platform
