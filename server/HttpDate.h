#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace makerserver {

// "Sun, 06 Nov 1994 08:49:37 GMT", the one date form HTTP servers send.
std::string httpDate(time_t seconds);
std::optional<time_t> parseHttpDate(const std::string &text);

} // namespace makerserver
