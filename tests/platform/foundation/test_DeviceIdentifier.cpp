// The device identifier: the lowercase MD5 of the hardware address in "%02X:..." form, and the
// kept random identifier of a machine without a readable address.

#include "platform/foundation/DeviceIdentifier.h"
#include "platform/foundation/HomeDirectory.h"
#include "platform/foundation/UserDefaults.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using platform::DeviceIdentifier;
using platform::HomeDirectory;
using platform::UserDefaults;

namespace {
// Tests for 32 lowercase hex digits, the length and case that toHex() gives a 16-byte MD5 digest,
// so a random identifier has to look just like a hashed one.
bool isIdentifierForm(const QString &text)
{
    return QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(text).hasMatch();
}
} // namespace

class DeviceIdentifierTest : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this before each test function and again before each data row, so every case
    // begins with an empty home. The reload has to follow setPath(), because the defaults are read
    // from below the home in force.
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        HomeDirectory::setPath(m_home->path());
        UserDefaults::standard().reload();
    }

    // QtTest runs this after a failed test as well. The temporary folder outlives it, until the
    // next init() replaces m_home.
    void cleanup()
    {
        HomeDirectory::setPath(QString());
        UserDefaults::standard().reload();
    }

    void addressForms_data()
    {
        // An empty canonical column means that the address is refused. Otherwise it is six
        // two-digit uppercase bytes: "0:1b:2:3:4:5" is padded to "00:1B:02:03:04:05".
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("canonical");
        QTest::newRow("as Qt writes it") << "A4:5E:60:C1:22:0F" << "A4:5E:60:C1:22:0F";
        QTest::newRow("lowercase") << "a4:5e:60:c1:22:0f" << "A4:5E:60:C1:22:0F";
        QTest::newRow("short bytes") << "0:1b:2:3:4:5" << "00:1B:02:03:04:05";
        QTest::newRow("all zero") << "00:00:00:00:00:00" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("not hex") << "zz:1b:02:03:04:05" << "";
        QTest::newRow("no colons") << "a45e60c1220f" << "";
        QTest::newRow("byte too long") << "a4:5e:600:c1:22:0f" << "";
    }

    void addressForms()
    {
        QFETCH(QString, address);
        QFETCH(QString, canonical);
        QCOMPARE(DeviceIdentifier::canonicalAddress(address), canonical);
        // A refused address leads to a random identifier, which has no expected value to compare;
        // keptIdentifierWithoutAddress() covers that path.
        if (canonical.isEmpty())
            return;
        // The hash runs over the 17 characters of the canonical text, colons included, not over
        // the six raw bytes. The first two rows therefore share one identifier.
        const QString expected =
            QString::fromLatin1(QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Md5).toHex());
        QCOMPARE(DeviceIdentifier::forHardwareAddress(address, UserDefaults::standard()), expected);
        // An identifier that comes from an address is not stored. The fresh home from init() is
        // what makes this check meaningful.
        QVERIFY(!UserDefaults::standard().valueForKey(DeviceIdentifier::storedIdentifierKey()).isValid());
    }

    // Without an address: one random identifier, kept across calls and runs, another per machine.
    void keptIdentifierWithoutAddress()
    {
        UserDefaults &defaults = UserDefaults::standard();
        const QString first = DeviceIdentifier::forHardwareAddress(QString(), defaults);
        QVERIFY(isIdentifierForm(first));
        QCOMPARE(DeviceIdentifier::forHardwareAddress("00:00:00:00:00:00", defaults), first);
        defaults.reload();
        QCOMPARE(DeviceIdentifier::forHardwareAddress(QString(), defaults), first);

        // A second, empty home plays the part of another machine; without the reload the first
        // identifier could still be answered from memory.
        QTemporaryDir otherHome;
        HomeDirectory::setPath(otherHome.path());
        defaults.reload();
        QVERIFY(DeviceIdentifier::forHardwareAddress(QString(), defaults) != first);
    }

    // The result depends on the machine running the test, so only its form and its repetition can
    // be checked.
    void currentIsStable()
    {
        const QString identifier = DeviceIdentifier::current();
        QVERIFY(isIdentifierForm(identifier));
        QCOMPARE(DeviceIdentifier::current(), identifier);
    }

private:
    std::unique_ptr<QTemporaryDir> m_home;
};

QTEST_GUILESS_MAIN(DeviceIdentifierTest)
#include "test_DeviceIdentifier.moc"
