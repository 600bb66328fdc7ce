/*
 * Runs MGZStoreManager against real SQLite files in a throwaway home folder and checks the rows,
 * status answers, log lines and moved-aside files it leaves behind. Before each test, init points
 * platform::HomeDirectory at a new folder, so a store built in the test finds or creates its
 * database there. Tests pass catalogues to the store through handOver, then read the file back
 * past the store with readRows and tableSql and compare it with rows built from the same items. A
 * store must be built after init has run, and a LogCapture must exist before the step whose lines
 * it should hold.
 */
#include "support_store.h"

#include "platform/foundation/HomeDirectory.h"
#include "store/MGZStoreManager.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// The three status texts differ, so a mixed-up status shows in a comparison. init also gives
// undownload to the fake catalogue as its token, which makes it the status expected in newly
// inserted rows.
const QString undownload = QStringLiteral("0A1B2C3D4E5F60718293A4B5C6D7E8F9");
const QString continueToken = QStringLiteral("11111111111111111111111111111111");
const QString finished = QStringLiteral("22222222222222222222222222222222");

// What sqlite_master keeps of the table's CREATE text, whichever way it was created.
const QString storedTableSql = QStringLiteral(
    "CREATE TABLE item_info (id INTEGER PRIMARY KEY  AUTOINCREMENT  NOT NULL  UNIQUE ,item_name TEXT NOT NULL  "
    "DEFAULT '',product_id TEXT,description TEXT,cost TEXT,download_url TEXT NOT NULL  DEFAULT '',status TEXT,"
    "version TEXT,bak TEXT)");

// Gives every row the same status; tests then patch single entries. Positions are 0-based while
// ids start at 1, so the row with id 2 is entry 1.
QList<StoredRow> expectedRows(const QList<CatalogueItem> &items, const QString &status)
{
    QList<StoredRow> rows;
    for (qsizetype i = 0; i < items.size(); ++i)
        rows.append(expectedRow(i, items.at(i), status));
    return rows;
}

// A file that cannot be opened reads as empty. The callers compare with non-empty contents, so a
// missing file still fails their check.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool hasErrLine(const QStringList &lines)
{
    // Needs a number and some text after the colon: "Err 1: no such table" matches, "Err 1: "
    // alone does not.
    static const QRegularExpression err(QStringLiteral("^Err \\d+: \\S.*$"));
    return std::any_of(lines.begin(), lines.end(), [](const QString &line) { return err.match(line).hasMatch(); });
}
} // namespace

// A slot whose name ends in _data fills the table for the slot it is named after. That test runs
// once per row, with init and cleanup around each run.
class TestStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    // A member rather than a local, so it outlives the stores built inside the tests, which keep a
    // pointer to it in appDelegate.
    FakeCatalogue m_catalogue;

    // Must agree with the path the store derives from the home folder; the first-run test compares
    // the two.
    QString dbPath() const { return m_home->filePath(QStringLiteral("Library/Caches/data.sqlite")); }
    // The hand-over as the catalogue fetch makes it.
    void handOver(MGZStoreManager &store, std::optional<QList<CatalogueItem>> items)
    {
        // The items must be in place before the call, because the store is given the data source
        // and not the list. An empty optional stands for a response that held no catalogue, unlike
        // an empty list.
        m_catalogue.items = std::move(items);
        store.UpdateMZStroreInfo(m_catalogue);
    }

private slots:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        platform::HomeDirectory::setPath(m_home->path());
        // One TestStore object serves all tests, so whatever the previous test left in the
        // catalogue is cleared here.
        m_catalogue.items.reset();
        m_catalogue.token = undownload;
    }

    void cleanup()
    {
        // The home path is reset before the folder goes, so it does not name a deleted folder in
        // between. Destroying the QTemporaryDir removes the folder and the database in it.
        platform::HomeDirectory::setPath({});
        m_home.reset();
    }

    void firstRunCreatesTableAndInsertsCatalogue()
    {
        // Proves that the file checked below comes from the store's constructor and not from a
        // leftover.
        QVERIFY(!QFile::exists(dbPath()));
        MGZStoreManager store;
        QCOMPARE(store.dbFilePath, dbPath());
        QVERIFY(QFileInfo(m_home->filePath(QStringLiteral("Library/Caches/data"))).isDir());
        QCOMPARE(tableSql(dbPath(), QStringLiteral("item_info")), storedTableSql);

        {
            LogCapture log;
            // Creating the table is not enough: until a catalogue has been handed over the answer
            // is false and a line is logged. The same call is expected to be true at the end of
            // this test.
            QVERIFY(!store.DataBaseInitStatus());
            QVERIFY(log.finish().contains(QStringLiteral("还没有初始化！")));
        }

        const QList<CatalogueItem> items = makeCatalogue(6);
        LogCapture log;
        handOver(store, items);
        const QStringList lines = log.finish();
        QVERIFY(lines.contains(QStringLiteral("items count = 6")));
        QVERIFY(!hasErrLine(lines));
        // StoreDataSource is the second base of FakeCatalogue, so the cast yields the address of
        // that base, in the type the comparison needs.
        QCOMPARE(store.appDelegate, static_cast<StoreDataSource *>(&m_catalogue));

        // Even items with a product id store the empty text; the URL is kept only as its digest.
        QCOMPARE(readRows(dbPath()), expectedRows(items, undownload));
        QVERIFY(store.DataBaseInitStatus());
    }

    void sameCatalogueAgainUpdatesAndKeepsStatuses()
    {
        {
            // The inner scope destroys the first store before the second one opens the same file.
            MGZStoreManager firstRun;
            handOver(firstRun, makeCatalogue(6));
            firstRun.updateDownLoadStatusInfo(MGZStoreManager::statusRecord(2, continueToken));
            firstRun.updateDownLoadStatusInfo(MGZStoreManager::statusRecord(5, finished));
        }

        // A later run finds the file and uses it as it is.
        MGZStoreManager store;
        // Revision 2 changes the descriptive values, so a row that was not updated would differ
        // from the expected one.
        const QList<CatalogueItem> revised = makeCatalogue(6, 2);
        handOver(store, revised);
        QList<StoredRow> expected = expectedRows(revised, undownload);
        expected[1].status = continueToken;
        expected[4].status = finished;
        QCOMPARE(readRows(dbPath()), expected);

        // A body that was no catalogue hands over nothing and changes nothing.
        LogCapture log;
        handOver(store, std::nullopt);
        QVERIFY(log.finish().contains(QStringLiteral("items count = 0")));
        QCOMPARE(readRows(dbPath()), expected);
    }

    void catalogueSizeChange_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("grows to seven") << 6 << 7;
        QTest::newRow("shrinks to four") << 6 << 4;
    }

    void catalogueSizeChange()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        MGZStoreManager store;
        const QList<CatalogueItem> first = makeCatalogue(before, 1);
        const QList<CatalogueItem> second = makeCatalogue(after, 2);
        handOver(store, first);
        // Set between the two hand-overs, to show that the second one rewrites the texts of row 1
        // but not its status.
        store.updateDownLoadStatusInfo(MGZStoreManager::statusRecord(1, finished));
        handOver(store, second);

        // Rows beyond a shorter catalogue keep their last values; a new position gets the next id.
        QList<StoredRow> expected = expectedRows(second, undownload);
        // Going from 6 to 4, this adds positions 4 and 5 from the first catalogue, giving six
        // expected rows. Going from 6 to 7 it adds nothing, since the second catalogue already
        // supplies all seven.
        for (qsizetype i = after; i < before; ++i)
            expected.append(expectedRow(i, first.at(i), undownload));
        expected[0].status = finished;
        QCOMPARE(readRows(dbPath()), expected);
    }

    void getStatusById_data()
    {
        QTest::addColumn<int>("catalogueSize");
        QTest::addColumn<int>("themeId");
        QTest::addColumn<bool>("found");
        QTest::newRow("stored row") << 6 << 6 << true;
        QTest::newRow("id past the rows") << 6 << 7 << false;
        QTest::newRow("id zero") << 6 << 0 << false;
        QTest::newRow("negative id") << 6 << -1 << false;
        // Hands over a list with no items, so the table exists but has no row for id 1.
        QTest::newRow("empty table") << 0 << 1 << false;
    }

    void getStatusById()
    {
        QFETCH(int, catalogueSize);
        QFETCH(int, themeId);
        QFETCH(bool, found);
        MGZStoreManager store;
        handOver(store, makeCatalogue(catalogueSize));
        const std::optional<QString> status = store.getStatusById(themeId);
        QCOMPARE(status.has_value(), found);
        // The value may only be read when there is one; dereferencing an empty optional is
        // undefined.
        if (found)
            QCOMPARE(*status, undownload);
    }

    void statusUpdateChangesOnlyItsRow()
    {
        MGZStoreManager store;
        handOver(store, makeCatalogue(6));
        // The starting point is read from the file, so the comparison shows exactly what the
        // status update changed.
        QList<StoredRow> expected = readRows(dbPath());

        store.updateDownLoadStatusInfo(MGZStoreManager::statusRecord(3, continueToken));
        expected[2].status = continueToken;
        QCOMPARE(readRows(dbPath()), expected);
        QCOMPARE(store.getStatusById(3), std::optional<QString>(continueToken));

        // An id without a row changes nothing and reports nothing.
        LogCapture log;
        store.updateDownLoadStatusInfo(MGZStoreManager::statusRecord(9, finished));
        QVERIFY(!hasErrLine(log.finish()));
        QCOMPARE(readRows(dbPath()), expected);
    }

    void repairsFileWithoutTable_data()
    {
        QTest::addColumn<QString>("fixtureSql");
        QTest::newRow("empty file") << QString();
        QTest::newRow("database with another table")
            << QStringLiteral("CREATE TABLE other (x TEXT); INSERT INTO other VALUES ('kept');");
    }

    void repairsFileWithoutTable()
    {
        QFETCH(QString, fixtureSql);
        // A new home folder lacks this path until a store has been built, and the fixture has to
        // be there first.
        QVERIFY(QDir().mkpath(m_home->filePath(QStringLiteral("Library/Caches"))));
        // Without SQL the fixture is a file of zero length: opening it for writing creates it, and
        // nothing is written.
        if (fixtureSql.isEmpty()) {
            QFile file(dbPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(runSql(dbPath(), fixtureSql));
        }

        // Starts before the constructor, so that errors logged during the repair are caught too.
        LogCapture log;
        MGZStoreManager store;
        QCOMPARE(tableSql(dbPath(), QStringLiteral("item_info")), storedTableSql);
        const QList<CatalogueItem> items = makeCatalogue(6);
        handOver(store, items);
        QVERIFY(!hasErrLine(log.finish()));
        QCOMPARE(readRows(dbPath()), expectedRows(items, undownload));
        // The other table is still in the file, so the missing table was added in place and the
        // file was not replaced.
        if (!fixtureSql.isEmpty())
            QVERIFY(!tableSql(dbPath(), QStringLiteral("other")).isEmpty());
    }

    // A store that cannot be read would leave every theme without a status, which reads as
    // finished. It is moved aside, kept byte for byte, and a new one takes its place.
    void unusableDatabaseFileIsMovedAside_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("movedTo");
        QTest::newRow("folder in the file's place") << QStringLiteral("folder") << QStringLiteral("data.sqlite.broken-1");
        QTest::newRow("file that is no database") << QStringLiteral("garbage") << QStringLiteral("data.sqlite.broken-1");
        QTest::newRow("database cut short") << QStringLiteral("truncated") << QStringLiteral("data.sqlite.broken-1");
        QTest::newRow("item_info with other columns") << QStringLiteral("columns") << QStringLiteral("data.sqlite.broken-1");
        // This fixture already has a .broken-1 file, so the next free number, 2, is expected.
        QTest::newRow("an earlier broken file stays") << QStringLiteral("second") << QStringLiteral("data.sqlite.broken-2");
    }

    void unusableDatabaseFileIsMovedAside()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, movedTo);
        const QString caches = m_home->filePath(QStringLiteral("Library/Caches"));
        QVERIFY(QDir().mkpath(caches));
        // Opening with WriteOnly alone drops the old contents, which the cut-short fixture relies
        // on. True means that all bytes were written.
        const auto write = [](const QString &path, const QByteArray &bytes) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        QByteArray before;
        if (fixture == QLatin1String("folder")) {
            // Creates a folder at the path of the database file itself.
            QVERIFY(QDir().mkpath(dbPath()));
            QVERIFY(write(dbPath() + QStringLiteral("/inside"), "kept"));
        } else if (fixture == QLatin1String("garbage") || fixture == QLatin1String("second")) {
            before = "this is not an SQLite file, and it must stay as it is\n";
            QVERIFY(write(dbPath(), before));
            if (fixture == QLatin1String("second"))
                QVERIFY(write(dbPath() + QStringLiteral(".broken-1"), "older"));
        } else if (fixture == QLatin1String("truncated")) {
            {
                MGZStoreManager first;
                handOver(first, makeCatalogue(6));
                // hex turns 20000 random bytes into 40000 characters, so the file is larger than
                // that and the half kept below loses real content. What remains still starts like
                // an SQLite file.
                QVERIFY(runSql(dbPath(), QStringLiteral("CREATE TABLE padding (x TEXT); INSERT INTO padding VALUES (hex(randomblob(20000)));")));
            }
            QFile file(dbPath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            before = file.read(file.size() / 2);
            file.close();
            QVERIFY(write(dbPath(), before));
        } else {
            // A readable database whose item_info lacks the store's columns, so it is moved aside
            // rather than repaired like a file without the table.
            QVERIFY(runSql(dbPath(), QStringLiteral("CREATE TABLE item_info (id INTEGER PRIMARY KEY, name TEXT);")));
            QFile file(dbPath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            before = file.readAll();
        }

        // The move happens in the constructor, so the capture has to start before it.
        LogCapture log;
        MGZStoreManager store;
        const QStringList lines = log.finish();
        QVERIFY2(std::any_of(lines.begin(), lines.end(), [&](const QString &line) { return line.contains(movedTo); }),
                 qPrintable(lines.join(QLatin1Char('\n'))));

        // The new store works as a first run's does.
        const QList<CatalogueItem> items = makeCatalogue(6);
        handOver(store, items);
        store.updateDownLoadStatusInfo(MGZStoreManager::statusRecord(1, finished));
        QList<StoredRow> expected = expectedRows(items, undownload);
        expected[0].status = finished;
        QCOMPARE(readRows(dbPath()), expected);
        QCOMPARE(store.getStatusById(2), std::optional<QString>(undownload));

        // Nothing was deleted.
        const QString aside = m_home->filePath(QStringLiteral("Library/Caches/") + movedTo);
        if (fixture == QLatin1String("folder")) {
            QCOMPARE(readFile(aside + QStringLiteral("/inside")), QByteArray("kept"));
        } else {
            QCOMPARE(readFile(aside), before);
        }
        // The older file must survive under its own name and not be overwritten by the new move.
        if (fixture == QLatin1String("second"))
            QCOMPARE(readFile(dbPath() + QStringLiteral(".broken-1")), QByteArray("older"));
    }

    // How a theme slot reads what is stored: NULL is no status, a text that is none of the
    // three tokens is "not downloaded".
    void statusAsTheSlotsReadIt_data()
    {
        QTest::addColumn<QString>("storedSql"); // the value put in the status column
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<std::optional<QString>>("read");
        QTest::newRow("NULL") << QStringLiteral("NULL") << std::optional<QString>() << std::optional<QString>();
        // An optional holding an empty text is not an empty optional: the first is a stored value
        // and reads as not downloaded, the second is NULL.
        QTest::newRow("empty text") << QStringLiteral("''") << std::optional<QString>(QString()) << std::optional<QString>(undownload);
        QTest::newRow("foreign token") << QStringLiteral("'0123456789ABCDEF0123456789ABCDEF'")
                                       << std::optional<QString>(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"))
                                       << std::optional<QString>(undownload);
        QTest::newRow("to be continued") << "'" + continueToken + "'" << std::optional<QString>(continueToken)
                                         << std::optional<QString>(continueToken);
        QTest::newRow("finished") << "'" + finished + "'" << std::optional<QString>(finished) << std::optional<QString>(finished);
    }

    void statusAsTheSlotsReadIt()
    {
        QFETCH(QString, storedSql);
        QFETCH(std::optional<QString>, stored);
        QFETCH(std::optional<QString>, read);
        MGZStoreManager store;
        handOver(store, makeCatalogue(6));
        // Written with SQL past the store, because the value is an SQL literal and may be NULL.
        QVERIFY(runSql(dbPath(), QStringLiteral("UPDATE item_info SET status = %1 WHERE id = 2;").arg(storedSql)));
        const std::optional<QString> status = store.getStatusById(2);
        // getStatusById hands back the stored value unchanged, foreign tokens included; only
        // recognisedStatus maps it to one of the three tokens.
        QCOMPARE(status, stored);
        QCOMPARE(MGZStoreManager::recognisedStatus(status, undownload, continueToken, finished), read);
    }

    void textsAreStoredVerbatim_data()
    {
        QTest::addColumn<QString>("text");
        // Pasted into a statement, this text would end the quoted value and drop the table; it has
        // to arrive as plain data.
        QTest::newRow("statement break") << QStringLiteral("x'); DROP TABLE item_info; --");
        // ?1 and :name are placeholder forms in SQLite and must stay ordinary text here.
        QTest::newRow("quotes and wildcard") << QStringLiteral("\"a\" 'b' % _ ? ?1 :name");
        QTest::newRow("Chinese with newline") << QStringLiteral("春节\n快乐 “福”");
    }

    void textsAreStoredVerbatim()
    {
        QFETCH(QString, text);
        MGZStoreManager store;
        QList<CatalogueItem> items = makeCatalogue(6);
        QVariantMap fields = items[0].fields();
        fields[CatalogueKey::itemName] = text;
        fields[CatalogueKey::description] = text;
        // The changed map goes into a new item at position 0, so the insert is tested on row 1
        // while the status update below is tested on row 2.
        items[0] = CatalogueItem(fields);
        handOver(store, items);
        store.updateDownLoadStatusInfo(MGZStoreManager::statusRecord(2, text));

        QList<StoredRow> expected = expectedRows(items, undownload);
        expected[1].status = text;
        QCOMPARE(readRows(dbPath()), expected);
        QCOMPARE(store.getStatusById(2), std::optional<QString>(text));
    }

    void md5TextForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digest");
        QTest::newRow("empty") << QString() << QStringLiteral("D41D8CD98F00B204E9800998ECF8427E");
        QTest::newRow("url") << QStringLiteral("http://127.0.0.1/a.zip") << QStringLiteral("CA5B87841C13C88FC144CEE254593BB0");
        // Four characters but twelve bytes in UTF-8; the digest is taken over those bytes.
        QTest::newRow("UTF-8 bytes") << QStringLiteral("春节快乐") << QStringLiteral("65C093F330A4D2E8C27CF0D4ED32E8CB");
        // The text has five characters with a zero in the middle, and the expected digest is that
        // of "ab" alone.
        QTest::newRow("stops at a zero") << QStringLiteral("ab").append(QChar(0)).append(QStringLiteral("cd"))
                                         << QStringLiteral("187EF4436122D1CC2F40DC2B92F0EBA0");
    }

    void md5TextForm()
    {
        QFETCH(QString, text);
        QFETCH(QString, digest);
        QCOMPARE(MGZStoreManager::MD5(text), digest);
    }
};

// The tests need an event-loop application but no GUI. The moc output is included after it because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestStore)
#include "test_store.moc"
