#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

// One member of a test archive. The name goes in as given (bytes), so a test can write names
// no archiver would produce.
struct ZipMember
{
    QByteArray name;
    QByteArray data;
    bool symbolicLink = false; // a Unix link whose target is data
};

// Writes the members with minizip's zip API, names flagged as UTF-8.
bool writeTestZip(const QString &path, const QList<ZipMember> &members);

// A small PNG picture of one colour.
QByteArray pngBytes(int width, int height, const QColor &colour);
