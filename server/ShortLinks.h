#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace makerserver {

class Exchange;

// The short-link service: shortens http and https URLs to "/s/CODE" on this server and redirects
// those back. Links live as long as the server runs.
class ShortLinks
{
public:
    // /2/short_url/shorten.json with source and one or more url_long, as a form or a query.
    void answerShorten(Exchange &exchange);
    // /s/CODE: 302 to the long URL.
    void answerRedirect(Exchange &exchange, const std::string &code) const;

    static bool isAcceptedLongUrl(const std::string &url);

private:
    std::string codeFor(const std::string &longUrl);

    mutable std::mutex m_mutex;
    std::unordered_map<std::string, std::string> m_longByCode;
    std::unordered_map<std::string, std::string> m_codeByLong;
    uint64_t m_next = 100000;   // gives four-character codes to start with
};

} // namespace makerserver
