#pragma once

#include <QString>

#include <vector>

class QCommandLineParser;

namespace platform {

// Values the application reads from one place: compiled defaults, overridden by
// environment variables (MIRAVELT_<NAME>) and then by command-line options (--<name>).
class Settings
{
public:
    struct Entry
    {
        const char *option;      // command-line option name, e.g. "maker-server"
        const char *environment; // environment variable, e.g. "MIRAVELT_MAKER_SERVER"
        const char *help;
        QString value;
        bool secret = false;     // never printed with its value
        bool givenOnItsOwn = false; // set by its own option, variable or setValue, not by setServer
    };

    static Settings &instance();

    QString value(const char *option) const;
    void setValue(const char *option, const QString &value);

    // Points the maker's server, its web site, the short-link service and the store pages at
    // one base URL (the pages keep their paths). A server that is not on this machine also
    // becomes the probe host of the network status, unless that was given on its own.
    void setServer(const QString &baseUrl);

    void addOptions(QCommandLineParser &parser) const;
    void applyEnvironment();
    void applyCommandLine(const QCommandLineParser &parser);
    // Back to the compiled defaults (tests).
    void reset();

    const std::vector<Entry> &entries() const { return m_entries; }

    // Convenience accessors for the values most code reads.
    QString makerServer() const { return value("maker-server"); }
    QString webSite() const { return value("web-site"); }
    QString shortLinkHost() const { return value("short-link-host"); }
    QString shortLinkKey() const { return value("short-link-key"); }
    QString tokenSalt() const { return value("token-salt"); }
    QString probeHost() const { return value("probe-host"); }
    QString storeUrl() const { return value("store-url"); }
    QString wechatStoreUrl() const { return value("wechat-store-url"); }
    QString wechatAppId() const { return value("wechat-app-id"); }
    QString feedbackMail() const { return value("feedback-mail"); }
    QString microblogUrl() const { return value("microblog-url"); }
    QString albumPath() const;

private:
    Settings();
    Entry *find(const char *option);
    const Entry *find(const char *option) const;
    std::vector<Entry> m_entries;
};

} // namespace platform
