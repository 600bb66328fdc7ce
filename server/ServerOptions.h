#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace makerserver {

struct ServerOptions
{
    std::string host = "127.0.0.1";
    int port = 8080;                       // 0: any free port
    std::filesystem::path contentDir;      // "<theme name>.zip" files
    std::filesystem::path uploadsDir;
    std::vector<std::string> hostNames;    // empty: the defaults of HostNames
    std::optional<std::filesystem::path> pushFile;
    std::vector<std::string> faults;       // "mode=cut&after=100", as for /_fault
    std::chrono::milliseconds headerTimeout{5000};   // a request head must arrive whole within it
    uint64_t uploadLimit = 64ull << 20;   // bytes of a request body, at most
    bool help = false;
};

// Parses the command line; on a bad option returns nothing and sets error.
std::optional<ServerOptions> parseOptions(const std::vector<std::string> &args, std::string &error);

std::string usageText();

} // namespace makerserver
