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

PlistNode makeString(const QString &text)
{
    if (!xmlCanCarry(text))
        return nullptr;
    return PlistNode(plist_new_string(text.toUtf8().constData()));
}

template <typename Map>
PlistNode makeDictionary(const Map &map)
{
    PlistNode dict(plist_new_dict());
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (!xmlCanCarry(it.key()))
            return nullptr;
        PlistNode item = PropertyList::fromVariant(it.value());
        if (!item)
            return nullptr;
        plist_dict_set_item(dict.get(), it.key().toUtf8().constData(), item.release());
    }
    return dict;
}

PlistNode makeArray(const QVariantList &list)
{
    PlistNode array(plist_new_array());
    for (const QVariant &element : list) {
        PlistNode item = PropertyList::fromVariant(element);
        if (!item)
            return nullptr;
        plist_array_append_item(array.get(), item.release());
    }
    return array;
}

// libplist 2.2 keeps integers in one 64-bit field and writes it signed.
PlistNode makeInteger(qint64 value) { return PlistNode(plist_new_uint(static_cast<uint64_t>(value))); }

QString takeString(char *text)
{
    QString result = QString::fromUtf8(text);
    free(text);
    return result;
}

} // namespace

PlistNode PropertyList::fromVariant(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
        return makeDictionary(value.toMap());
    case QMetaType::QVariantHash:
        return makeDictionary(value.toHash());
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return makeArray(value.toList());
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
        const qint64 sec = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
        if (sec < std::numeric_limits<int32_t>::min() || sec > std::numeric_limits<int32_t>::max())
            return nullptr;
        return PlistNode(plist_new_date(int32_t(sec), int32_t((ms - sec * 1000) * 1000)));
    }
    default:
        return nullptr; // invalid, null and every other kind
    }
}

QVariant PropertyList::toVariant(plist_t node)
{
    if (!node)
        return {};
    switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        for (;;) {
            char *key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iter, &key, &item);
            if (!key)
                break;
            map.insert(takeString(key), toVariant(item));
        }
        free(iter);
        return map;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t n = plist_array_get_size(node);
        list.reserve(n);
        for (uint32_t i = 0; i < n; ++i)
            list.append(toVariant(plist_array_get_item(node, i)));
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
        return {};
    }
}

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
    if (data.isEmpty() || data.size() > qsizetype(std::numeric_limits<uint32_t>::max()))
        return std::nullopt;
    plist_t parsed = nullptr;
    plist_from_memory(data.constData(), uint32_t(data.size()), &parsed);
    const PlistNode root(parsed);
    if (!root)
        return std::nullopt;
    return toVariant(root.get());
}

bool PropertyList::writeToFile(const QString &path, const QVariant &value)
{
    const std::optional<QByteArray> xml = toXml(value);
    if (!xml)
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        devLog(QStringLiteral("property list %1: %2").arg(path, file.errorString()));
        return false;
    }
    if (file.write(*xml) != xml->size() || !file.commit()) {
        devLog(QStringLiteral("property list %1: %2").arg(path, file.errorString()));
        file.cancelWriting();
        return false;
    }
    return true;
}

std::optional<QVariant> PropertyList::readFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return fromData(file.readAll());
}

std::optional<QVariantMap> PropertyList::readDictionary(const QString &path)
{
    const std::optional<QVariant> value = readFromFile(path);
    if (!value || value->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value->toMap();
}

} // namespace platform
