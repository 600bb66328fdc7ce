#pragma once

#include <QString>

namespace platform {

class UserDefaults;

// The identifier of this installation that goes into video names and the upload form: the
// lowercase MD5 of the network hardware address written "%02X:%02X:...". A machine without a
// readable address gets a random identifier of the same form, made once and kept in the user
// defaults, so that it stays the same on every call.
class DeviceIdentifier
{
public:
    static QString current();

    // The identifier for this hardware address text (as QNetworkInterface writes it, any case);
    // without a usable address, the one kept in defaults (made on first use).
    static QString forHardwareAddress(const QString &hardwareAddress, UserDefaults &defaults);

    // "%02X:..." of the address bytes; empty when the text is not a hardware address.
    static QString canonicalAddress(const QString &hardwareAddress);

    static QString storedIdentifierKey() { return QStringLiteral("deviceIdentifier"); }
};

} // namespace platform
