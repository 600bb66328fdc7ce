/*
 * Turns fault requests into commands and keeps the table of faults in force. Query text is split
 * by parseFaultSpec() and checked by parseFaultCommand(), which returns either a complete command
 * or nothing and an error text. FaultTable::apply() keeps at most one rule for a prefix, and
 * take() picks a rule for a request and uses it up. Both hold the same mutex throughout, so
 * concurrent requests cannot spend the same use twice.
 */
#include "server/Faults.h"

#include <QUrlQuery>

#include <algorithm>
#include <charconv>

namespace makerserver {

namespace {

// The whole text must be the number: "12" passes, while "12x", " 12" and "+12" fail, as does a
// value too large for T.
template<typename T>
bool parseNumber(const std::string &text, T &out)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The pointer leads into params and lasts only as long as that entry. For a repeated key, which of
// its values comes back is not specified.
const std::string *find(const std::multimap<std::string, std::string> &params, const char *key)
{
    const auto it = params.find(key);
    return it == params.end() ? nullptr : &it->second;
}

} // namespace

std::optional<FaultCommand> parseFaultCommand(const std::multimap<std::string, std::string> &params,
                                              std::string &error)
{
    FaultCommand command;
    const std::string *mode = find(params, "mode");
    if (!mode) {
        error = "mode is missing";
        return std::nullopt;
    }
    if (const std::string *path = find(params, "path")) {
        if (path->empty() || path->front() != '/') {
            error = "path must start with /";
            return std::nullopt;
        }
        command.pathPrefix = *path;
    }
    if (const std::string *times = find(params, "times")) {
        uint64_t count = 0;
        if (!parseNumber(*times, count) || count == 0) {
            error = "times must be a whole number of at least 1";
            return std::nullopt;
        }
        command.times = count;
    }
    if (const std::string *after = find(params, "after")) {
        uint64_t bytes = 0;
        if (!parseNumber(*after, bytes)) {
            error = "after must be a whole number of bytes";
            return std::nullopt;
        }
        command.fault.after = bytes;
    }

    // Switching off needs only the path; times and after are still checked above, but apply() does
    // not use them here.
    if (*mode == "off") {
        command.off = true;
    } else if (*mode == "cut") {
        command.fault.mode = FaultMode::Cut;
        if (!command.fault.after) {
            error = "cut needs after=N";
            return std::nullopt;
        }
    } else if (*mode == "stall") {
        command.fault.mode = FaultMode::Stall;
        const std::string *seconds = find(params, "seconds");
        double value = -1;
        // Written as a negated range test so that a NaN, which from_chars can parse, is refused:
        // it fails both comparisons.
        if (!seconds || !parseNumber(*seconds, value) || !(value >= 0 && value <= 3600)) {
            error = "stall needs seconds=S from 0 to 3600";
            return std::nullopt;
        }
        // Fractions count down to the millisecond, so 1.5 gives 1500 ms. The limit of 3600 keeps
        // the conversion well within range.
        command.fault.stall = std::chrono::milliseconds(static_cast<int64_t>(value * 1000));
    } else if (*mode == "status") {
        command.fault.mode = FaultMode::Status;
        const std::string *code = find(params, "code");
        if (!code || !parseNumber(*code, command.fault.code) || command.fault.code < 200 || command.fault.code > 599) {
            error = "status needs code=C from 200 to 599";
            return std::nullopt;
        }
    } else if (*mode == "norange") {
        command.fault.mode = FaultMode::NoRange;
    } else {
        error = "unknown mode " + *mode;
        return std::nullopt;
    }
    return command;
}

std::optional<FaultCommand> parseFaultSpec(const std::string &spec, std::string &error)
{
    std::multimap<std::string, std::string> params;
    const QUrlQuery query(QString::fromStdString(spec));
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
        params.emplace(key.toStdString(), value.toStdString());
    return parseFaultCommand(params, error);
}

void FaultTable::apply(const FaultCommand &command)
{
    const std::lock_guard lock(m_mutex);
    if (command.off && !command.pathPrefix) {
        m_rules.clear();
        return;
    }
    // The default path serves only for switching a fault on, since off without a path has returned
    // above.
    const std::string prefix = command.pathPrefix.value_or(kDefaultFaultPath);
    // Removing the old rule first makes a repeated command replace it and restart its count.
    // Prefixes are compared whole, so off for "/a/" leaves a rule for "/a/b/" in place.
    std::erase_if(m_rules, [&](const Rule &rule) { return rule.pathPrefix == prefix; });
    if (!command.off)
        m_rules.push_back({prefix, command.fault, command.times});
}

std::optional<Fault> FaultTable::take(const std::string &path)
{
    const std::lock_guard lock(m_mutex);
    auto best = m_rules.end();
    for (auto it = m_rules.begin(); it != m_rules.end(); ++it) {
        // Matches at position 0 only, by characters and not by folders: "/a" also matches "/abc".
        // As prefixes are unique in the table, two matching rules cannot have the same length.
        if (path.rfind(it->pathPrefix, 0) == 0 && (best == m_rules.end() || it->pathPrefix.size() > best->pathPrefix.size()))
            best = it;
    }
    if (best == m_rules.end())
        return std::nullopt;
    // Copied before the rule may be erased, which would leave best invalid.
    const Fault fault = best->fault;
    // With times=2 the first request leaves 1 and the second removes the rule. A rule without a
    // count stays until a command replaces or clears it.
    if (best->timesLeft && --*best->timesLeft == 0)
        m_rules.erase(best);
    return fault;
}

} // namespace makerserver
