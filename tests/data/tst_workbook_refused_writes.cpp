// A workbook replaces a file only when the program's reader gives back every cell written. With any
// one write of libxlsxwriter's temporaries or of the package refused (a disk full for a moment, a
// failing disk), the save either holds every cell or is refused, the earlier file byte for byte as
// it was and nothing left beside it.
#include "data/document/err_storage.h"
#include "data/document/err_storage_excel.h"
#include "data/document/raw_row.h"
#include "data/files/excel_adapter.h"
#include "data/files/file_adapter_factory.h"
#include "shared/program_error.h"
#include "shared/run_folder.h"
#include "refused_stream_writes.h"
#include "test_sandbox.h"
#include "tst_excel_support.h"
#include "tst_raw_table_support.h"

#include <QDir>
#include <QTemporaryDir>

#include <functional>

#include <libxml/parser.h>

using Rows = QList<QStringList>;

namespace {

constexpr int kRows = 40;
constexpr int kTableCols = 4;
constexpr int kErrorCols = 5;

// A text long enough that a block of the sheet's rows holds only a few, different in every row.
QString LongText(int aVersion, int aRow) {
    return QStringLiteral("строка %1, сохранение %2; ").arg(aRow).arg(aVersion).repeated(24);
}

// The table's save: texts, a code and numbers in the columns' formats.
bool SaveTable(const QString& aPath, int aVersion, QString& rTold) {
    AdapterForExcel book;
    if (!book.OpenFileForWriting(aPath, RawRow::kColsCount)) {
        rTold = mxGlobals::LastAdapterError();
        return false;
    }
    book.SetDataTypeOfColumns(mxFileAdapters::ExcelColumnTypes());
    for (int r = 1; r <= kRows; ++r) {
        book.StartNewRow();
        book.WriteCell(Value(LongText(aVersion, r)));
        book.WriteCell(Value(QStringLiteral("ИНН 77%1").arg(r * 7919 + aVersion)));
        book.WriteCell(Value(QString::number(r * 31 + aVersion)));
        book.WriteCell(Value(QStringLiteral("%1,5").arg(r)));
    }
    if (book.CommitFile()) return true;
    rTold = mxGlobals::LastAdapterError();
    return false;
}

// Every row of the first sheet, aCols cells each, as the program reads them; a workbook that does
// not read, as the reason.
Rows ReadBook(const QString& aPath, int aCols) {
    Rows rows;
    try {
        AdapterForExcel book;
        if (!book.OpenFileForReading(aPath, aCols)) return rows;
        RawRow row;
        while (book.ReadRow(row) == IFileAdapter::RowRead) {
            QStringList cells;
            for (int c = 1; c <= aCols; ++c) cells << row.Cell(c);
            rows << cells;
        }
    } catch (const ProgramError& e) {
        return Rows{QStringList{e.description()}};
    }
    return rows;
}

// The parts of the package whose XML does not parse, with libxml2's own reading.
QStringList BrokenParts(const QString& aPath) {
    QStringList broken;
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(aPath).constData(), ZIP_RDONLY, &error);
    if (!z) return {QStringLiteral("<no package>")};
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        const char* name = zip_get_name(z, zip_uint64_t(i), 0);
        const QByteArray bytes = excelsupport::PartOf(aPath, name);
        xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), name, nullptr,
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (!doc) broken << QString::fromUtf8(name);
        xmlFreeDoc(doc);
    }
    zip_discard(z);
    return broken;
}

QStringList Entries(const QString& aFolder) {
    return QDir(aFolder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

}  // namespace

class TestWorkbookRefusedWrites : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<ErrStorage> m_errors;

    void FillErrors(int aVersion) {
        m_errors->ClearAllArrors();
        for (int r = 1; r <= kRows; ++r) m_errors->AddCellError(r, r % 7 + 1, LongText(aVersion, r));
    }

private slots:
    void initTestCase() {
        m_errors = std::make_unique<ErrStorage>();
        m_errors->Initialize();
    }
    void cleanupTestCase() { m_errors.reset(); }

    void anyRefusedWriteLeavesTheEarlierFileOrAWholeOne_data() {
        QTest::addColumn<bool>("table");  // the table's save; else the errors' workbook
        QTest::addColumn<int>("error");
        QTest::newRow("the table, a full disk") << true << ENOSPC;
        QTest::newRow("the table, a failing disk") << true << EIO;
        QTest::newRow("the errors, a full disk") << false << ENOSPC;
    }
    void anyRefusedWriteLeavesTheEarlierFileOrAWholeOne() {
        QFETCH(bool, table);
        QFETCH(int, error);
        const QString target =
            table ? m_dir.filePath(QStringLiteral("table.xlsx")) : mxRunFolder::Path() + QStringLiteral("Результаты проверки.xlsx");
        const int cols = table ? kTableCols : kErrorCols;
        // False with what the user is told when the save is refused, raised or not.
        const auto save = [&](int aVersion, QString& rTold) {
            try {
                if (table) return SaveTable(target, aVersion, rTold);
                FillErrors(aVersion);
                return !errstorage::WriteErrorsWorkbook(*m_errors, [](int32_t aId) { return aId; }, rTold).isEmpty();
            } catch (const ProgramError& e) {
                // This run's folder's refusal: its folder goes with it to the warning.
                rTold = e.description() + QStringLiteral("\r\n") + e.shortageFolder();
                return false;
            }
        };
        const QString buildFolder = QDir::toNativeSeparators(QDir::cleanPath(mxRunFolder::Path()));
        QString told;
        // What a save gives when nothing is refused, its texts as written.
        QVERIFY2(save(2, told), qPrintable(told));
        const Rows whole = ReadBook(target, cols);
        QCOMPARE(whole.size(), kRows + (table ? 0 : 1));
        QCOMPARE(whole.last()[table ? 0 : 4], LongText(2, kRows));
        QVERIFY2(save(1, told), qPrintable(told));
        const QStringList around = Entries(QFileInfo(target).absolutePath());

        int writes = 0;
        {
            const testsupport::RefusedStreamWrites count(0, 0);
            QVERIFY2(save(2, told), qPrintable(told));
            writes = count.seen();
            QVERIFY2(save(1, told), qPrintable(told));
        }
        QVERIFY(writes > 0);
        int refusedSaves = 0;
        for (int at = 0; at < writes; ++at) {
            const QByteArray earlier = rawtabletest::ReadFile(target);
            const QString where = QStringLiteral("write %1 of %2 refused").arg(at + 1).arg(writes);
            told.clear();
            bool saved = false;
            {
                const testsupport::RefusedStreamWrites disk(at, 1, error);
                saved = save(2, told);
                QVERIFY2(disk.refused() == 1, qPrintable(where));
            }
            if (saved) {
                QVERIFY2(ReadBook(target, cols) == whole, qPrintable(where + QStringLiteral(": saved, reads otherwise")));
                QVERIFY2(BrokenParts(target).isEmpty(), qPrintable(where + QStringLiteral(": saved with broken parts ") +
                                                                   BrokenParts(target).join(QStringLiteral(", "))));
                QVERIFY2(save(1, told), qPrintable(told));
            } else {
                ++refusedSaves;
                QVERIFY2(rawtabletest::ReadFile(target) == earlier, qPrintable(where + QStringLiteral(": file changed")));
                QVERIFY2(told.contains(target) && told.contains(buildFolder), qPrintable(where + QStringLiteral(": ") + told));
            }
            QVERIFY2(Entries(QFileInfo(target).absolutePath()) == around,
                     qPrintable(where + QStringLiteral(": left files")));
        }
        QVERIFY(refusedSaves > 0);
    }
};

VELMORA_TEST_MAIN(TestWorkbookRefusedWrites)
#include "tst_workbook_refused_writes.moc"
