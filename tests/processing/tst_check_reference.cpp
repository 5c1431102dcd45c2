// The data check finds what the reference implementation finds (tests/processing/reference_check.h),
// as a multiset of (row, column, text): on the table fixtures, on a generated table with faults
// planted at a rate, and on one that passes the error limit.
#include "data/dicts/dicts.h"
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/taxpayer/org_data.h"
#include "processing/data_processor.h"
#include "reference_check.h"
#include "sample_taxpayer.h"
#include "test_sandbox.h"
#include "tst_check_rows.h"

#include <algorithm>
#include <random>

namespace {

// "row|col|text", sorted: two multisets of findings compare as lists.
QStringList Sorted(QStringList l) {
    std::sort(l.begin(), l.end());
    return l;
}

QStringList StoredFindings(RawTable& t) {
    QHash<int32_t, int32_t> rowOfId;
    for (int r = 1; r <= t.RowsCount(); ++r) rowOfId.insert(t.RowNumToRowID(r), r);
    QStringList got;
    t.errStorage()->ForEachError([&](int32_t, int32_t rowId, int32_t col, const QString& text) {
        got << QStringLiteral("%1|%2|%3").arg(rowOfId.value(rowId)).arg(col).arg(text);
    });
    return Sorted(got);
}

QStringList ReferenceFindings(RawTable& t) {
    QStringList got;
    for (const referencecheck::Finding& f : referencecheck::ReferenceCheck(t).Run())
        got << QStringLiteral("%1|%2|%3").arg(f.row).arg(f.col).arg(f.text);
    return Sorted(got);
}

// Texts that test every reading: blanks around and inside, signs, leading zeros, long digit runs,
// other digits and letters, dates in every form the readers take and some they do not.
const char* const kAwkward[] = {
    "", " ", "-", " - ", "--", "0", "00", "1", "01", "001", "2", "3", "+1", "-1", "-0", " 1 ", "1 000", "1\u00a0000",
    "12,5", "12.5", "1e3", "0x1F", "033", "032", "052", "999", "9999", "10000", "999999", "1000000", "2147483647",
    "2147483648", "4294967297", "99999999999", "123456789012345", "1234567890123456", "-123456789012345", "0101210000",
    "011111", "01.11.11", "643", "999", "77", "7701234567", "770101001", "770123456789", "12345", "abc", "1а",
    "١٢٣", "１２", "FCA", "XXX", "166", "31.12.2019", "31.02.2019", "29.02.2020", "1/2/2019", "01-02-19", "1.2.19",
    "2019", "01.02", "32.13.2019", "15.03.2018", "Ромашка", "ООО \"Ромашка\"", "0\t1"};

// Valid rows of several kinds (organisation, foreign organisation, persons with and without INN,
// services), deal and participant numbers repeated, and a fault in about aFaultPercent of the cells
// visited: a cell of a random column of the row gets an awkward text.
void FillGenerated(RawTable& t, int aRows, int aFaultPercent, quint32 aSeed) {
    std::mt19937 rng(aSeed);
    const auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const QStringList kinds{QString(), checkrows::PersonWithInn(), checkrows::PersonWithoutInn(),
                            QStringLiteral("59=2;60=156;61=Nordic Timber AB;62=;63=;64=HE 123456;66=Stockholm"),
                            QStringLiteral("36=2;37=Аренда;38=;40=68.20;44=;53=;54=055")};
    t.AddNewLines(aRows);
    const int first = t.BeginBatch();
    for (int r = 1; r <= aRows; ++r) {
        QString overrides = kinds.at(uniform(0, int(kinds.size()) - 1));
        overrides += QStringLiteral(";1=%1;41=%2").arg(uniform(1, aRows / 3 + 1)).arg(uniform(1, aRows / 4 + 1));
        for (int k = 0; k < 8; ++k)
            if (uniform(1, 100) <= aFaultPercent)
                overrides += QStringLiteral(";%1=%2")
                                 .arg(uniform(1, 96))
                                 .arg(QString::fromUtf8(kAwkward[uniform(0, int(std::size(kAwkward)) - 1)]));
        checkrows::WriteRow(t, r, overrides);
    }
    t.EndBatch(first);
}

}  // namespace

class TestCheckReference : public QObject {
    Q_OBJECT
    RawTable t;

    void CompareWithReference() {
        DataProcessor p;
        p.Table = &t;
        p.CheckData();
        const QStringList ours = StoredFindings(t);
        const QStringList reference = ReferenceFindings(t);
        QCOMPARE(ours.size(), reference.size());
        QCOMPARE(ours, reference);
    }

private slots:
    void initTestCase() {
        mxDicts::ConnectToDictsDataBase();
        QVERIFY(StoreReportingYear(2019));
    }
    void cleanupTestCase() { mxDicts::CloseDictsDataBase(); }
    void init() { t.Initialize(); }

    void tableFixtures_data() {
        QTest::addColumn<QString>("file");
        const QString dir = QStringLiteral(VELMORA_SOURCE_DIR "/tests/data/data/");
        for (const char* name : {"xml_full.csv", "xml_no_signer.csv", "xml_truncated.csv", "excel_mixed.xlsx",
                                 "excel_mixed.xls", "xml_full.xml"})
            QTest::newRow(name) << dir + QString::fromLatin1(name);
    }
    void tableFixtures() {
        QFETCH(QString, file);
        QString message;
        const bool loaded = file.endsWith(QStringLiteral(".xml")) ? t.LoadFromXMLFile(file, message)
                                                                   : t.LoadFromFile(file, message);
        QVERIFY2(loaded, qPrintable(message));
        QVERIFY(t.RowsCount() > 0);
        CompareWithReference();
    }

    void generatedWithFaults_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("faultPercent");
        QTest::newRow("clean") << 300 << 0;
        QTest::newRow("a fault in every few rows") << 600 << 2;
        QTest::newRow("many faults") << 400 << 30;
    }
    void generatedWithFaults() {
        QFETCH(int, rows);
        QFETCH(int, faultPercent);
        FillGenerated(t, rows, faultPercent, quint32(rows * 7 + faultPercent));
        CompareWithReference();
        if (faultPercent == 0) QCOMPARE(t.errStorage()->ErrorsCount() > 0, true);  // numbers repeat with other details
    }

    // Past 10,000 findings both stop after the same row and test no links.
    void errorLimit() {
        FillGenerated(t, 800, 100, 11);
        CompareWithReference();
        QVERIFY(t.errStorage()->ErrorsCount() > 10000);
        QVERIFY(!testsupport::Ui().shown.isEmpty());
    }
};

VELMORA_TEST_MAIN(TestCheckReference)
#include "tst_check_reference.moc"
