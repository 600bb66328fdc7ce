/*
 * Turns the command line and the environment into start options and stores the settings. parse()
 * declares the options, answers help and version, then checks the values, and changes the device
 * facts and the settings only near its end. A returned code ends the program: 0 after help or
 * version, 2 after a message on standard error. An empty result means that startup goes on. When a
 * code is returned the members may be only partly filled.
 */
#include "launcher/CommandLine.h"

#include "app/StatusTokens.h"
#include "platform/foundation/DeviceFacts.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/WindowScale.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <cstdio>

void chooseDisplayPlatform()
{
    // A platform named by the user wins. Otherwise offscreen is taken only when neither an X11 nor
    // a Wayland display is named; an empty variable counts as not set.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

std::optional<int> CommandLine::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Miravelt turns your face into a short animated greeting video.\n"
        "Settings can also be given as environment variables (named in brackets)."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("home"), QStringLiteral("The application's home folder [env MIRAVELT_HOME]."),
                      QStringLiteral("dir")});
    parser.addOption({QStringLiteral("device"), QStringLiteral("Device to run as: phone (640x960), phone5 (640x1136) or pad."),
                      QStringLiteral("kind"), QStringLiteral("phone")});
    parser.addOption({QStringLiteral("screenshots"),
                      QStringLiteral("Save a PNG of the window into this folder whenever a screen appears."),
                      QStringLiteral("dir")});
    parser.addOption({QStringLiteral("script"), QStringLiteral("Run the steps of this script against the screens."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("check-screens"),
                      QStringLiteral("With --screenshots: look every screenshot's window over for buttons without an "
                                     "accessible name, texts cut off and, in English, texts left in Chinese; a script "
                                     "fails on what it finds.")});
    parser.addOption({QStringLiteral("verbose"),
                      QStringLiteral("Show every line of the developer log on standard error, not only warnings "
                                     "(the whole log is always in Library/Logs/miravelt.log below the home) "
                                     "[env MIRAVELT_VERBOSE=1].")});
    parser.addOption({QStringLiteral("server"),
                      QStringLiteral("Base URL of the maker's server, its web site and the short-link service."),
                      QStringLiteral("url")});
    parser.addOption({QStringLiteral("scale"),
                      QStringLiteral("Size of the window on the desktop as a factor of the device's screen in points "
                                     "(0.25 to 4; default: 1, or smaller when the screen is too small)."),
                      QStringLiteral("factor")});
    parser.addOption({QStringLiteral("language"),
                      QStringLiteral("Language of the interface: zh (Chinese) or en (English); default: the desktop's "
                                     "language, Chinese for a Chinese or C locale, else English [env MIRAVELT_LANGUAGE]."),
                      QStringLiteral("code")});
    parser.addPositionalArgument(QStringLiteral("url"),
                                 QStringLiteral("A URL handed to Miravelt (the messenger's way back); a copy that runs "
                                                "already with the same home receives it."),
                                 QStringLiteral("[url]"));
    platform::Settings &settings = platform::Settings::instance();
    // The settings add their own options before parsing; otherwise the parser would report them as
    // unknown and the help text would lack them.
    settings.addOptions(parser);

    // parse() only reports, where process() would print and end the program itself, so help and
    // version are looked for by hand below. An unknown option is an error even beside --help, but
    // --help wins over a bad value such as --scale 9.
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "miravelt: %s\n", qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        // The temporary stream writes its text out when it is destroyed at the end of the
        // statement.
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        QTextStream(stdout) << "miravelt " << MIRAVELT_VERSION << "\n";
        return 0;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        std::fprintf(stderr, "miravelt: unexpected argument '%s'\n", qPrintable(positional.at(1)));
        return 2;
    }
    if (!positional.isEmpty()) {
        // "notes.txt" has an empty scheme and "c:/notes" a scheme of one letter, so both are
        // refused with code 2.
        const QUrl given(positional.first(), QUrl::StrictMode);
        if (!given.isValid() || given.scheme().size() < 2) { // one letter would be a drive, not a scheme
            std::fprintf(stderr, "miravelt: '%s' is not a URL\n", qPrintable(positional.first()));
            return 2;
        }
        url = given;
    }
    if (parser.isSet(QStringLiteral("scale"))) {
        // "1.5" is stored, while "5" and "big" end with code 2. DisplayScale::applyArgument() has
        // already handed a usable factor to Qt but is silent about a bad one, so the message comes
        // from here.
        bool ok = false;
        const double factor = parser.value(QStringLiteral("scale")).toDouble(&ok);
        if (!ok || factor < platform::ui::WindowScale::kMinimum || factor > platform::ui::WindowScale::kMaximum) {
            std::fprintf(stderr, "miravelt: --scale needs a factor from 0.25 to 4, not '%s'\n",
                         qPrintable(parser.value(QStringLiteral("scale"))));
            return 2;
        }
        scale = factor;
    }

    // isSet() decides, not the value: --language with an empty code still counts as given and does
    // not fall back to the environment variable, while an empty variable counts as not set. The
    // message names the source the code came from.
    const bool languageGiven = parser.isSet(QStringLiteral("language"));
    if (languageGiven || !qEnvironmentVariableIsEmpty("MIRAVELT_LANGUAGE")) {
        const QString code = languageGiven ? parser.value(QStringLiteral("language"))
                                           : qEnvironmentVariable("MIRAVELT_LANGUAGE");
        language = platform::interfaceLanguageNamed(code);
        if (!language) {
            std::fprintf(stderr, "miravelt: unknown language '%s' (%s: zh or en)\n", qPrintable(code),
                         languageGiven ? "--language" : "MIRAVELT_LANGUAGE");
            return 2;
        }
    }

    home = parser.value(QStringLiteral("home"));
    device = parser.value(QStringLiteral("device"));
    screenshots = parser.value(QStringLiteral("screenshots"));
    checkScreens = parser.isSet(QStringLiteral("check-screens"));
    // The check looks at the windows being saved as screenshots, so it has nothing to work on
    // without a folder.
    if (checkScreens && screenshots.isEmpty()) {
        std::fprintf(stderr, "miravelt: --check-screens needs --screenshots\n");
        return 2;
    }
    script = parser.value(QStringLiteral("script"));
    server = parser.value(QStringLiteral("server"));
    verbose = parser.isSet(QStringLiteral("verbose"));
    // This also has to happen before parse() returns, because the caller then takes the screen
    // size from DeviceFacts to see whether the window fits the desktop.
    if (!platform::DeviceFacts::current().setModelName(device)) {
        std::fprintf(stderr, "miravelt: unknown device '%s' (phone, phone5 or pad)\n", qPrintable(device));
        return 2;
    }

    // Environment first, then --server, then the single options: the most specific wins.
    settings.applyEnvironment();
    // Without --server, what the environment or the defaults gave stays in place.
    if (!server.isEmpty())
        settings.setServer(server);
    settings.applyCommandLine(parser);

    // The tokens stored on this device depend on the salt; a wrong one would make every stored
    // theme unknown. Its value is a secret: only its length is told.
    if (!StatusTokens::isValidSalt(settings.tokenSalt())) {
        // The check comes after all sources have been applied, so it judges the salt that will
        // really be used. One of the right length gets the extra words, since its length alone
        // would not explain the refusal.
        std::fprintf(stderr,
                     "miravelt: the token salt (--token-salt, MIRAVELT_TOKEN_SALT) must be exactly %d printable "
                     "ASCII characters; the one given has %lld characters%s\n",
                     StatusTokens::kSaltLength, static_cast<long long>(settings.tokenSalt().size()),
                     settings.tokenSalt().size() == StatusTokens::kSaltLength ? ", not all of them printable ASCII" : "");
        return 2;
    }
    return std::nullopt;
}
