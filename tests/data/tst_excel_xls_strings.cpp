// Shared strings of an .xls that run over many CONTINUE records: texts of 8-bit and of UTF-16
// characters split across records, and one text spanning several of them, read back whole.
#include "data/document/raw_row.h"
#include "data/files/excel_adapter.h"
#include "test_sandbox.h"

#include <QFile>
#include <QTemporaryDir>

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

    // A text of UTF-16 characters that starts with U+FEFF or U+FFFE holds it as its first character:
    // neither is a byte order mark there (the one would be dropped, the other turn the text around).
    void firstCharacterIsNoByteOrderMark_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QChar>("first");
        QTest::newRow("U+FEFF") << 1 << QChar(0xFEFF);
        QTest::newRow("U+FFFE") << 2 << QChar(0xFFFE);
    }
    void firstCharacterIsNoByteOrderMark() {
        QFETCH(int, row);
        QFETCH(QChar, first);
        QFile fixture(QStringLiteral(VELMORA_TEST_DATA "/excel_many_strings.xls"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QByteArray bytes = fixture.readAll();
        // The text of column 2 as the shared strings hold it: its length, the flag of UTF-16, its units.
        const QString text = expectedRow(row)[1];
        QByteArray stored = QByteArray(1, char(text.size())) + QByteArray("\0\x01", 2);
        for (const QChar c : text) stored += char(c.unicode() & 0xFF), stored += char(c.unicode() >> 8);
        const qsizetype at = bytes.indexOf(stored);
        QVERIFY(at > 0);
        bytes[at + 3] = char(first.unicode() & 0xFF);
        bytes[at + 4] = char(first.unicode() >> 8);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("first.xls"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
        out.close();
        AdapterForExcel adapter;
        QVERIFY(adapter.OpenFileForReading(file, RawRow::kColsCount));
        RawRow cells;
        for (int r = 1; r <= row; ++r) QCOMPARE(adapter.ReadRow(cells), int(IFileAdapter::RowRead));
        QCOMPARE(cells.Cell(2), QString(first) + text.mid(1));
    }
};

VELMORA_TEST_MAIN(TstExcelXlsStrings)
#include "tst_excel_xls_strings.moc"
