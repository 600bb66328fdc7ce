/*
 * Chooses the interface language and keeps the translator, the default locale and the language
 * value in step. A language comes from a code or from a desktop locale, and setInterfaceLanguage()
 * puts it into force. Chinese needs no translator because the source texts are Chinese, so only
 * English loads one.
 */
#include "platform/foundation/InterfaceLanguage.h"

#include "platform/foundation/Log.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTranslator>

namespace platform {

namespace {

InterfaceLanguage g_language = InterfaceLanguage::Chinese;
// The application object is the translator's parent and may delete it first; the pointer then
// reads null instead of dangling.
QPointer<QTranslator> g_translator;

// Indexed by the InterfaceLanguage value, so the order must match the enum.
const QLocale::Language kLocaleLanguage[] = {QLocale::Chinese, QLocale::English};

std::optional<InterfaceLanguage> spokenLanguage(QLocale::Language language)
{
    if (language == QLocale::Chinese)
        return InterfaceLanguage::Chinese;
    if (language == QLocale::English)
        return InterfaceLanguage::English;
    return std::nullopt;
}

} // namespace

std::optional<InterfaceLanguage> interfaceLanguageNamed(const QString &code)
{
    // Cuts at the first underscore, then at the first hyphen: "zh_CN" gives "zh" and "en-GB" gives
    // "en".
    const QString language = code.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
    if (language == QLatin1String("zh"))
        return InterfaceLanguage::Chinese;
    if (language == QLatin1String("en"))
        return InterfaceLanguage::English;
    return std::nullopt;
}

QString interfaceLanguageCode(InterfaceLanguage language)
{
    return language == InterfaceLanguage::English ? QStringLiteral("en") : QStringLiteral("zh");
}

InterfaceLanguage interfaceLanguageFor(const QLocale &locale)
{
    // The order is the user's preference: with French before Chinese, French is passed over and
    // Chinese is taken.
    for (const QString &name : locale.uiLanguages())
        if (const auto spoken = spokenLanguage(QLocale(name).language()))
            return *spoken;
    return locale.language() == QLocale::C ? InterfaceLanguage::Chinese : InterfaceLanguage::English;
}

bool setInterfaceLanguage(InterfaceLanguage language)
{
    // The earlier translator goes first, so repeated calls never stack translators and a switch to
    // Chinese shows the source texts again.
    if (g_translator) {
        QCoreApplication::removeTranslator(g_translator);
        delete g_translator;
    }
    bool loaded = true;
    if (language == InterfaceLanguage::English) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(QStringLiteral(":/i18n/miravelt_en.qm")) && QCoreApplication::installTranslator(translator)) {
            g_translator = translator;
        } else {
            delete translator;
            devLogWarning(QStringLiteral("interface language: the English translation cannot be loaded"));
            // Falling back here, before the value is stored, keeps the language and the default
            // locale in agreement with the texts shown.
            language = InterfaceLanguage::Chinese;
            loaded = false;
        }
    }
    g_language = language;
    // interfaceLocale() reads g_language, so this must follow the assignment above.
    QLocale::setDefault(interfaceLocale());
    devLog(QStringLiteral("interface language: %1").arg(interfaceLanguageCode(language)));
    return loaded;
}

InterfaceLanguage interfaceLanguage() { return g_language; }

QLocale interfaceLocale()
{
    const QLocale system = QLocale::system();
    if (system.language() == kLocaleLanguage[int(g_language)])
        return system;
    if (g_language == InterfaceLanguage::English)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
}

} // namespace platform
