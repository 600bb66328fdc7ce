/*
 * Turns the command line into a ServerOptions and builds the help text. parseOptions starts from
 * the default folders, walks the arguments once from left to right and stops at the first bad one
 * with a message in error. An option given twice keeps its last value, except --hostname and
 * --fault, which collect. The help text takes its uploads folder from the same function as the
 * parser, so it shows the folder a plain start would use.
 */
#include "server/ServerOptions.h"

#include <charconv>
#include <unistd.h>

namespace makerserver {

namespace {

// Builds only the path and creates nothing. With /tmp as the temporary folder and user id 1000 it
// gives /tmp/miravelt-server-uploads-1000.
std::filesystem::path defaultUploadsDir()
{
    // One folder per user so that two users' servers never share uploads.
    return std::filesystem::temp_directory_path() / ("miravelt-server-uploads-" + std::to_string(::getuid()));
}

// "1000", "64K", "64M", "1G" (binary multiples); none when it is not such a size.
std::optional<uint64_t> parseSize(const std::string &text)
{
    uint64_t number = 0;
    // Stops at the first character that is no digit: "64M" gives 64 with end on the M. A sign or a
    // leading space is not accepted, and a number beyond 64 bits sets ec.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec != std::errc() || end == text.data())
        return std::nullopt;
    // The unit is everything after the digits, so "64MB" and "64m" are refused rather than read as
    // 64M.
    const std::string unit(end, text.data() + text.size());
    int shift = 0;
    if (unit == "K")
        shift = 10;
    else if (unit == "M")
        shift = 20;
    else if (unit == "G")
        shift = 30;
    else if (!unit.empty())
        return std::nullopt;
    // The bound is checked before shifting, because an unsigned shift drops the high bits
    // silently. For G the largest number is 2^34 - 1, so 17179869183G passes and 17179869184G does
    // not.
    if (number == 0 || number > (UINT64_MAX >> shift))
        return std::nullopt;
    return number << shift;
}

} // namespace

std::optional<ServerOptions> parseOptions(const std::vector<std::string> &args, std::string &error)
{
    ServerOptions options;
    options.contentDir = MIRAVELT_SAMPLE_THEMES_DIR;
    options.uploadsDir = defaultUploadsDir();

    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Splits at the first equals sign only, so "--fault=mode=cut&after=1000" gives the value
        // "mode=cut&after=1000". The value is copied out before name is cut short.
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        // Parsing goes on after --help, so a bad option behind it still fails the whole command
        // line.
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        // Checked before a value is fetched, so an unknown last argument is reported as unknown
        // and not as lacking a value. A new option must be added here and in the chain below,
        // whose last branch takes whatever is left as --fault.
        const bool takesValue = name == "--host" || name == "--port" || name == "--content" || name == "--uploads"
            || name == "--hostname" || name == "--push" || name == "--fault" || name == "--header-timeout"
            || name == "--upload-limit";
        if (!takesValue) {
            error = "unknown option " + args[i];
            return std::nullopt;
        }
        // "--push=" counts as a value, an empty one. Otherwise the next argument is taken whatever
        // it looks like, and advancing i keeps the loop from reading it again as an option.
        if (!value) {
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return std::nullopt;
            }
            value = args[++i];
        }
        if (name == "--host") {
            options.host = *value;
        } else if (name == "--port") {
            int port = -1;
            const auto [end, ec] = std::from_chars(value->data(), value->data() + value->size(), port);
            // The end test refuses trailing text such as "80x". Zero is allowed and means any free
            // port.
            if (ec != std::errc() || end != value->data() + value->size() || port < 0 || port > 65535) {
                error = "--port wants a number from 0 to 65535, not " + *value;
                return std::nullopt;
            }
            options.port = port;
        } else if (name == "--content") {
            options.contentDir = *value;
        } else if (name == "--uploads") {
            options.uploadsDir = *value;
        } else if (name == "--hostname") {
            options.hostNames.push_back(*value);
        } else if (name == "--header-timeout") {
            double seconds = -1;
            const auto [end, ec] = std::from_chars(value->data(), value->data() + value->size(), seconds);
            // The range test is written as a negation so that "nan", which from_chars accepts, is
            // refused too: every comparison with it is false.
            if (ec != std::errc() || end != value->data() + value->size() || !(seconds >= 0.1 && seconds <= 3600)) {
                error = "--header-timeout wants seconds from 0.1 to 3600, not " + *value;
                return std::nullopt;
            }
            // Fractions of a millisecond are cut off; "2.5" becomes 2500 ms.
            options.headerTimeout = std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
        } else if (name == "--upload-limit") {
            const std::optional<uint64_t> limit = parseSize(*value);
            if (!limit) {
                error = "--upload-limit wants a size in bytes, or with K, M or G, not " + *value;
                return std::nullopt;
            }
            options.uploadLimit = *limit;
        } else if (name == "--push") {
            options.pushFile = std::filesystem::path(*value);
        } else {
            options.faults.push_back(*value);
        }
    }
    return options;
}

// The sample folder is joined to the text at compile time, so its macro must be a string literal.
// The other defaults named here are plain text and must be kept in step with ServerOptions by
// hand.
std::string usageText()
{
    return "Usage: miravelt-server [options]\n"
           "Reference maker server: theme catalogue and archives, push document, video uploads and\n"
           "pages, short links, and faults for tests.\n"
           "\n"
           "  --host ADDR        address to listen on (default 127.0.0.1)\n"
           "  --port N           port to listen on; 0 picks a free one (default 8080)\n"
           "  --content DIR      folder of \"<theme name>.zip\" archives (default " MIRAVELT_SAMPLE_THEMES_DIR ")\n"
           "  --uploads DIR      folder for uploaded videos (default " + defaultUploadsDir().string() + ")\n"
           "  --hostname NAME    a Host name to serve, with or without the port; repeatable\n"
           "                     (default 127.0.0.1, localhost and the listening address)\n"
           "  --push FILE        push document to serve instead of the built-in one\n"
           "  --fault SPEC       fault to start with, as for /_fault (\"mode=cut&after=1000\"); repeatable\n"
           "  --header-timeout S seconds a client has to send a whole request head (default 5)\n"
           "  --upload-limit N   largest request body, in bytes or with K, M or G (default 64M);\n"
           "                     a longer one is refused with 413\n"
           "  --help             this text\n"
           "\n"
           "Fault modes (GET /_fault?mode=...&path=PREFIX&times=K, from 127.0.0.1 only):\n"
           "  mode=cut&after=N       close the connection after N body bytes\n"
           "  mode=stall&seconds=S   stop sending mid-body (or after=N bytes) for S seconds\n"
           "  mode=status&code=C     answer status C with a short body\n"
           "  mode=norange           ignore Range and conditional headers: always 200, whole body\n"
           "  mode=off               clear the faults (only those of path=PREFIX when given)\n"
           "  path defaults to /themes/ (the archives); times defaults to unlimited.\n";
}

} // namespace makerserver
