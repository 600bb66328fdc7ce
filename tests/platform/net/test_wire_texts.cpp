// The texts the HTTP client puts on the wire by itself: form escaping, content types,
// media types of file parts and the User-Agent.

#include "platform/net/FormEncoding.h"
#include "platform/net/HTTPClient.h"

#include <QtTest>

using namespace platform;

// Pins the exact bytes of request texts by comparing pure functions with literal expectations; no
// server or network is involved. The table-driven tests pair a data slot with a test slot of the
// same name, and the form body test builds on the escaping that the first table covers. A changed
// byte in these texts changes what a server receives, so the comparisons are on whole values
// rather than on parts.
class WireTextsTest : public QObject
{
    Q_OBJECT
private slots:
    void formEscape_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        // Characters a URL allows but the form must still encode, then ones it never allows.
        const QString reserved = QStringLiteral(":/?#[]@!$&'()*+,;=");
        const QString unsafe = QStringLiteral(" \"<>%{}|\\^~`");
        // Gives one row per character, 30 in all, so a failure names the character concerned.
        for (const QChar c : reserved + unsafe) {
            // The slash is U+002F, so "2f" becomes "2F" and the expected text "%2F"; the hex
            // digits must be upper case.
            const QByteArray hex = QByteArray::number(c.unicode(), 16).toUpper().rightJustified(2, '0');
            // addRow takes a printf format. The character goes in as an argument because one of
            // the rows is "%" itself.
            QTest::addRow("%s", QString(c).toUtf8().constData()) << QString(c) << QByteArray("%" + hex);
        }
        QTest::newRow("kept as they are") << QStringLiteral("AZaz09-._") << QByteArray("AZaz09-._");
        // Escaping works on UTF-8 bytes, not on characters: two characters of three bytes give six
        // escapes.
        QTest::newRow("utf-8 bytes") << QStringLiteral("祝福") << QByteArray("%E7%A5%9D%E7%A6%8F");
        // A byte below 0x10 keeps its leading zero, giving %0A and not %A.
        QTest::newRow("control byte") << QStringLiteral("a\nb") << QByteArray("a%0Ab");
        QTest::newRow("a whole URL") << QStringLiteral("http://h:80/v_show/A.mp4?x=1&y=~")
                                     << QByteArray("http%3A%2F%2Fh%3A80%2Fv_show%2FA.mp4%3Fx%3D1%26y%3D%7E");
    }
    void formEscape()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        QCOMPARE(platform::formEscape(text), expected);
    }

    void urlEncodedBody()
    {
        QCOMPARE(urlEncodedForm({}), QByteArray());
        // Names are escaped as well as values, and a space becomes %20, not a plus. The "=" and
        // "&" inside the second value turn into %3D and %26, so the bare ones remain unambiguous
        // separators. The pairs keep the order given.
        QCOMPARE(urlEncodedForm({{QStringLiteral("source"), QStringLiteral("2849184197")},
                                 {QStringLiteral("url long"), QStringLiteral("a=b&c")}}),
                 QByteArray("source=2849184197&url%20long=a%3Db%26c"));
    }

    void contentTypes()
    {
        QCOMPARE(urlEncodedContentType(), QByteArray("application/x-www-form-urlencoded; charset=utf-8"));
        // The boundary is a fixed text, so the delimiters inside a multipart body have to use this
        // same one.
        QCOMPARE(multipartContentType(), QByteArray("multipart/form-data; charset=utf-8; boundary=0xKhTmLbOuNdArY"));
    }

    void mediaTypes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mp4") << QStringLiteral("/x/Library/Caches/0123.mp4") << QStringLiteral("video/mp4");
        QTest::newRow("upper case extension") << QStringLiteral("clip.MP4") << QStringLiteral("video/mp4");
        QTest::newRow("zip") << QStringLiteral("a.zip") << QStringLiteral("application/zip");
        // An extension without a known type and a name without any extension both fall back to the
        // generic binary type.
        QTest::newRow("unknown extension") << QStringLiteral("a.qqqzzz") << QStringLiteral("application/octet-stream");
        QTest::newRow("no extension") << QStringLiteral("0123ABCD") << QStringLiteral("application/octet-stream");
    }
    void mediaTypes()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(mediaTypeForPath(path), expected);
    }

    void userAgent_data()
    {
        QTest::addColumn<QString>("build");
        QTest::addColumn<QByteArray>("expected");
        // The version is fixed at 1.2 in the test below, so this build adds nothing and the "rv:"
        // part is left out, just as for a missing build. Only a differing build such as 57 shows
        // up.
        QTest::newRow("build equals version") << QStringLiteral("1.2") << QByteArray("Miravelt 1.2 (phone; debian 12; zh_CN)");
        QTest::newRow("no build number") << QString() << QByteArray("Miravelt 1.2 (phone; debian 12; zh_CN)");
        QTest::newRow("build differs") << QStringLiteral("57") << QByteArray("Miravelt 1.2 rv:57 (phone; debian 12; zh_CN)");
    }
    void userAgent()
    {
        QFETCH(QString, build);
        QFETCH(QByteArray, expected);
        // The values are matched by position, so reordering the fields of UserAgentParts would
        // silently change the text.
        HTTPClient::UserAgentParts parts{QStringLiteral("Miravelt"), QStringLiteral("1.2"), build, QStringLiteral("phone"),
                                         QStringLiteral("debian"), QStringLiteral("12"), QStringLiteral("zh_CN")};
        QCOMPARE(HTTPClient::formatUserAgent(parts), expected);
    }
};

QTEST_GUILESS_MAIN(WireTextsTest)
#include "test_wire_texts.moc"
