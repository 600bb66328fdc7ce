#pragma once

#include <set>
#include <string>
#include <vector>

namespace httplib {
struct Request;
}

namespace makerserver {

inline constexpr const char *kInvalidHostPage = "<h1>Bad Request (Invalid Hostname)</h1>";

// The Host names the server answers for, and the address it hands out in its documents.
class HostNames
{
public:
    // names empty: 127.0.0.1, localhost and the listening address. Each name is accepted with or
    // without ":port".
    HostNames(std::vector<std::string> names, const std::string &listenHost, int port);

    bool serves(const std::string &hostHeader) const;
    // "http://NAME:PORT" as the client reached us: the name of its Host header, the listening port.
    std::string baseUrl(const httplib::Request &request) const;
    std::string listenUrl() const;

private:
    std::set<std::string> m_accepted;   // lower case
    std::string m_listenHost;           // as it goes into a URL ([v6] bracketed)
    int m_port;
};

} // namespace makerserver
