// Row keys by their keyed hash: the hash is SipHash-2-4 with 128-bit output (checked against
// OpenSSL's SIPHASH), and the map finds every key it took, with its first value, also after it grew.
#include "processing/row_key_map.h"
#include "test_sandbox.h"

#include <string>

namespace {

// The output bytes of the hash, as the reference implementations print them.
QByteArray HexOf(const RowKeyMap::Hash128& aHash) {
    QByteArray bytes;
    for (const uint64_t half : {aHash.lo, aHash.hi})
        for (int i = 0; i < 8; ++i) bytes.append(char((half >> (8 * i)) & 0xff));
    return bytes.toHex().toUpper();
}

}  // namespace

class TestRowKeyMap : public QObject {
    Q_OBJECT

private slots:
    // `openssl mac -macopt hexkey:KEY -macopt size:16 SIPHASH` over the bytes 0, 1, 2, ... of each length.
    void hashAsTheReference_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("empty") << 0 << QByteArray("A3817F04BA25A8E66DF67214C7550293");
        QTest::newRow("one byte") << 1 << QByteArray("DA87C1D86B99AF44347659119B22FC45");
        QTest::newRow("seven bytes") << 7 << QByteArray("A1F1EBBED8DBC153C0B84AA61FF08239");
        QTest::newRow("one word") << 8 << QByteArray("3B62A9BA6258F5610F83E264F31497B4");
        QTest::newRow("a word and a byte") << 9 << QByteArray("264499060AD9BAABC47F8B02BB6D71ED");
        QTest::newRow("fifteen bytes") << 15 << QByteArray("5493E99933B0A8117E08EC0F97CFC3D9");
        QTest::newRow("two words") << 16 << QByteArray("6EE2A4CA67B054BBFD3315BF85230577");
        QTest::newRow("sixty-three bytes") << 63 << QByteArray("5150D1772F50834A503E069A973FBD7C");
    }
    void hashAsTheReference() {
        QFETCH(int, length);
        QFETCH(QByteArray, expected);
        std::string message;
        for (int i = 0; i < length; ++i) message.push_back(char(i));
        const RowKeyMap::Secret secret{0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL};
        QCOMPARE(HexOf(RowKeyMap::HashOf(message, secret)), expected);
    }

    void otherSecretOtherHash() {
        // Key bytes 0f 0e ... 00 over the UTF-8 text "ключ".
        const RowKeyMap::Secret secret{0x08090a0b0c0d0e0fULL, 0x0001020304050607ULL};
        QCOMPARE(HexOf(RowKeyMap::HashOf("ключ", secret)), QByteArray("6C4BE71723656016C74710D08FE8C931"));
    }

    // Keys that differ in one byte anywhere, in length only, or not at all; in a map that grows,
    // and in one that took room for them all or for a few first.
    void findsEveryKeyItTook_data() {
        QTest::addColumn<int>("reserved");
        QTest::newRow("growing") << 0;
        QTest::newRow("room for a few") << 3000;
        QTest::newRow("room for all") << 60001;
    }
    void findsEveryKeyItTook() {
        QFETCH(int, reserved);
        RowKeyMap map;
        map.Reserve(size_t(reserved));
        const int count = 60000;
        const auto key = [](int i) {
            std::string k(40, 'a');
            k[size_t(i % 40)] = char('b' + i / 40 % 20);
            k.append(size_t(i / 800), '\0');
            return k;
        };
        for (int i = 0; i < count; ++i) QCOMPARE(map.FindOrAdd(key(i), i), -1);
        QCOMPARE(map.FindOrAdd(std::string(), count), -1);
        QCOMPARE(map.Count(), size_t(count + 1));
        for (int i = 0; i < count; ++i) QCOMPARE(map.FindOrAdd(key(i), count + 1 + i), i);
        QCOMPARE(map.FindOrAdd(std::string(), 0), count);
        QCOMPARE(map.Count(), size_t(count + 1));
        map.Clear();
        QCOMPARE(map.Count(), size_t(0));
        QCOMPARE(map.FindOrAdd(key(5), 7), -1);
        QCOMPARE(map.FindOrAdd(key(5), 8), 7);
    }
};

VELMORA_TEST_MAIN(TestRowKeyMap)
#include "tst_row_key_map.moc"
