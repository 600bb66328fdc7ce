/*
 * Decides which Host headers the server answers and builds the base addresses it hands out. The
 * constructor turns the configured names into a set of lower-case strings, in which serves() looks
 * the header up. Both URL builders use the port given at construction, so the object is made after
 * the socket is bound, when port 0 has become a real number.
 */
#include "server/HostNames.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>

namespace makerserver {

namespace {

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Brackets a bare IPv6 address, whose colons would otherwise run into the port: "::1" becomes
// "[::1]", while "[::1]" and "localhost" pass unchanged.
std::string urlHost(const std::string &address)
{
    const bool v6 = address.find(':') != std::string::npos && address.front() != '[';
    return v6 ? "[" + address + "]" : address;
}

// "name:port" or "[v6]:port" without the port.
std::string withoutPort(const std::string &host)
{
    if (!host.empty() && host.front() == '[') {
        const auto close = host.find(']');
        return close == std::string::npos ? host : host.substr(0, close + 1);
    }
    const auto colon = host.find(':');
    return colon == std::string::npos ? host : host.substr(0, colon);
}

} // namespace

HostNames::HostNames(std::vector<std::string> names, const std::string &listenHost, int port)
    : m_listenHost(urlHost(listenHost))
    , m_port(port)
{
    if (names.empty())
        names = {"127.0.0.1", "localhost", listenHost};
    for (const std::string &name : names) {
        // For "Maker" and port 8080 the set gets "maker" and "maker:8080", so a Host of "maker:81"
        // is refused.
        const std::string host = lower(urlHost(name));
        m_accepted.insert(host);
        m_accepted.insert(host + ":" + std::to_string(port));
    }
}

bool HostNames::serves(const std::string &hostHeader) const
{
    return m_accepted.count(lower(hostHeader)) > 0;
}

std::string HostNames::baseUrl(const httplib::Request &request) const
{
    const std::string host = request.get_header_value("Host");
    const std::string name = host.empty() ? m_listenHost : withoutPort(host);
    return "http://" + name + ":" + std::to_string(m_port);
}

std::string HostNames::listenUrl() const
{
    return "http://" + m_listenHost + ":" + std::to_string(m_port);
}

} // namespace makerserver
