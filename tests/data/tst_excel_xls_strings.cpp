// Shared strings of an .xls that run over many CONTINUE records: texts of 8-bit and of UTF-16
// characters split across records, and one text spanning several of them, read back whole.
#include "data/document/raw_row.h"
#include "data/files/excel_adapter.h"
#include "test_sandbox.h"


namespace {
// The texts data/make_many_strings.py puts into row r (the workbook was converted from its output).
QStringList expectedRow(int r) {
    return {QStringLiteral("Latin text row %1").arg(r), QStringLiteral("Кириллица строка %1").arg(r),
            r == 1 ? QString(9000, QChar(u'Ю')) + QStringLiteral("конец") : QStringLiteral("mix %1 ё").arg(r)};
}
}  // namespace

class TstExcelXlsStrings : public QObject {
    Q_OBJECT
private slots:
    void everyTextReadsWhole() {
        AdapterForExcel adapter;
        QVERIFY(adapter.OpenFileForReading(QStringLiteral(VELMORA_TEST_DATA "/excel_many_strings.xls"), RawRow::kColsCount));
        RawRow row;
        int r = 0;
        while (adapter.ReadRow(row) == IFileAdapter::RowRead) {
            ++r;
            const QStringList want = expectedRow(r);
            for (int c = 1; c <= 3; ++c)
                if (row.Cell(c) != want[c - 1])
                    QFAIL(qPrintable(QStringLiteral("row %1, column %2: %3").arg(r).arg(c).arg(row.Cell(c).left(60))));
            QVERIFY(row.Cell(4).isEmpty());
        }
        QCOMPARE(r, 1500);
    }
};

VELMORA_TEST_MAIN(TstExcelXlsStrings)
#include "tst_excel_xls_strings.moc"
