/*
 * Answers requests with files from disk, including conditional and range requests.
 * answerWithFile() takes size and time from one stat() and builds the validators from them, then
 * settles the conditional headers, and only after that looks at Range, so a 304 wins over a
 * partial answer. resolveRange() does the arithmetic without touching the request or the file. The
 * body goes to Exchange::stream() as a source reading the open file, while error texts go through
 * send(), so faults can act on both.
 */
#include "server/FileAnswers.h"

#include "server/Exchange.h"
#include "server/HttpDate.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <memory>

namespace makerserver {

namespace {

std::string trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// If-None-Match uses the weak comparison: W/ prefixes do not count.
bool anyTagMatches(const std::string &list, const std::string &etag)
{
    auto opaque = [](std::string tag) { return tag.rfind("W/", 0) == 0 ? tag.substr(2) : tag; };
    size_t start = 0;
    while (start <= list.size()) {
        // Taking the smaller of npos and the size lets the last item end like the others. In a
        // list of 8 characters with a comma at 3, the items are 0 to 2 and 4 to 7; start then
        // becomes 9 and the loop ends.
        const size_t comma = std::min(list.find(',', start), list.size());
        const std::string tag = trimmed(std::string_view(list).substr(start, comma - start));
        if (tag == "*" || (!tag.empty() && opaque(tag) == opaque(etag)))
            return true;
        start = comma + 1;
    }
    return false;
}

// Plain decimal digits that fit in 64 bits; anything else makes the range malformed.
bool parseDigits(std::string_view text, uint64_t &value)
{
    if (text.empty())
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    // The length test must come first, because std::equal reads as many characters from text as
    // prefix has. The casts matter too: std::tolower is undefined for negative char values.
    return text.size() >= prefix.size()
        && std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
}

} // namespace

// Writes range only when the verdict is Partial; otherwise the caller's value stays, which
// answerWithFile() relies on for a whole body.
RangeVerdict resolveRange(std::string_view header, uint64_t size, ByteRange &range)
{
    // A unit other than bytes is one we do not know, and the unit's case does not matter.
    constexpr std::string_view unit = "bytes=";
    if (!startsWithIgnoringCase(header, unit))
        return RangeVerdict::Whole;
    const std::string spec = trimmed(header.substr(unit.size()));
    if (spec.find(',') != std::string::npos)
        return RangeVerdict::Whole;
    const auto dash = spec.find('-');
    if (dash == std::string::npos)
        return RangeVerdict::Whole;
    const std::string_view firstText = std::string_view(spec).substr(0, dash);
    const std::string_view lastText = std::string_view(spec).substr(dash + 1);
    uint64_t first = 0;
    uint64_t last = 0;

    if (firstText.empty()) {   // suffix: the last S bytes
        if (!parseDigits(lastText, last))
            return RangeVerdict::Whole;
        // Also keeps size - 1 below from wrapping round when the body is empty.
        if (last == 0 || size == 0)
            return RangeVerdict::Unsatisfiable;
        // Of 200 bytes, a suffix of 50 gives 150-199, and a suffix of 500 gives everything, 0-199.
        range.first = last >= size ? 0 : size - last;
        range.last = size - 1;
        return RangeVerdict::Partial;
    }
    if (!parseDigits(firstText, first))
        return RangeVerdict::Whole;
    // A reversed range such as 9-5 is malformed, not unsatisfiable, so it is judged before the
    // size is considered.
    if (!lastText.empty() && (!parseDigits(lastText, last) || last < first))
        return RangeVerdict::Whole;
    // An empty body always ends here, since first is at least 0, so size - 1 below cannot wrap.
    if (first >= size)
        return RangeVerdict::Unsatisfiable;
    range.first = first;
    // For 100 bytes, both "10-" and "10-999" become 10-99.
    range.last = lastText.empty() || last >= size ? size - 1 : last;
    return RangeVerdict::Partial;
}

bool isPlainFileName(std::string_view name)
{
    // Refusing a leading dot also rules out "." and "..". The explicit length of 3 is needed
    // because the set contains a NUL, which would otherwise end the literal.
    return !name.empty() && name.front() != '.' && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

void answerWithFile(Exchange &exchange, const std::filesystem::path &path, const std::string &contentType)
{
    const auto &request = exchange.request;
    auto &response = exchange.response;

    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        exchange.send(404, "Not Found\n", "text/plain");
        return;
    }
    // Shared with the source below, which reads the file after this function has returned. The
    // descriptor stays open for as long as the source exists.
    auto file = std::make_shared<std::ifstream>(path, std::ios::binary);
    if (!*file) {
        exchange.send(404, "Not Found\n", "text/plain");
        return;
    }
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    const time_t modified = info.st_mtim.tv_sec;
    // For 1200 bytes changed at second 1700000000 plus 250 ns, the tag is "1200-1700000000.250",
    // quotes included. The nanoseconds tell apart changes within one second, which Last-Modified
    // cannot show.
    const std::string etag = "\"" + std::to_string(size) + "-" + std::to_string(info.st_mtim.tv_sec) + "."
        + std::to_string(info.st_mtim.tv_nsec) + "\"";
    const std::string lastModified = httpDate(modified);

    response.set_header("ETag", etag);
    response.set_header("Last-Modified", lastModified);
    // Clients may keep a copy but must ask again before using it.
    response.set_header("Cache-Control", "no-cache");

    const bool honour = exchange.honoursRange();
    if (honour) {
        bool unchanged = false;
        // The date is consulted only when no tag was sent; a tag that fails to match is not
        // rescued by it. A date that does not parse leaves the answer a full one.
        if (request.has_header("If-None-Match")) {
            unchanged = anyTagMatches(request.get_header_value("If-None-Match"), etag);
        } else if (request.has_header("If-Modified-Since")) {
            const auto since = parseHttpDate(request.get_header_value("If-Modified-Since"));
            unchanged = since && modified <= *since;
        }
        if (unchanged) {
            response.status = 304;
            return;
        }
    }
    response.set_header("Accept-Ranges", "bytes");

    ByteRange range{0, size == 0 ? 0 : size - 1};
    RangeVerdict verdict = RangeVerdict::Whole;
    if (honour && request.has_header("Range")) {
        bool rangeStillValid = true;
        if (request.has_header("If-Range")) {
            const std::string ifRange = request.get_header_value("If-Range");
            // A value starting with a quote is compared as a tag, any other as the exact text of
            // our date. A weak tag starts with W, so it matches neither and the whole body is
            // sent.
            rangeStillValid = !ifRange.empty() && ifRange.front() == '"' ? ifRange == etag : ifRange == lastModified;
        }
        if (rangeStillValid)
            verdict = resolveRange(request.get_header_value("Range"), size, range);
    }

    if (verdict == RangeVerdict::Unsatisfiable) {
        response.set_header("Content-Range", "bytes */" + std::to_string(size));
        exchange.send(416, "Range Not Satisfiable\n", "text/plain");
        return;
    }
    uint64_t length = size;
    if (verdict == RangeVerdict::Partial) {
        response.status = 206;
        // Both ends count, so 10-19 is 10 bytes.
        length = range.last - range.first + 1;
        response.set_header("Content-Range", "bytes " + std::to_string(range.first) + "-" + std::to_string(range.last)
                                                 + "/" + std::to_string(size));
    } else {
        response.status = 200;
    }
    const uint64_t start = range.first;
    exchange.stream(length, contentType, [file, start](uint64_t offset, char *buffer, size_t n) {
        // The offset counts from the start of this body, so the range's start is added: offset 5
        // of range 10-19 reads from byte 15.
        file->seekg(static_cast<std::streamoff>(start + offset));
        file->read(buffer, static_cast<std::streamsize>(n));
        // A short read, as when the file has shrunk since stat(), ends the answer instead of
        // passing on stale buffer contents.
        return file->gcount() == static_cast<std::streamsize>(n);
    });
}

} // namespace makerserver
