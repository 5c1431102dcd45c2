/*
 * Checks the export of stored errors to a workbook. Errors are added to an ErrStorage, or to a
 * RawTable's own storage, and passed to errstorage::ExportToExcel. The file written in the run
 * folder is then read back with AdapterForExcel and compared cell by cell. RecordingOpener,
 * installed as the desktop opener for the whole test case, records every URL it is asked to open
 * and decides whether the opening succeeds. testsupport::Ui() records the messages shown and hands
 * out queued answers for questions and file dialogs. init resets the store, the opener, the
 * recorded messages and the previous report, so every test starts from the same state.
 */
#include "data/document/column_catalog.h"
#include "data/document/err_storage.h"
#include "data/document/err_storage_excel.h"
#include "data/document/raw_row.h"
#include "data/document/raw_table.h"
#include "data/files/excel_adapter.h"
#include "shared/files.h"
#include "shared/processes.h"
#include "shared/run_folder.h"
#include "test_sandbox.h"

#include <QDir>
#include <QUrl>

#include <zip.h>

namespace {

// Setting answer to false makes the program behave as if no viewer can open the workbook.
struct RecordingOpener : DesktopOpener {
    QList<QUrl> opened;
    bool answer = true;
    bool openUrl(const QUrl& url) override {
        opened << url;
        return answer;
    }
};

// Reads the first five one-based columns of every row. If the file cannot be opened, the list is
// empty, so a missing report fails the comparisons instead of crashing.
QList<QStringList> ReadAll(const QString& fileName) {
    AdapterForExcel adapter;
    QList<QStringList> rows;
    if (!adapter.OpenFileForReading(fileName, 5)) return rows;
    RawRow row;
    while (adapter.ReadRow(row) == IFileAdapter::RowRead) {
        QStringList cells;
        for (int c = 1; c <= 5; ++c) cells << row.Cell(c);
        rows << cells;
    }
    return rows;
}

// Reads at most 64 KiB of xl/workbook.xml from the archive. An empty array means the archive or
// the part could not be opened. zip_discard closes the read-only archive without writing anything.
QByteArray WorkbookPart(const QString& xlsx) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(xlsx).constData(), ZIP_RDONLY, &error);
    if (!z) return {};
    QByteArray data(65536, '\0');
    zip_file_t* f = zip_fopen(z, "xl/workbook.xml", 0);
    data.resize(f ? qsizetype(zip_fread(f, data.data(), zip_uint64_t(data.size()))) : 0);
    if (f) zip_fclose(f);
    zip_discard(z);
    return data;
}

// The header row the report is expected to start with.
const QStringList kHeader{QStringLiteral("№"), QStringLiteral("Строка"), QStringLiteral("Столбец"),
                          QStringLiteral("Наименование столбца"), QStringLiteral("Описание ошибки")};

}  // namespace

class TestExcelErrorReport : public QObject {
    Q_OBJECT
    std::unique_ptr<ErrStorage> m_store;
    RecordingOpener m_opener;
    // Row identifiers 7, 5 and 9 stand as rows 1 and 2; row 9 was deleted.
    const errstorage::RowNumberOf m_rowNumberOf = [](int32_t id) { return id == 7 ? 1 : id == 5 ? 2 : 0; };

    // In this run's own folder, which goes with the program's end.
    QString reportPath() const { return mxRunFolder::Path() + QStringLiteral("Результаты проверки.xlsx"); }

private slots:
    void initTestCase() {
        DesktopOpener::install(&m_opener);
    }
    void init() {
        m_store = std::make_unique<ErrStorage>();  // on the program's working database
        m_store->Initialize();
        m_opener.opened.clear();
        m_opener.answer = true;
        testsupport::Ui().shown.clear();
        QFile::remove(reportPath());
    }
    // The opener is uninstalled before the store is released, because m_opener is a member that
    // dies with the test object.
    void cleanupTestCase() {
        DesktopOpener::install(nullptr);
        m_store.reset();
    }

    // Rows in the store's order, each with the row number the user sees.
    void listsEveryErrorAndOpensTheWorkbook() {
        m_store->AddTableError(QStringLiteral("В таблице нет строк сделок."));
        m_store->AddRowError(7, QStringLiteral("Строка не заполнена."));
        m_store->AddCellError(5, 95, QStringLiteral("Лишнее значение."));
        m_store->AddCellError(5, 3, QStringLiteral("Неверный код."));
        m_store->AddCellError(9, 1, QStringLiteral("Удалённая строка."));
        errstorage::ExportToExcel(*m_store, m_rowNumberOf);

        // On failure, the text of the first unexpected message is printed.
        QVERIFY2(testsupport::Ui().shown.isEmpty(), qPrintable(testsupport::Ui().shown.value(0).text));
        // The report is opened exactly once, through its local path.
        QCOMPARE(m_opener.opened, QList<QUrl>{QUrl::fromLocalFile(reportPath())});
        QVERIFY(reportPath().startsWith(testsupport::SandboxDir()));
        const QList<QStringList> rows = ReadAll(reportPath());
        // One header row plus five errors.
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows[0], kHeader);
        QCOMPARE(rows[1], (QStringList{"1", "2", "3", mxBigData::GetInputColumnName(3), "Неверный код."}));
        QCOMPARE(rows[2], (QStringList{"2", "2", "95", mxBigData::GetInputColumnName(95), "Лишнее значение."}));
        QCOMPARE(rows[3], (QStringList{"3", "", "1", mxBigData::GetInputColumnName(1), "Удалённая строка."}));
        QCOMPARE(rows[4], (QStringList{"4", "1", "", "", "Строка не заполнена."}));
        QCOMPARE(rows[5], (QStringList{"5", "0", "", "", "В таблице нет строк сделок."}));
        QVERIFY(WorkbookPart(reportPath()).contains("<sheet name=\"Ошибки\""));
    }

    // An error without words, and one whose words look like the sheet's escapes, are listed as
    // they are.
    void unusualErrorTextsAreListed() {
        // This text resembles the workbook format's _xHHHH_ escape and contains a control
        // character, yet it must read back unchanged.
        const QString escapeLike = QStringLiteral("_x0041\u0001b");
        m_store->AddRowError(7, QString());
        m_store->AddCellError(5, 3, escapeLike);
        errstorage::ExportToExcel(*m_store, m_rowNumberOf);
        QVERIFY2(testsupport::Ui().shown.isEmpty(), qPrintable(testsupport::Ui().shown.value(0).text));
        const QList<QStringList> rows = ReadAll(reportPath());
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[1], (QStringList{"1", "2", "3", mxBigData::GetInputColumnName(3), escapeLike}));
        // An empty error text leaves the fifth cell empty.
        QCOMPARE(rows[2], (QStringList{"2", "1", "", "", ""}));
    }

    // The document's own rows: a row moved up by a deletion shows its new number.
    void rowNumbersFollowTheDocument() {
        // No mapping is passed here, so the export uses the table's own numbering. Once a
        // preceding row is deleted, the third row's error is reported as row 2.
        RawTable table;
        table.Initialize();
        table.AddNewLines(3);
        table.errStorage()->AddCellError(table.RowNumToRowID(3), 2, QStringLiteral("Ошибка."));
        table.DeleteRows(1, 1);
        errstorage::ExportToExcel(table);
        const QList<QStringList> rows = ReadAll(reportPath());
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1], (QStringList{"1", "2", "2", mxBigData::GetInputColumnName(2), "Ошибка."}));
    }

    void noErrorsGiveTheHeaderOnly() {
        errstorage::ExportToExcel(*m_store, m_rowNumberOf);
        QCOMPARE(ReadAll(reportPath()), QList<QStringList>{kHeader});
        // Even an empty report is opened.
        QCOMPARE(m_opener.opened.size(), 1);
    }

    void failuresAreTold() {
        // A folder with a child at the workbook's path makes saving fail. Then nothing is opened
        // and exactly one message titled "Ошибка" is shown.
        QVERIFY(QDir().mkpath(reportPath() + QStringLiteral("/x")));  // a folder where the workbook goes
        errstorage::ExportToExcel(*m_store, m_rowNumberOf);
        QCOMPARE(m_opener.opened.size(), 0);
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown[0].title, QStringLiteral("Ошибка"));
        QVERIFY(testsupport::Ui().shown[0].text.startsWith(QStringLiteral("Невозможно сохранить список ошибок")));
        QDir(reportPath()).removeRecursively();

        // The save now succeeds, but the opener refuses, which leads to a second message naming
        // the report's path.
        m_opener.answer = false;
        errstorage::ExportToExcel(*m_store, m_rowNumberOf);  // the offer of a copy declined
        QCOMPARE(testsupport::Ui().shown.size(), 2);
        QVERIFY(testsupport::Ui().shown[1].text.contains(reportPath()));
    }

    // Nothing opens workbooks: the message says that the file in the run's folder goes with the
    // program and offers a copy, proposed in the table's folder and written through the checked
    // writer; a copy that cannot be written is told and leaves nothing.
    void noViewerOffersACopy_data() {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QString>("chosen");  // the save dialog's answer, relative to the sandbox; "" cancels
        QTest::addColumn<bool>("written");
        QTest::newRow("no copy") << false << QString() << false;
        QTest::newRow("dialog cancelled") << true << QString() << false;
        QTest::newRow("saved") << true << QStringLiteral("tables/Ошибки.xlsx") << true;
        // busy.xlsx is a plain file, so a path below it cannot be written.
        QTest::newRow("refused") << true << QStringLiteral("tables/busy.xlsx/x.xlsx") << false;
    }
    void noViewerOffersACopy() {
        QFETCH(bool, keep);
        QFETCH(QString, chosen);
        QFETCH(bool, written);
        const QDir sandbox(testsupport::SandboxDir());
        QDir(sandbox.filePath(QStringLiteral("tables"))).removeRecursively();
        QVERIFY(sandbox.mkpath(QStringLiteral("tables")));
        // The file is left empty; only its existence matters.
        QFile(sandbox.filePath(QStringLiteral("tables/busy.xlsx"))).open(QIODevice::WriteOnly);  // a file, no folder
        const QString target = chosen.isEmpty() ? QString() : sandbox.filePath(chosen);
        RawTable table;
        table.Initialize();
        table.AddNewLines(1);
        // The table's file name sets the folder proposed for the copy. The file itself is never
        // created.
        table.FileName = sandbox.filePath(QStringLiteral("tables/сделки.csv"));
        table.errStorage()->AddRowError(table.RowNumToRowID(1), QStringLiteral("Строка не заполнена."));
        m_opener.answer = false;
        testsupport::Ui().fileRequests.clear();
        // The Yes or No answers the question about keeping a copy. A dialog answer is queued only
        // when a copy is wanted.
        testsupport::Ui().pushAnswer(keep ? MsgAnswer::Yes : MsgAnswer::No);
        FileDialogResult answer;
        answer.outcome = target.isEmpty() ? DialogOutcome::Cancelled : DialogOutcome::Chosen;
        if (!target.isEmpty()) answer.files << target;
        if (keep) testsupport::Ui().pushFileAnswer(answer);

        errstorage::ExportToExcel(table);

        const auto& shown = testsupport::Ui().shown;
        QVERIFY(shown.size() >= 1);
        QCOMPARE(shown[0].buttons, MsgButtons::YesNo);
        QVERIFY2(shown[0].text.contains(reportPath()) &&
                     shown[0].text.contains(QStringLiteral("будет удалён при завершении программы")),
                 qPrintable(shown[0].text));
        QCOMPARE(testsupport::Ui().fileRequests.size(), keep ? 1 : 0);
        if (keep) {
            const FileDialogRequest& request = testsupport::Ui().fileRequests[0];
            QVERIFY(request.save && request.confirmOverwrite);
            // The proposed copy keeps the report's name and goes in the table's folder.
            QCOMPARE(request.fileName, sandbox.filePath(QStringLiteral("tables/Результаты проверки.xlsx")));
        }
        // A second message appears only when a target was chosen and the copy could not be
        // written.
        QCOMPARE(shown.size(), !target.isEmpty() && !written ? 2 : 1);  // a refused copy is told
        if (!target.isEmpty()) {
            QCOMPARE(QFile::exists(target), written);
            // A written copy holds the same cells as the report.
            if (written) QCOMPARE(ReadAll(target), ReadAll(reportPath()));
        }
        // The folder holds busy.xlsx, plus the copy if one was written, so a leftover temporary
        // file would raise the count.
        QCOMPARE(QDir(sandbox.filePath(QStringLiteral("tables"))).entryList(QDir::Files | QDir::Hidden).size(),
                 1 + int(written));  // no temporary left beside the copy
    }
};

VELMORA_TEST_MAIN(TestExcelErrorReport)
#include "tst_excel_error_report.moc"
