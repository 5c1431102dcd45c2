// The document on a working database in the short-fields mode ("DataBaseUseMemoMode" = 2): every
// write path stores values longer than their column's data width whole, as the long-fields mode does.
#include "data/document/raw_row.h"
#include "data/document/raw_table.h"
#include "data/document/raw_table_store.h"
#include "data/document/utf8_row.h"
#include "data/engine/working_database.h"
#include "shared/registry_tools.h"
#include "test_sandbox.h"
#include "tst_raw_table_support.h"

#include <QTemporaryDir>

#include <functional>

using namespace rawtabletest;

using TableWrite = std::function<void(RawTable&)>;
Q_DECLARE_METATYPE(TableWrite)

namespace {

// Cells longer than their columns' data widths: a deal number of 6, a flag of 1, a subject type "01"
// of 1, a 14-digit ТН ВЭД code of 10, a city of 50, and a character beyond the basic plane across a
// width of 6.
const QList<std::pair<int, QString>> kLong{
    {1, QStringLiteral("1234567890")},
    {2, QStringLiteral("ab")},
    {36, QStringLiteral("01")},
    {38, QStringLiteral("44032118001234")},
    {47, QString(60, QChar(u'Г'))},
    {81, QString::fromUtf8("12345\xF0\x9F\x98\x80z")},
};
const int kCols[] = {1, 2, 36, 38, 47, 81};
constexpr int kCount = 6;

QStringList Values() {
    QStringList l;
    for (const auto& [col, value] : kLong) l << value;
    return l;
}

RawRow LongRow() {
    RawRow row;
    for (const auto& [col, value] : kLong) row.SetCell(col, value);
    return row;
}

QStringList CellsOf(RawTable& t, int aRow) {
    QStringList l;
    for (const auto& [col, value] : kLong) l << t.GetCell(aRow, col);
    return l;
}

}  // namespace

class TestRawTableSized : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() {
        // Read once, when the working database is made.
        QVERIFY(mRegistryTools::SetRegistryValue_Long(HKEY_CURRENT_USER, "Software\\Quorixa\\Velmora",
                                                      "DataBaseUseMemoMode", 2));
        QCOMPARE(mxUtils::WDB().GetDataBaseUseMemoMode(), 2);
    }

    // Each of the document's writes; row 2 is written, row 1 is the row the document has at hand.
    void everyWriteKeepsValuesWhole_data() {
        using Write = TableWrite;
        QTest::addColumn<Write>("write");
        const QStringList values = Values();
        QTest::newRow("SetCell") << Write([](RawTable& t) {
            for (const auto& [col, value] : kLong) t.SetCell(2, col, value);
        });
        QTest::newRow("SetRow") << Write([](RawTable& t) { t.SetRow(2, LongRow()); });
        QTest::newRow("SetCells") << Write([](RawTable& t) {
            const RawRow row = LongRow();
            QString run[96];
            for (int c = 1; c <= 96; ++c) run[c - 1] = row.Cell(c);
            t.SetCells(2, 1, run, 96);
        });
        QTest::newRow("SetCellsAt") << Write([values](RawTable& t) { t.SetCellsAt(2, kCols, values.data(), kCount); });
        QTest::newRow("SetCellsInRows") << Write([values](RawTable& t) {
            const int rows[] = {2};
            t.SetCellsInRows(rows, 1, kCols, values.data(), kCount);
        });
        QTest::newRow("SetCellsOfRows") << Write([values](RawTable& t) {
            const int rows[] = {2};
            const int32_t valueOf[] = {0};
            t.SetCellsOfRows(rows, valueOf, 1, kCols, values.data(), kCount);
        });
    }
    void everyWriteKeepsValuesWhole() {
        QFETCH(TableWrite, write);
        RawTable t;
        t.Initialize();
        t.AddNewLines(3);
        t.GetCell(2, 1);  // the written row at hand
        write(t);
        QCOMPARE(CellsOf(t, 2), Values());
        t.GetCell(1, 1);  // another row in between: the values come from the database
        QCOMPARE(CellsOf(t, 2), Values());
    }

    // Rows stored from texts and from UTF-8 bytes (the loads' path) alike.
    void storedRowsKeepValuesWhole() {
        RawTable t;  // the working database of this mode
        t.Initialize();
        RawRowsStore store;
        Utf8Row asBytes;
        asBytes.FromRawRow(LongRow());
        QVERIFY(store.InsertRow(1, LongRow()));
        QVERIFY(store.InsertRow(2, asBytes));
        for (int32_t id : {1, 2}) {
            RawRow back;
            QVERIFY(store.ReadRow(id, back));
            for (const auto& [col, value] : kLong) QCOMPARE(back.Cell(col), value);
        }
    }

    // A CSV file loads whole and saves byte for byte as it came.
    void csvLoadsAndSavesWhole() {
        const QString csv = m_dir.filePath("long.csv"), saved = m_dir.filePath("saved.csv");
        QByteArray line = "1234567890;ab";
        line += QByteArray(34, ';') + "01;\xC0\xC1\xC2;44032118001234" + QByteArray(58, ';') + "\r\n";
        WriteFile(csv, line);
        RawTable t;
        t.Initialize();
        QString msg;
        QVERIFY2(t.LoadFromFile(csv, msg), qPrintable(msg));
        QCOMPARE(t.GetCell(1, 1), QStringLiteral("1234567890"));
        QCOMPARE(t.GetCell(1, 2), QStringLiteral("ab"));
        QCOMPARE(t.GetCell(1, 36), QStringLiteral("01"));
        QCOMPARE(t.GetCell(1, 37), QStringLiteral("АБВ"));
        QCOMPARE(t.GetCell(1, 38), QStringLiteral("44032118001234"));
        QVERIFY2(t.SaveToFile(saved, msg), qPrintable(msg));
        QCOMPARE(ReadFile(saved), line);
    }

    // Moving columns moves every value whole into the column it lands in.
    void columnMovesKeepValuesWhole() {
        RawTable t;
        t.Initialize();
        t.AddNewLines(2);
        t.SetCell(2, 37, QStringLiteral("Лесоматериалы хвойные необработанные"));
        t.SetCell(2, 38, QStringLiteral("4403211800"));
        t.DeleteColumn(37);
        QCOMPARE(t.GetCell(2, 37), QStringLiteral("4403211800"));  // column 37 is long text anyway
        t.InsertColumn(36);
        t.InsertColumn(36);
        QCOMPARE(t.GetCell(2, 39), QStringLiteral("4403211800"));  // into a column of 6
        t.SetCell(2, 36, QStringLiteral("Лесоматериалы хвойные необработанные"));
        t.DeleteColumn(1);
        QCOMPARE(t.GetCell(2, 35), QStringLiteral("Лесоматериалы хвойные необработанные"));  // a column of 15
    }
};

VELMORA_TEST_MAIN(TestRawTableSized)
#include "tst_raw_table_sized.moc"
