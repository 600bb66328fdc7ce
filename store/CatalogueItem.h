#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

// Keys of a catalogue item and of the item record handed to the store.
namespace CatalogueKey {
inline const QString id = QStringLiteral("id");
inline const QString itemName = QStringLiteral("item_name");
inline const QString productId = QStringLiteral("product_id");
inline const QString description = QStringLiteral("description");
inline const QString cost = QStringLiteral("cost");
inline const QString downloadUrl = QStringLiteral("download_url");
inline const QString version = QStringLiteral("version");
} // namespace CatalogueKey

// One object of the catalogue's "MVT" array, kept as the map of all its keys so that
// keys the program does not read survive untouched.
class CatalogueItem
{
public:
    CatalogueItem() = default;
    explicit CatalogueItem(QVariantMap fields) : m_fields(std::move(fields)) {}

    static CatalogueItem fromJson(const QJsonObject &object);
    // Elements that are not objects become empty items, so later items keep their positions.
    static QList<CatalogueItem> listFromJson(const QJsonArray &array);

    const QVariantMap &fields() const { return m_fields; }
    bool contains(const QString &key) const { return m_fields.contains(key); }
    // The value under key as text (numbers in their shortest decimal form); empty when missing.
    QString text(const QString &key) const;

    QString itemName() const { return text(CatalogueKey::itemName); }
    QString productId() const { return text(CatalogueKey::productId); }
    QString description() const { return text(CatalogueKey::description); }
    QString cost() const { return text(CatalogueKey::cost); }
    QString downloadUrl() const { return text(CatalogueKey::downloadUrl); }
    QString version() const { return text(CatalogueKey::version); }

    // The record the store receives for the item at this 0-based position: "id" is the
    // decimal text of position + 1, every value is text, missing keys give the empty text,
    // and "product_id" is left out unless it is present and not empty.
    QVariantMap itemRecord(qsizetype position) const;

    friend bool operator==(const CatalogueItem &a, const CatalogueItem &b) { return a.m_fields == b.m_fields; }
    friend bool operator!=(const CatalogueItem &a, const CatalogueItem &b) { return !(a == b); }

private:
    QVariantMap m_fields;
};

// One-line text form of a record for the developer log: "{key = value; ...}".
QString describeRecord(const QVariantMap &record);
