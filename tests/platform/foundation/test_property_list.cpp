/*
 * Writes property lists, reads them back and feeds the reader broken ones, expecting either the
 * whole document or nothing. Each test works in its own temporary folder, mostly starting from
 * sampleDocument(). The nested-array builders assemble their bytes by hand, because the writer
 * refuses such depth and could not produce the input. FileSizeLimit acts on the whole process and
 * is therefore held for a single write.
 */
#include "platform/foundation/PropertyList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

#include <sys/resource.h>

#include <csignal>
#include <cmath>
#include <limits>

using platform::PropertyList;

namespace {
// A file that cannot be opened gives an empty array, so a comparison with earlier, non-empty
// contents also fails when the file has vanished.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gathers values that are easily changed on the way: markup characters, line breaks and tabs, a
// character beyond 16 bits, the largest qint64, empty containers and raw bytes. The byte array is
// given its length because it starts with a zero byte. The date is in UTC with whole seconds,
// which is all that an XML property list date holds.
QVariantMap sampleDocument()
{
    return QVariantMap{
        {QStringLiteral("VERSION"), qint64(4)},
        {QStringLiteral("PUSH"),
         QVariantMap{{QStringLiteral("NAME"), QStringLiteral("新版本 <&> \"1.2\"")},
                     {QStringLiteral("TEXT"), QStringLiteral("第一行\n\t第二行")},
                     {QStringLiteral("LINK"), QStringLiteral("https://example.com/app?id=1&x=2")}}},
        {QStringLiteral("BLESSING_MSG"), QStringLiteral("新年快乐 🎉")},
        {QStringLiteral("NEGATIVE"), qint64(-7)},
        {QStringLiteral("BIG"), std::numeric_limits<qint64>::max()},
        {QStringLiteral("REAL"), 5.9},
        {QStringLiteral("FLAGS"), QVariantList{true, false, QStringLiteral(""), QVariantList{}, QVariantMap{}}},
        {QStringLiteral("DATA"), QByteArray("\0\x01\xff", 3)},
        {QStringLiteral("WHEN"), QDateTime(QDate(2013, 2, 10), QTime(8, 30, 15), Qt::UTC)},
    };
}

// The dictionary around the arrays counts as a level too, so the document is depth + 1 levels
// deep.
QByteArray nestedArraysXml(int depth)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict><key>A</key>" +
           QByteArray("<array>").repeated(depth) + QByteArray("</array>").repeated(depth) + "</dict></plist>\n";
}

// A binary property list of depth arrays, each holding the next (object i refers to i + 1).
QByteArray nestedArraysBinary(int depth)
{
    // Fills the bytes from the last to the first, taking the low eight bits each time:
    // bigEndian(258, 4) gives 00 00 01 02.
    const auto bigEndian = [](quint64 value, int bytes) {
        QByteArray out(bytes, '\0');
        for (int i = bytes - 1; i >= 0; --i, value >>= 8)
            out[i] = char(value & 0xff);
        return out;
    };
    QByteArray data("bplist00");
    QList<quint64> offsets;
    for (int i = 0; i < depth; ++i) {
        offsets.append(quint64(data.size()));
        // 0xA1 marks an array of one element, and a four-byte object number follows. Each object
        // takes five bytes after the eight-byte header, so object i starts at 8 + 5i.
        data += char(0xA1) + bigEndian(quint64(i + 1), 4);
    }
    // The last object, 0xA0, is an empty array that ends the chain. There are thus depth + 1
    // objects, and the reference made in the last round of the loop has a target.
    offsets.append(quint64(data.size()));
    data += char(0xA0);
    // Taken before the table is appended, since the trailer has to say where the table starts. For
    // depth 1 that is 8 + 5 + 1 = 14.
    const quint64 table = quint64(data.size());
    for (quint64 offset : offsets)
        data += bigEndian(offset, 4);
    // The 32-byte trailer: six zero bytes, the width of a table entry, the width of a reference,
    // then the object count, the root's number and the table's position in eight bytes each. For
    // depth 1 the last three are 2, 0 and 14.
    data += QByteArray(6, '\0') + char(4) + char(4) + bigEndian(quint64(offsets.size()), 8) + bigEndian(0, 8) +
            bigEndian(table, 8);
    return data;
}

// Lowers this process's file-size limit for one scope, so that a write is cut by the kernel
// the way a full disk cuts it.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that
        // the writer can report, so this comes before the limit is lowered.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        // Only the soft limit changes. A process may raise that again up to the hard limit without
        // privileges, which the destructor depends on.
        limit.rlim_cur = bytes;
        m_ok = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        // The limit goes back first, so the default signal action is never in force together with
        // the lowered limit.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool ok() const { return m_ok; }

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};
} // namespace

class PropertyListTest : public QObject
{
    Q_OBJECT

private slots:
    void writtenFileIsAnXmlPropertyListThatReadsBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("version.plist"));
        const QVariantMap document = sampleDocument();
        QVERIFY(PropertyList::writeToFile(path, document));

        // Read straight with libplist: XML, a dictionary, integers kept as integers.
        const QByteArray bytes = readAll(path);
        QVERIFY(bytes.startsWith("<?xml"));
        QVERIFY(bytes.contains("<!DOCTYPE plist"));
        QCOMPARE(plist_is_binary(bytes.constData(), uint32_t(bytes.size())), 0);
        plist_t parsed = nullptr;
        plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &parsed);
        const platform::PlistNode root(parsed);
        QVERIFY(root);
        QCOMPARE(plist_get_node_type(root.get()), PLIST_DICT);
        // The dictionary keeps ownership of the node it returns, so version is not freed here and
        // is valid only as long as root.
        plist_t version = plist_dict_get_item(root.get(), "VERSION");
        QVERIFY(version);
        QCOMPARE(plist_get_node_type(version), PLIST_UINT);
        // The 2 is the number of path steps that follow; it must match the keys given.
        QCOMPARE(plist_get_node_type(plist_access_path(root.get(), 2, "PUSH", "LINK")), PLIST_STRING);

        const std::optional<QVariantMap> back = PropertyList::readDictionary(path);
        QVERIFY(back);
        QCOMPARE(*back, document);
    }

    void unrepresentableValueWritesNothing_data()
    {
        // Each row spoils an otherwise valid dictionary with one value. XML 1.0 cannot carry
        // U+0001 even as a character reference, a lone surrogate has no UTF-8 form, and the
        // largest qulonglong, 18446744073709551615, exceeds the signed maximum of
        // 9223372036854775807.
        QTest::addColumn<QVariant>("value");
        QTest::newRow("JSON null") << QVariant(QVariantMap{{QStringLiteral("A"), QVariant::fromValue(nullptr)}});
        QTest::newRow("null in a list")
            << QVariant(QVariantMap{{QStringLiteral("A"), QVariantList{1, QVariant::fromValue(nullptr)}}});
        QTest::newRow("invalid") << QVariant(QVariantMap{{QStringLiteral("A"), QVariant()}});
        QTest::newRow("not a number") << QVariant(QVariantMap{{QStringLiteral("A"), std::nan("")}});
        QTest::newRow("control character") << QVariant(QVariantMap{{QStringLiteral("A"), QStringLiteral("a\x01b")}});
        QTest::newRow("control character in a key") << QVariant(QVariantMap{{QStringLiteral("A\x02"), 1}});
        QTest::newRow("lone surrogate") << QVariant(QVariantMap{{QStringLiteral("A"), QString(QChar(0xD800))}});
        QTest::newRow("beyond 64-bit signed") << QVariant(QVariantMap{{QStringLiteral("A"), std::numeric_limits<qulonglong>::max()}});
    }

    void unrepresentableValueWritesNothing()
    {
        QFETCH(QVariant, value);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("version.plist"));
        // A good file is put in place first, so that a failed write has something to damage.
        QVERIFY(PropertyList::writeToFile(path, sampleDocument()));
        const QByteArray before = readAll(path);

        QVERIFY(!PropertyList::toXml(value));
        QVERIFY(!PropertyList::writeToFile(path, value));
        QCOMPARE(readAll(path), before);
        // Hidden files are listed as well, so a temporary file left beside the target would show.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("version.plist")});
    }

    void interruptedWriteKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("version.plist"));
        QVERIFY(PropertyList::writeToFile(path, sampleDocument()));
        const QByteArray before = readAll(path);

        QVariantMap large = sampleDocument();
        // The padding alone is 256 KiB, four times the limit set below, so the write is bound to
        // be cut partway.
        large.insert(QStringLiteral("PADDING"), QString(256 * 1024, QLatin1Char('x')));
        {
            // The inner scope lifts the limit before the checks and the second write below.
            FileSizeLimit limit(64 * 1024);
            QVERIFY(limit.ok());
            QVERIFY(!PropertyList::writeToFile(path, large));
        }
        QCOMPARE(readAll(path), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("version.plist")});

        // Without the limit the same document goes through.
        QVERIFY(PropertyList::writeToFile(path, large));
        // A failed read compares as an empty map and fails the test, instead of dereferencing an
        // empty optional.
        QCOMPARE(PropertyList::readDictionary(path).value_or(QVariantMap()), large);
    }

    void unreadableFilesReadAsNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("VERSION = 4\n");
        QTest::newRow("cut XML") << QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>VERSION</key>");
        // Well-formed, but readDictionary() accepts only a dictionary at the root.
        QTest::newRow("array root") << QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>");
        // Nesting this deep overflows the stack, in the conversion or in libplist itself.
        QTest::newRow("50,000 nested arrays") << nestedArraysXml(50000);
        QTest::newRow("300,000 nested arrays") << nestedArraysXml(300000);
        QTest::newRow("binary, 100,000 nested arrays") << nestedArraysBinary(100000);
        // Just one array inside another, so depth cannot be the reason that this one reads as
        // nothing; its root is an array.
        QTest::newRow("binary") << nestedArraysBinary(1);
    }

    // The deepest nesting the JSON reader hands over is written and read back; one more level is
    // neither written nor read.
    void nestingUpToTheLimit()
    {
        const int limit = PropertyList::kMaximumDepth;
        QVariant deepest = QVariantList{};
        // The empty list is already level 1, so the loop starts there and wraps limit - 1 times: a
        // limit of 3 would give [[[]]].
        for (int level = 1; level < limit; ++level)
            deepest = QVariantList{deepest};
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("version.plist"));
        QVERIFY(PropertyList::writeToFile(path, deepest)); // the root array is level 1
        QCOMPARE(PropertyList::readFromFile(path), std::optional<QVariant>(deepest));
        QVERIFY(!PropertyList::toXml(QVariantList{deepest}));

        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Written as raw text, because the writer would refuse this document and leave the
        // reader's own check untried.
        file.write(nestedArraysXml(limit));
        file.close();
        QVERIFY(!PropertyList::readFromFile(path)); // the dictionary around them is one more
    }

    void unreadableFilesReadAsNothing()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("version.plist"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing flushes the buffered bytes; the reader opens the path on its own and would
        // otherwise see a short file.
        file.close();
        QVERIFY(!PropertyList::readDictionary(path));
        QVERIFY(!PropertyList::readDictionary(dir.filePath(QStringLiteral("missing.plist"))));
    }
};

QTEST_GUILESS_MAIN(PropertyListTest)
#include "test_property_list.moc"
