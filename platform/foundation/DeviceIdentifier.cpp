/*
 * Derives a 32-digit lowercase hex identifier for this machine. The hardware address is first
 * brought to one canonical spelling and then hashed, so the way it was written does not change the
 * result. Without a usable address the identifier comes from the user defaults, where a random one
 * is stored on first use.
 */
#include "platform/foundation/DeviceIdentifier.h"

#include "platform/foundation/DeviceFacts.h"
#include "platform/foundation/Md5.h"
#include "platform/foundation/UserDefaults.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace platform {

namespace {
bool isIdentifier(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{32}$"));
    return form.match(text).hasMatch();
}
} // namespace

QString DeviceIdentifier::current()
{
    return forHardwareAddress(DeviceFacts::hardwareAddress(), UserDefaults::standard());
}

QString DeviceIdentifier::canonicalAddress(const QString &hardwareAddress)
{
    const QStringList parts = hardwareAddress.trimmed().split(QLatin1Char(':'));
    // A text without a colon gives a single part, which also covers the empty address.
    if (parts.size() < 2)
        return {};
    QStringList bytes;
    bool anyNonZero = false;
    for (const QString &part : parts) {
        bool ok = false;
        const uint value = part.toUInt(&ok, 16);
        if (!ok || part.isEmpty() || part.size() > 2 || value > 0xFF)
            return {};
        anyNonZero = anyNonZero || value != 0;
        // Padding and upper case make spellings equal: "a:1b:0" and "0A:1B:00" both give
        // "0A:1B:00".
        bytes.append(QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper());
    }
    // An all-zero address is what virtual links report: it would be the same on every machine.
    return anyNonZero ? bytes.join(QLatin1Char(':')) : QString();
}

QString DeviceIdentifier::forHardwareAddress(const QString &hardwareAddress, UserDefaults &defaults)
{
    const QString address = canonicalAddress(hardwareAddress);
    if (!address.isEmpty())
        return md5Text(address).toLower();

    const QString stored = defaults.valueForKey(storedIdentifierKey()).toString();
    // A stored value of any other form counts as missing and is replaced below.
    if (isIdentifier(stored))
        return stored;
    QString made;
    // Four 32-bit numbers of eight padded digits each make the 32 digits that isIdentifier() asks
    // for.
    for (int i = 0; i < 4; ++i)
        made += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    defaults.setValue(storedIdentifierKey(), made);
    return made;
}

} // namespace platform
