#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace platform {

// The languages the interface speaks. Its texts are written in Chinese; English comes from
// the translation embedded in the application.
enum class InterfaceLanguage { Chinese, English };

// "zh" or "en" (a region may follow: "zh_CN", "en-GB"); nothing for any other code.
std::optional<InterfaceLanguage> interfaceLanguageNamed(const QString &code);
QString interfaceLanguageCode(InterfaceLanguage language); // "zh" or "en"

// The language for a desktop locale: the first of its languages that the interface speaks.
// A locale that names neither takes English, except the C/POSIX locale, which asks for no
// language and gets the interface's own.
InterfaceLanguage interfaceLanguageFor(const QLocale &locale);

// Makes language the interface language: every text translated from now on, the default
// locale (so that the pictures of the resources come in that language too) and
// interfaceLocale(). Needs the application object. Returns false when the translation
// could not be loaded; the interface then stays Chinese.
bool setInterfaceLanguage(InterfaceLanguage language);

// Chinese until setInterfaceLanguage says otherwise.
InterfaceLanguage interfaceLanguage();

// The locale whatever is formatted for the user takes (dates and sizes among them), rather
// than the desktop's, so that a screen never mixes two languages: the desktop's own locale
// when it speaks the interface language, else that language's usual one.
QLocale interfaceLocale();

} // namespace platform
