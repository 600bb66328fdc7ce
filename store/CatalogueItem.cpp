/*
 * Turns catalogue JSON into items and items into the text-only records the store writes.
 * listFromJson wraps each array element through fromJson, and itemRecord builds its values from
 * the key accessors, which read the field map through text(). describeRecord then flattens such a
 * record for the log.
 */
#include "store/CatalogueItem.h"

#include <QStringList>

CatalogueItem CatalogueItem::fromJson(const QJsonObject &object) { return CatalogueItem(object.toVariantMap()); }

QList<CatalogueItem> CatalogueItem::listFromJson(const QJsonArray &array)
{
    QList<CatalogueItem> items;
    items.reserve(array.size());
    for (const QJsonValue &value : array)
        items.append(fromJson(value.toObject()));
    return items;
}

QString CatalogueItem::text(const QString &key) const
{
    const auto found = m_fields.constFind(key);
    return found == m_fields.constEnd() ? QString() : found->toString();
}

QVariantMap CatalogueItem::itemRecord(qsizetype position) const
{
    QVariantMap record;
    record.insert(CatalogueKey::id, QString::number(position + 1));
    record.insert(CatalogueKey::itemName, itemName());
    const QString product = productId();
    if (!product.isEmpty())
        record.insert(CatalogueKey::productId, product);
    record.insert(CatalogueKey::cost, cost());
    record.insert(CatalogueKey::description, description());
    record.insert(CatalogueKey::downloadUrl, downloadUrl());
    record.insert(CatalogueKey::version, version());
    return record;
}

QString describeRecord(const QVariantMap &record)
{
    QStringList parts;
    // QVariantMap iterates in ascending key order, so a record with version "2" and id "1" prints
    // as {id = 1; version = 2}.
    for (auto it = record.constBegin(); it != record.constEnd(); ++it)
        parts.append(it.key() + QStringLiteral(" = ") + it.value().toString());
    return QLatin1Char('{') + parts.join(QStringLiteral("; ")) + QLatin1Char('}');
}
