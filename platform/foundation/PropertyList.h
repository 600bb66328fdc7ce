#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <plist/plist.h>

#include <memory>
#include <optional>
#include <type_traits>

namespace platform {

struct PlistNodeDeleter
{
    void operator()(plist_t node) const { plist_free(node); }
};
// Owner of a root plist_t (a node that belongs to no container).
using PlistNode = std::unique_ptr<std::remove_pointer_t<plist_t>, PlistNodeDeleter>;

struct PlistXmlDeleter
{
    void operator()(char *xml) const { plist_to_xml_free(xml); }
};
// Owner of the text plist_to_xml hands out.
using PlistXml = std::unique_ptr<char, PlistXmlDeleter>;

// Property lists as QVariant trees: maps (QVariantMap/QVariantHash) are dictionaries, lists
// are arrays, and QString, bool, integers, double, QByteArray and QDateTime are the scalars.
// Anything else (a JSON null, a non-finite number, text that XML cannot carry) makes the
// whole value unrepresentable, so it is never stored half.
class PropertyList
{
public:
    // Arrays and dictionaries nest at most this deep (the JSON reader stops at the same depth);
    // a deeper value is not representable and a deeper file is not read.
    static constexpr int kMaximumDepth = 1024;

    // A new tree, or null when some value has no property-list form.
    static PlistNode fromVariant(const QVariant &value);
    // Dictionaries become QVariantMap, integers qint64, dates QDateTime (UTC; XML keeps whole
    // seconds). An invalid QVariant when the tree nests deeper than kMaximumDepth.
    static QVariant toVariant(plist_t node);

    // XML text of the value; none when it is not representable.
    static std::optional<QByteArray> toXml(const QVariant &value);
    // Parses XML property-list bytes; none when they are no XML property list or nest too deep.
    static std::optional<QVariant> fromData(const QByteArray &data);

    // Writes the value as an XML property list through a temporary file in the same folder
    // that replaces the file only once it is complete, so a reader sees the old file or the
    // new one, never a part.
    static bool writeToFile(const QString &path, const QVariant &value);
    // Reads the file; none when it is missing, unreadable or not a property list (the last two
    // with a log line).
    static std::optional<QVariant> readFromFile(const QString &path);
    // The file's root dictionary; none when the file holds none.
    static std::optional<QVariantMap> readDictionary(const QString &path);
};

} // namespace platform
