#include "server/HttpDate.h"

namespace makerserver {

std::string httpDate(time_t seconds)
{
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    // The process never switches locale, so %a and %b give the English names HTTP wants.
    const size_t n = std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    return std::string(text, n);
}

std::optional<time_t> parseHttpDate(const std::string &text)
{
    std::tm utc{};
    const char *end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &utc);
    if (!end || *end != '\0')
        return std::nullopt;
    return timegm(&utc);
}

} // namespace makerserver
