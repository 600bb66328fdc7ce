/*
 * Holds the application's settings as one table of named entries. compiledDefaults() fills it,
 * applyEnvironment() and then applyCommandLine() overwrite values in place, and value() looks an
 * entry up by its option name. The two apply calls must run in that order for the command line to
 * win. setServer() rewrites several addresses together, so a single address given before it is
 * replaced, except the probe host.
 */
#include "platform/foundation/Settings.h"

#include <QCommandLineParser>
#include <QHostAddress>
#include <QStandardPaths>
#include <QUrl>

#include <cstring>

namespace platform {

namespace {
// The embedded default is the reference server on this machine.
const char kDefaultServer[] = "http://127.0.0.1:8080";
// Both store paths serve compiledDefaults() and setServer(), so the pages keep their paths on any
// server. They begin with a slash because the base has none at its end.
const char kStorePath[] = "/store/miravelt";
const char kWechatStorePath[] = "/store/wechat";

// Works on the text alone, without a name lookup. "api.localhost" counts and "mylocalhost" does
// not, as the suffix includes the dot; a name that is no address literal gives a null
// QHostAddress.
bool isLoopbackHost(const QString &host)
{
    const QHostAddress address(host);
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           host.endsWith(QLatin1String(".localhost"), Qt::CaseInsensitive) || (!address.isNull() && address.isLoopback());
}

std::vector<Settings::Entry> compiledDefaults()
{
    // The option names are keys that the accessors and setServer() spell out again, so renaming
    // one here makes those lookups miss silently.
    return {
        {"maker-server", "MIRAVELT_MAKER_SERVER", "Base URL of the maker's server (catalogue, push document, upload).",
         QString::fromLatin1(kDefaultServer)},
        {"web-site", "MIRAVELT_WEB_SITE", "Home page of the maker's web site (about page).",
         QString::fromLatin1(kDefaultServer) + QStringLiteral("/")},
        {"short-link-host", "MIRAVELT_SHORT_LINK_HOST", "Base URL of the short-link service.",
         QString::fromLatin1(kDefaultServer)},
        {"short-link-key", "MIRAVELT_SHORT_LINK_KEY", "Application key of the short-link service.",
         QStringLiteral("2849184197"), true},
        {"token-salt", "MIRAVELT_TOKEN_SALT", "Salt of the download status tokens (never change it once stores exist).",
         QStringLiteral("Miravelt-status-salt/2013#greeting"), true},
        {"probe-host", "MIRAVELT_PROBE_HOST", "Host whose reachability tells the network status.",
         QStringLiteral("127.0.0.1")},
        {"store-url", "MIRAVELT_STORE_URL", "Address of the application's review page in the store.",
         QString::fromLatin1(kDefaultServer) + QLatin1String(kStorePath)},
        {"wechat-store-url", "MIRAVELT_WECHAT_STORE_URL", "Address of the messenger's page in the store.",
         QString::fromLatin1(kDefaultServer) + QLatin1String(kWechatStorePath)},
        {"wechat-app-id", "MIRAVELT_WECHAT_APP_ID", "Messenger application id.", QStringLiteral(MIRAVELT_WECHAT_APP_ID)},
        {"feedback-mail", "MIRAVELT_FEEDBACK_MAIL", "Address that receives feedback mail.",
         QStringLiteral("feedback@miravelt.example")},
        {"microblog-url", "MIRAVELT_MICROBLOG_URL", "The maker's microblog page.",
         QString::fromLatin1(kDefaultServer) + QStringLiteral("/weibo")},
        {"album", "MIRAVELT_ALBUM", "Folder of the photo album (default: the videos folder + /Miravelt).", QString()},
        {"camera", "MIRAVELT_CAMERA", "Video file played, looped, as the camera (default: the machine's cameras).",
         QString()},
        {"camera-mounting", "MIRAVELT_CAMERA_MOUNTING",
         "How the camera's sensor is mounted: upright (a desktop camera or file) or phone (a quarter turn off).",
         QStringLiteral("upright")},
        {"face-fit", "MIRAVELT_FACE_FIT",
         "Whether the capture screen fits the filmed face into the frame's opening: on or off "
         "(default: as last chosen on the capture screen, on at first).",
         QString()},
        {"render-pace", "MIRAVELT_RENDER_PACE",
         "How the greeting video is made: \"paced\" (frames written one per 0.1 s under a timed overlay) "
         "or \"fast\" (only the frames the voice needs, at once; the same video).",
         QStringLiteral("paced")},
        {"microphone", "MIRAVELT_MICROPHONE", "Sound file heard as the microphone (default: the desktop's audio input).",
         QString()},
    };
}
} // namespace

Settings &Settings::instance()
{
    // No lock guards the entries, so changes must not overlap with reads on other threads.
    static Settings settings;
    return settings;
}

Settings::Settings() : m_entries(compiledDefaults()) {}

// Replaces the whole table, so the givenOnItsOwn marks go too and references into entries() become
// invalid. Environment and command line are not applied again.
void Settings::reset() { m_entries = compiledDefaults(); }

Settings::Entry *Settings::find(const char *option)
{
    for (Entry &entry : m_entries)
        if (std::strcmp(entry.option, option) == 0)
            return &entry;
    return nullptr;
}

const Settings::Entry *Settings::find(const char *option) const
{
    return const_cast<Settings *>(this)->find(option);
}

QString Settings::value(const char *option) const
{
    const Entry *entry = find(option);
    // An unknown name reads like an empty setting.
    return entry ? entry->value : QString();
}

void Settings::setValue(const char *option, const QString &value)
{
    if (Entry *entry = find(option)) {
        entry->value = value;
        // This mark keeps setServer() from replacing a chosen probe host.
        entry->givenOnItsOwn = true;
    }
}

void Settings::setServer(const QString &baseUrl)
{
    QString base = baseUrl;
    // A base ending in "/app//" is cut to "/app", so the store page ends in "/app/store/miravelt"
    // without doubled slashes.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // Leaves givenOnItsOwn as it is, so a probe host set here can still follow a later
    // setServer().
    const auto follow = [this](const char *option, const QString &value) {
        if (Entry *entry = find(option))
            entry->value = value;
    };
    follow("maker-server", base);
    follow("web-site", base + QStringLiteral("/"));
    follow("short-link-host", base);
    follow("store-url", base + QLatin1String(kStorePath));
    follow("wechat-store-url", base + QLatin1String(kWechatStorePath));
    // Reachability of a host on this machine says nothing about the network.
    const QString host = QUrl(base).host();
    const Entry *probe = find("probe-host");
    if (!host.isEmpty() && !isLoopbackHost(host) && probe && !probe->givenOnItsOwn)
        follow("probe-host", host);
}

QString Settings::albumPath() const
{
    const QString configured = value("album");
    if (!configured.isEmpty())
        return configured;
    return QStandardPaths::writableLocation(QStandardPaths::MoviesLocation) + QStringLiteral("/Miravelt");
}

void Settings::addOptions(QCommandLineParser &parser) const
{
    // The help carries no current value, so entries marked secret are not shown by it.
    for (const Entry &entry : m_entries) {
        const QString help = QString::fromUtf8(entry.help) + QStringLiteral(" [env ") +
                             QString::fromLatin1(entry.environment) + QStringLiteral("]");
        parser.addOption(QCommandLineOption(QString::fromLatin1(entry.option), help, QStringLiteral("value")));
    }
}

void Settings::applyEnvironment()
{
    for (Entry &entry : m_entries) {
        // A variable that is set but empty counts too and replaces the default with an empty
        // value.
        if (qEnvironmentVariableIsSet(entry.environment)) {
            entry.value = qEnvironmentVariable(entry.environment);
            entry.givenOnItsOwn = true;
        }
    }
}

// The parser must have been through addOptions() and have parsed the arguments. An option given
// twice yields its last value. The maker-server option changes its own entry alone here;
// setServer() is what moves the others along.
void Settings::applyCommandLine(const QCommandLineParser &parser)
{
    for (Entry &entry : m_entries) {
        const QString name = QString::fromLatin1(entry.option);
        if (parser.isSet(name)) {
            entry.value = parser.value(name);
            entry.givenOnItsOwn = true;
        }
    }
}

} // namespace platform
