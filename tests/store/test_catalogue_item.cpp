/*
 * Checks how CatalogueItem turns JSON into the text record of one theme, and how it reads a whole
 * array. Each data row pairs an object and a 0-based position with the complete record expected,
 * and the maps are compared whole, so a surplus key fails as surely as a wrong value. The array
 * test guards the link between an item's position and its id.
 */
#include "store/CatalogueItem.h"

#include <QTest>

class TestCatalogueItem : public QObject
{
    Q_OBJECT

private slots:
    void itemRecord_data()
    {
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<int>("position");
        QTest::addColumn<QVariantMap>("record");

        const QJsonObject item{{"item_name", "春节"}, {"cost", "0"}, {"description", "d"},
                               {"download_url", "http://h/1.zip"}, {"version", "1.0"}};
        const QVariantMap record{{"id", "1"}, {"item_name", "春节"}, {"cost", "0"}, {"description", "d"},
                                 {"download_url", "http://h/1.zip"}, {"version", "1.0"}};

        QTest::newRow("no product id") << item << 0 << record;
        // An empty product_id must give the same record as a missing one: the key is left out, not
        // kept with an empty value.
        QJsonObject emptyProduct = item;
        emptyProduct["product_id"] = "";
        QTest::newRow("empty product id") << emptyProduct << 0 << record;
        QJsonObject withProduct = item;
        withProduct["product_id"] = "com.example.t1";
        QVariantMap recordWithProduct = record;
        recordWithProduct["product_id"] = "com.example.t1";
        QTest::newRow("product id") << withProduct << 0 << recordWithProduct;

        // Position 6 gives id "7". The unknown key "extra" is dropped and product_id stays absent,
        // whereas the missing name and description still appear as empty texts.
        QTest::newRow("numbers become text, missing keys empty, id is position + 1")
            << QJsonObject{{"cost", 2.5}, {"version", 3}, {"download_url", "http://h/7.zip"}, {"extra", true}} << 6
            << QVariantMap{{"id", "7"}, {"item_name", ""}, {"cost", "2.5"}, {"description", ""},
                           {"download_url", "http://h/7.zip"}, {"version", "3"}};
    }

    void itemRecord()
    {
        QFETCH(QJsonObject, item);
        QFETCH(int, position);
        QFETCH(QVariantMap, record);
        QCOMPARE(CatalogueItem::fromJson(item).itemRecord(position), record);
    }

    void listKeepsPositions()
    {
        // A stray non-object must not shift the items after it onto other themes' rows.
        const QJsonArray array{QJsonObject{{"item_name", "a"}}, 5, QJsonObject{{"item_name", "c"}}};
        // The 5 becomes a default item instead of being skipped, so "c" stays at index 2 and its
        // record gets id "3"; skipping would have given it "2".
        const QList<CatalogueItem> items = CatalogueItem::listFromJson(array);
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.at(1), CatalogueItem());
        QCOMPARE(items.at(2).itemRecord(2).value("id"), QVariant(QStringLiteral("3")));
        QCOMPARE(items.at(2).itemName(), QStringLiteral("c"));
    }
};

QTEST_GUILESS_MAIN(TestCatalogueItem)
#include "test_catalogue_item.moc"
