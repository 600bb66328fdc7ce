#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace makerserver {

enum class FaultMode { Cut, Stall, Status, NoRange };

// One misbehaviour a test asks for, applied to a request's answer.
struct Fault
{
    FaultMode mode = FaultMode::Cut;
    std::optional<uint64_t> after;          // cut: body bytes sent before closing; stall: where it stops
    std::chrono::milliseconds stall{0};
    int code = 0;                           // status
};

// What one /_fault request (or --fault option) asks: switch a fault on for a path prefix, or off.
struct FaultCommand
{
    bool off = false;
    std::optional<std::string> pathPrefix;  // off without a path clears every fault
    Fault fault;
    std::optional<uint64_t> times;          // requests it affects; unlimited when absent
};

inline constexpr const char *kDefaultFaultPath = "/themes/";

std::optional<FaultCommand> parseFaultCommand(const std::multimap<std::string, std::string> &params,
                                              std::string &error);
// The same from query text, as --fault takes it.
std::optional<FaultCommand> parseFaultSpec(const std::string &spec, std::string &error);

// The faults in force, shared by every worker thread.
class FaultTable
{
public:
    void apply(const FaultCommand &command);
    // The fault for a request of this path (the longest matching prefix), counting it as used.
    std::optional<Fault> take(const std::string &path);

private:
    struct Rule
    {
        std::string pathPrefix;
        Fault fault;
        std::optional<uint64_t> timesLeft;
    };
    std::mutex m_mutex;
    std::vector<Rule> m_rules;
};

} // namespace makerserver
