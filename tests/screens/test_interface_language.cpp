// The interface language: how it is named and chosen, what switching it changes (texts,
// pictures with words, the locale of dates and sizes), and the English translation itself.

#include "support/QuickExitTestMain.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/InterfaceLanguage.h"
#include "resources/ResourcesInit.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtTest>

using platform::InterfaceLanguage;

Q_DECLARE_METATYPE(std::optional<InterfaceLanguage>)

class InterfaceLanguageTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the tests ask for pictures and translations from the resources.
    void initTestCase() { miravelt_resources_init(); }
    // The language holds for the whole process. This runs after a failed test too, so a test that
    // stops while English is set does not pass it on to the next.
    void cleanup() { platform::setInterfaceLanguage(InterfaceLanguage::Chinese); }

    void codesAndLocalesChooseALanguage()
    {
        using L = InterfaceLanguage;
        // Case does not matter, and a region may follow after either separator. The language part
        // has to match as a whole, so "english" is not taken for "en". Other codes give no
        // language, which leaves the choice of a fallback to the caller.
        const QList<std::pair<QString, std::optional<L>>> codes{
            {QStringLiteral("zh"), L::Chinese}, {QStringLiteral("zh_CN"), L::Chinese}, {QStringLiteral("EN"), L::English},
            {QStringLiteral("en-GB"), L::English}, {QStringLiteral("fr"), std::nullopt}, {QString(), std::nullopt},
            {QStringLiteral("english"), std::nullopt}};
        for (const auto &[code, language] : codes)
            QVERIFY2(platform::interfaceLanguageNamed(code) == language, qPrintable(code));

        // A locale, unlike a code, yields a language even when it is neither of the two: German
        // falls back to English, while the plain C locale gives Chinese. The region plays no part,
        // so zh_TW is Chinese as well.
        const QList<std::pair<QLocale, L>> locales{
            {QLocale(QStringLiteral("zh_TW")), L::Chinese}, {QLocale(QStringLiteral("en_AU")), L::English},
            {QLocale(QStringLiteral("de_DE")), L::English}, {QLocale::c(), L::Chinese}};
        for (const auto &[locale, language] : locales)
            QVERIFY2(platform::interfaceLanguageFor(locale) == language, qPrintable(locale.name()));
    }

    void switchingChangesTextsPicturesAndTheLocale()
    {
        // Loaded before the switch and kept, as the same resource name is to lead to another
        // picture afterwards.
        const QImage chinese(platform::Bundle::pathForResource(QStringLiteral("btn_start.png")));
        QVERIFY(!chinese.isNull());
        QVERIFY(platform::setInterfaceLanguage(InterfaceLanguage::English));
        QCOMPARE(platform::interfaceLanguage(), InterfaceLanguage::English);
        // The Chinese text is itself the key. English looks it up in the translation; back in
        // Chinese the key is returned as it stands.
        QCOMPARE(QCoreApplication::translate("Miravelt", "确定"), QStringLiteral("OK"));
        QCOMPARE(platform::interfaceLocale().language(), QLocale::English);
        const QImage english(platform::Bundle::pathForResource(QStringLiteral("btn_start.png")));
        // Same size but other pixels: the words change while the layout around the picture can
        // stay.
        QCOMPARE(english.size(), chinese.size());
        QVERIFY(english != chinese);

        QVERIFY(platform::setInterfaceLanguage(InterfaceLanguage::Chinese));
        QCOMPARE(QCoreApplication::translate("Miravelt", "确定"), QStringLiteral("确定"));
        QCOMPARE(platform::interfaceLocale().language(), QLocale::Chinese);
        QCOMPARE(QImage(platform::Bundle::pathForResource(QStringLiteral("btn_start.png"))), chinese);
    }

    // Every text of the translation file has its English, and none of it is left in Chinese.
    void everyTextIsTranslated()
    {
        QFile file(QStringLiteral(MIRAVELT_SOURCE_DIR "/resources/translations/miravelt_en.ts"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // CJK punctuation, the common ideographs and the full-width forms, so a full-width comma
        // left in an English sentence is found too.
        static const QRegularExpression chinese(QStringLiteral("[\\x{3000}-\\x{303f}\\x{4e00}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
        QXmlStreamReader ts(&file);
        QStringList missing;
        int messages = 0;
        QString source;
        while (!ts.atEnd()) {
            if (ts.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (ts.name() == QLatin1String("source")) {
                // Within a message the source comes before its translation, so this is still the
                // right text when the translation is judged.
                source = ts.readElementText();
            } else if (ts.name() == QLatin1String("translation")) {
                ++messages;
                // Must be read before readElementText(), which moves the reader on to the end tag,
                // where there are no attributes.
                const bool unfinished = ts.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
                const QString english = ts.readElementText();
                // The source is collected instead of failing at once, so one run names all the
                // texts that still need work.
                if (unfinished || english.isEmpty() || english.contains(chinese))
                    missing << source;
            }
        }
        // A malformed file also ends the loop, and the messages after the error would go unchecked
        // without this.
        QVERIFY2(!ts.hasError(), qPrintable(ts.errorString()));
        // A file without messages would otherwise pass as fully translated.
        QVERIFY(messages > 0);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(" | "))));
    }
};

MIRAVELT_QUICK_EXIT_TEST_MAIN(InterfaceLanguageTest)
#include "test_interface_language.moc"
