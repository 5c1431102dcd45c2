// Coded cells (subject type, residence and address flags, the other flags the check reads as whole
// numbers) padded with zeros and blanks: the table of export_table.csv gives the same findings of
// the data check and the same notification file, byte for byte, as with the plain numbers. Rows of
// one deal and one participant mix the written forms.
#include "data/dicts/dicts.h"
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/taxpayer/org_data.h"
#include "export/exporter536.h"
#include "export_test_support.h"
#include "processing/data_processor.h"
#include "shared/common_calc.h"
#include "sample_taxpayer.h"
#include "test_sandbox.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

using namespace exporttest;

namespace {

const int kCodedColumns[] = {2, 36, 59, 67, 74, 80};

// The whole number the check reads in a cell: blanks dropped, digits only.
bool WholeNumber(QString text, int& rNumber) {
    text.remove(QLatin1Char(' '));
    bool ok = !text.isEmpty() && mZvCommonCalc::IsAllDigits(text);
    rNumber = ok ? text.toInt(&ok) : 0;
    return ok;
}

// The coded cells of the table that hold whole numbers written through aForm (row, number).
int WriteCodes(RawTable& t, QString (*aForm)(int row, int number)) {
    int written = 0;
    for (int r = 1; r <= t.RowsCount(); ++r)
        for (const int col : kCodedColumns) {
            int n = 0;
            if (!WholeNumber(t.GetCell(r, col).trimmed(), n)) continue;
            t.SetCell(r, col, aForm(r, n));
            ++written;
        }
    return written;
}

QString Plain(int, int n) { return QString::number(n); }

QString Padded(int row, int n) {
    switch (row % 5) {
    case 0: return QStringLiteral("0%1").arg(n);
    case 1: return QStringLiteral("00%1").arg(n);
    case 2: return QStringLiteral("0 %1").arg(n);
    case 3: return QStringLiteral(" 0%1 ").arg(n);
    default: return QString::number(n);
    }
}

// "row|col|text" of every stored finding, sorted.
QStringList Findings(RawTable& t) {
    DataProcessor dp;
    dp.Table = &t;
    dp.CheckData();
    QHash<int32_t, int32_t> rowOfId;
    for (int r = 1; r <= t.RowsCount(); ++r) rowOfId.insert(t.RowNumToRowID(r), r);
    QStringList got;
    t.errStorage()->ForEachError([&](int32_t, int32_t rowId, int32_t col, const QString& text) {
        got << QStringLiteral("%1|%2|%3").arg(rowOfId.value(rowId)).arg(col).arg(text);
    });
    std::sort(got.begin(), got.end());
    return got;
}

QByteArray ExportedBytes(RawTable& t) {
    DataProcessor dp;
    dp.Table = &t;
    dp.ParseTableForExport();
    QTemporaryDir dir;
    Exporter536 e;
    e.CurrentDate = [] { return QDate(2020, 3, 5); };
    e.NewGuid = [] { return QUuid(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}")); };
    e.ExportDocument(SampleOrgData(), dir.path());
    QFile f(e.ExportedFiles().value(0));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The lines where two files part.
QString FirstDifference(const QByteArray& a, const QByteArray& b) {
    const QList<QByteArray> la = a.split('\n'), lb = b.split('\n');
    for (qsizetype i = 0; i < std::min(la.size(), lb.size()); ++i)
        if (la[i] != lb[i]) return QStringLiteral("line %1").arg(i + 1);
    return QStringLiteral("line %1 (lengths)").arg(std::min(la.size(), lb.size()) + 1);
}

}  // namespace

// The document's rows live in the one working database: the two forms are written in turn.
class TestCodedCells : public QObject {
    Q_OBJECT
    RawTable t;
    QStringList plainFindings, paddedFindings;
    QByteArray plainFile, paddedFile;

private slots:
    void initTestCase() {
        mxDicts::ConnectToDictsDataBase();
        QVERIFY(StoreReportingYear(2019));
        t.Initialize();
        QString message;
        QVERIFY2(t.LoadFromFile(QStringLiteral(VELMORA_TEST_DATA "/export_table.csv"), message), qPrintable(message));
        const int codes = WriteCodes(t, Plain);
        QVERIFY(codes > 400);
        plainFindings = Findings(t);
        plainFile = ExportedBytes(t);
        QCOMPARE(WriteCodes(t, Padded), codes);
        QCOMPARE(t.GetCell(3, 36), QStringLiteral(" 01 "));
        paddedFindings = Findings(t);
        paddedFile = ExportedBytes(t);
    }
    void cleanupTestCase() { mxDicts::CloseDictsDataBase(); }

    void sameFindings() {
        QVERIFY(plainFindings.size() > 50);
        QCOMPARE(paddedFindings, plainFindings);
    }

    void sameFile() {
        QVERIFY(plainFile.size() > 100000);
        QVERIFY2(paddedFile == plainFile, qPrintable(FirstDifference(paddedFile, plainFile)));
    }
};

VELMORA_TEST_MAIN(TestCodedCells)
#include "tst_coded_cells.moc"
