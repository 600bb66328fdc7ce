#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace makerserver {

class Exchange;

// A byte range of a body, both ends included.
struct ByteRange
{
    uint64_t first = 0;
    uint64_t last = 0;
};

enum class RangeVerdict { Whole, Partial, Unsatisfiable };

// A single "bytes=N-", "bytes=N-M" or "bytes=-S" (the unit in any case) against a body of size
// bytes. Several ranges, another unit or a header that does not parse give the whole body, as
// HTTP allows.
RangeVerdict resolveRange(std::string_view header, uint64_t size, ByteRange &range);

// True for a single file name we may look up in a folder of ours: no folders, nothing hidden.
bool isPlainFileName(std::string_view name);

// Answers a GET or HEAD with the file, streamed from disk: Range (206, 416), ETag and
// Last-Modified with If-None-Match, If-Modified-Since and If-Range (304), Cache-Control.
// 404 when it is not a regular file.
void answerWithFile(Exchange &exchange, const std::filesystem::path &path, const std::string &contentType);

} // namespace makerserver
