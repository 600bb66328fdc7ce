/*
 * Turns QVariant trees into libplist trees and back, and moves them through XML bytes and files.
 * Writing runs from writeToFile through toXml to fromVariantAt; reading runs from readDictionary
 * through readFromFile and fromData, which checks size, format and nesting before libplist parses,
 * to toVariantAt. Both recursive converters carry the current depth and stop at kMaximumDepth. A
 * failure deep in a tree travels up as a null node or an empty optional, so a partial result is
 * not handed out.
 */
#include "platform/foundation/PropertyList.h"

#include "platform/foundation/Log.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace platform {

namespace {

// Property-list dates count from 2001-01-01 00:00 UTC.
constexpr qint64 kReferenceDateOffset = 978307200;

// True when arrays and dictionaries in the XML text nest deeper than limit. It only counts
// tags, skipping comments, CDATA, declarations and processing instructions, so that a
// corrupt file is refused before libplist builds (and recursively frees) a tree that deep.
bool xmlNestsDeeperThan(const QByteArray &xml, int limit)
{
    // Counts open containers: with a limit of 1024, 1024 nested arrays pass and the opening tag of
    // the 1025th returns true.
    int depth = 0;
    qsizetype i = 0;
    // Without an end marker this gives the size of the text, so the next search for a tag finds
    // nothing and the loop ends.
    const auto skipPast = [&xml](qsizetype from, const char *end) {
        const qsizetype found = xml.indexOf(end, from);
        return found < 0 ? xml.size() : found + qsizetype(qstrlen(end));
    };
    while ((i = xml.indexOf('<', i)) >= 0) {
        const QByteArrayView rest = QByteArrayView(xml).sliced(i);
        // Comments, CDATA and processing instructions have to be stepped over before the tag code
        // below, since an array or dict tag quoted inside them would otherwise be counted.
        if (rest.startsWith("<!--")) {
            i = skipPast(i + 4, "-->");
            continue;
        }
        if (rest.startsWith("<![CDATA[")) {
            i = skipPast(i + 9, "]]>");
            continue;
        }
        if (rest.startsWith("<?")) {
            i = skipPast(i + 2, "?>");
            continue;
        }
        const qsizetype close = xml.indexOf('>', i);
        if (close < 0)
            break;
        const bool closing = rest.startsWith("</");
        qsizetype nameStart = i + (closing ? 2 : 1);
        qsizetype nameEnd = nameStart;
        // The name ends at the first character that is no letter, so attributes or a closing slash
        // do not spoil the comparison, and a DOCTYPE declaration gives an empty name.
        while (nameEnd < close && QChar::isLetter(uchar(xml.at(nameEnd))))
            ++nameEnd;
        const QByteArrayView name = QByteArrayView(xml).sliced(nameStart, nameEnd - nameStart);
        if (name == "array" || name == "dict") {
            if (closing)
                --depth;
            else if (xml.at(close - 1) != '/' && ++depth > limit)
                return true;
        }
        i = close + 1;
    }
    return false;
}

// XML 1.0 has no form for most control characters, U+FFFE/U+FFFF or a lone surrogate; libplist
// would write them as they are and leave a file that strict readers refuse.
bool xmlCanCarry(const QString &text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return false;
        if (c == 0xFFFE || c == 0xFFFF)
            return false;
        // A high surrogate is good only with a low one right behind it, and the pair is consumed
        // together: D83D DE00 passes, D83D followed by a letter does not.
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= n || !QChar::isLowSurrogate(text.at(i + 1).unicode()))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

// Null tells the caller that the text has no XML form. The check also keeps out embedded NUL
// characters, at which the C string handed to libplist would end.
PlistNode makeString(const QString &text)
{
    if (!xmlCanCarry(text))
        return nullptr;
    return PlistNode(plist_new_string(text.toUtf8().constData()));
}

// Declared ahead because the container builders and fromVariantAt call each other.
PlistNode fromVariantAt(const QVariant &value, int depth);

template <typename Map>
PlistNode makeDictionary(const Map &map, int depth)
{
    // Owns the half-built tree, so the early returns below free it with all items added so far.
    PlistNode dict(plist_new_dict());
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (!xmlCanCarry(it.key()))
            return nullptr;
        PlistNode item = fromVariantAt(it.value(), depth + 1);
        if (!item)
            return nullptr;
        // The dictionary takes over the item; release gives up this side's ownership, as two
        // owners would free the node twice.
        plist_dict_set_item(dict.get(), it.key().toUtf8().constData(), item.release());
    }
    return dict;
}

PlistNode makeArray(const QVariantList &list, int depth)
{
    PlistNode array(plist_new_array());
    for (const QVariant &element : list) {
        PlistNode item = fromVariantAt(element, depth + 1);
        if (!item)
            return nullptr;
        plist_array_append_item(array.get(), item.release());
    }
    return array;
}

// libplist 2.2 keeps integers in one 64-bit field and writes it signed.
PlistNode makeInteger(qint64 value) { return PlistNode(plist_new_uint(static_cast<uint64_t>(value))); }

// Takes ownership of a string libplist allocated: it is copied first and then freed, so the caller
// must not use the pointer again.
QString takeString(char *text)
{
    QString result = QString::fromUtf8(text);
    free(text);
    return result;
}

// Picks the node kind from the stored type of the value and recurses through makeDictionary and
// makeArray with depth + 1. The root has depth 0, so containers are built at depths 0 to 1023,
// which is 1024 levels.
PlistNode fromVariantAt(const QVariant &value, int depth)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        if (depth >= PropertyList::kMaximumDepth)
            return nullptr;
        break;
    default:
        break;
    }
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
        return makeDictionary(value.toMap(), depth);
    case QMetaType::QVariantHash:
        return makeDictionary(value.toHash(), depth);
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return makeArray(value.toList(), depth);
    case QMetaType::QString:
        return makeString(value.toString());
    case QMetaType::Bool:
        return PlistNode(plist_new_bool(value.toBool() ? 1 : 0));
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return makeInteger(value.toLongLong());
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong n = value.toULongLong();
        // The signed 64-bit form ends at 9223372036854775807; a larger number would be read back
        // as negative, so it is refused.
        if (n > qulonglong(std::numeric_limits<qint64>::max()))
            return nullptr;
        return makeInteger(qint64(n));
    }
    case QMetaType::Float:
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return nullptr;
        return PlistNode(plist_new_real(d));
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return PlistNode(plist_new_data(bytes.constData(), uint64_t(bytes.size())));
    }
    case QMetaType::QDateTime: {
        const QDateTime when = value.toDateTime();
        if (!when.isValid())
            return nullptr;
        const qint64 ms = when.toMSecsSinceEpoch() - kReferenceDateOffset * 1000;
        // Rounds down, not toward zero, so that the microseconds are never negative. For -1500 ms,
        // (1500 + 999) / 1000 gives 2, so sec is -2 and the rest is 500 ms, or 500000
        // microseconds.
        const qint64 sec = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
        // libplist takes the seconds as 32 bits, which reaches about 68 years to either side of
        // 2001; the range is checked before the casts could wrap.
        if (sec < std::numeric_limits<int32_t>::min() || sec > std::numeric_limits<int32_t>::max())
            return nullptr;
        return PlistNode(plist_new_date(int32_t(sec), int32_t((ms - sec * 1000) * 1000)));
    }
    default:
        return nullptr; // invalid, null and every other kind
    }
}

// None when containers nest deeper than kMaximumDepth: the recursion here (and in QVariant's
// own destructor) must stay within the stack.
std::optional<QVariant> toVariantAt(plist_t node, int depth)
{
    // A null node is an invalid value, not a failure; the empty optional is kept for trees that
    // are too deep.
    if (!node)
        return QVariant();
    const plist_type type = plist_get_node_type(node);
    if ((type == PLIST_DICT || type == PLIST_ARRAY) && depth >= PropertyList::kMaximumDepth)
        return std::nullopt;
    switch (type) {
    case PLIST_DICT: {
        QVariantMap map;
        // The iterator must be freed on both ways out. A null key marks the end, and each item
        // still belongs to the dictionary, so only the key is freed.
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        for (;;) {
            char *key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iter, &key, &item);
            if (!key)
                break;
            const QString name = takeString(key);
            std::optional<QVariant> value = toVariantAt(item, depth + 1);
            if (!value) {
                free(iter);
                return std::nullopt;
            }
            map.insert(name, std::move(*value));
        }
        free(iter);
        return map;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t n = plist_array_get_size(node);
        list.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            std::optional<QVariant> value = toVariantAt(plist_array_get_item(node, i), depth + 1);
            if (!value)
                return std::nullopt;
            list.append(std::move(*value));
        }
        return list;
    }
    case PLIST_STRING: {
        char *text = nullptr;
        plist_get_string_val(node, &text);
        return text ? takeString(text) : QString();
    }
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return bool(b);
    }
    case PLIST_UINT: {
        uint64_t n = 0;
        plist_get_uint_val(node, &n);
        // Reverses the cast in makeInteger: -1 is held as 64 set bits and comes back as -1.
        return qint64(n);
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return d;
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char *bytes = plist_get_data_ptr(node, &length);
        return QByteArray(bytes, qsizetype(length));
    }
    case PLIST_DATE: {
        int32_t sec = 0;
        int32_t usec = 0;
        plist_get_date_val(node, &sec, &usec);
        return QDateTime::fromMSecsSinceEpoch((qint64(sec) + kReferenceDateOffset) * 1000 + usec / 1000, QTimeZone::utc());
    }
    case PLIST_UID: {
        uint64_t n = 0;
        plist_get_uid_val(node, &n);
        return quint64(n);
    }
    default:
        return QVariant();
    }
}

} // namespace

PlistNode PropertyList::fromVariant(const QVariant &value) { return fromVariantAt(value, 0); }

// Only reads the node, which stays with the caller.
QVariant PropertyList::toVariant(plist_t node) { return toVariantAt(node, 0).value_or(QVariant()); }

std::optional<QByteArray> PropertyList::toXml(const QVariant &value)
{
    const PlistNode root = fromVariant(value);
    if (!root)
        return std::nullopt;
    char *text = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &text, &length);
    const PlistXml xml(text);
    if (!xml || length == 0)
        return std::nullopt;
    return QByteArray(xml.get(), qsizetype(length));
}

std::optional<QVariant> PropertyList::fromData(const QByteArray &data)
{
    // libplist takes a 32-bit length, so the size has to be tested before the casts below could
    // cut it off.
    if (data.isEmpty() || data.size() > qsizetype(std::numeric_limits<uint32_t>::max()))
        return std::nullopt;
    // libplist's binary reader recurses without a limit (a 1 MB file can overflow the stack), and
    // every file this program writes is XML, so only XML is read.
    if (plist_is_binary(data.constData(), uint32_t(data.size())))
        return std::nullopt;
    if (xmlNestsDeeperThan(data, kMaximumDepth))
        return std::nullopt;
    plist_t parsed = nullptr;
    plist_from_xml(data.constData(), uint32_t(data.size()), &parsed);
    const PlistNode root(parsed);
    if (!root)
        return std::nullopt;
    return toVariantAt(root.get(), 0);
}

bool PropertyList::writeToFile(const QString &path, const QVariant &value)
{
    // Converted before the file is touched: a value that is not representable returns false
    // without a log line and leaves an existing file as it was.
    const std::optional<QByteArray> xml = toXml(value);
    if (!xml)
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        devLogWarning(QStringLiteral("property list %1: %2").arg(path, file.errorString()));
        return false;
    }
    // commit is reached only after a complete write, and it is the step that replaces the target.
    // The message is logged before cancelWriting, which sets an error text of its own.
    if (file.write(*xml) != xml->size() || !file.commit()) {
        devLogWarning(QStringLiteral("property list %1: %2").arg(path, file.errorString()));
        file.cancelWriting();
        return false;
    }
    return true;
}

std::optional<QVariant> PropertyList::readFromFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        devLogWarning(QStringLiteral("property list %1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    // An empty file also ends in the warning below, since fromData refuses empty data.
    std::optional<QVariant> value = fromData(file.readAll());
    if (!value)
        devLogWarning(QStringLiteral("property list %1 cannot be read (no XML property list, or nested deeper than %2 levels)")
                          .arg(path)
                          .arg(kMaximumDepth));
    return value;
}

std::optional<QVariantMap> PropertyList::readDictionary(const QString &path)
{
    const std::optional<QVariant> value = readFromFile(path);
    if (!value)
        return std::nullopt;
    if (value->typeId() != QMetaType::QVariantMap) {
        devLogWarning(QStringLiteral("property list %1 holds no dictionary").arg(path));
        return std::nullopt;
    }
    return value->toMap();
}

} // namespace platform
