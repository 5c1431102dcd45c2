// The commands "union_deals" and "summ_by_deal": their dialogs, the options they keep in the
// taxpayer record, and the backup copy before the sums.
#include "data/document/raw_table.h"
#include "data/taxpayer/org_data.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "processing/ui/summ_by_deal_form.h"
#include "processing/ui/union_options_form.h"
#include "shared/registry_tools.h"
#include "refused_reads.h"
#include "test_sandbox.h"
#include "../rows_write_failure.h"
#include "../tst_bulk_edit_support.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

// Stores the year 2024 and the three options in the taxpayer record. A failing QVERIFY here
// returns only from this helper, not from the calling test.
void StoreOptions(int32_t aUnionDateAlg, int32_t aChk, int32_t aOpt) {
    OrgData record = mxUtils::LoadOrgData();
    record.RepYear = 2024;
    record.UnionDateAlg = aUnionDateAlg;
    record.ChkSummByDeal = aChk;
    record.OptSummByDeal = aOpt;
    QVERIFY(mxUtils::SaveOrgData(record));
}

// Cell aCol of each row of a CSV table file (the digits the tests look at are the same in any code page).
QStringList CsvColumn(const QString& aPath, int aCol) {
    // aCol counts from 1. For example, 32 takes the 32nd field split by ';'. A file that cannot be
    // opened gives an empty list, blank lines are skipped, and a short line gives an empty cell.
    QFile f(aPath);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList cells;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty()) cells << QString::fromLatin1(line.split(';').value(aCol - 1));
    return cells;
}

}  // namespace

// w holds a fresh window for each test: init creates it and cleanup destroys it.
class TestUnionCommands : public QObject {
    Q_OBJECT
    std::unique_ptr<TableEditorFrm> w;

    // DataStorageNeed comes before Table so that a document exists. The helper can be called any
    // number of times in a test.
    RawTable& table() {
        w->DataStorageNeed();
        return *w->Table();
    }
    // Two rows of one deal that join, amounts 10 and 20 in column 32.
    void twoRows() {
        RawTable& t = table();
        t.AddNewLines(2);
        for (int r = 1; r <= 2; ++r) {
            t.SetCell(r, 1, "1");
            // Row r gets 10 × r, so row 1 holds "10" and row 2 holds "20". The other cells are the
            // same in both rows.
            t.SetCell(r, 32, QString::number(10 * r));
            t.SetCell(r, 55, "1");
            t.SetCell(r, 57, "5");
            t.SetCell(r, 58, "01.02.2024");
        }
    }

private slots:
    // Clears the recorded messages and file dialogs so every count in a test starts from zero, and
    // loads a new window.
    void init() {
        testsupport::Ui().shown.clear();
        testsupport::Ui().fileRequests.clear();
        w = std::make_unique<TableEditorFrm>();
        QVERIFY(w->Form_Load());
        // Stopped right after Form_Load so the timer does not fire during the test.
        w->theStartingActionsTimer->stop();
    }
    void cleanup() {
        // Scripted answers are cleared before the window goes, so none of them answers in another
        // test.
        UnionOptionsForm::TestAnswer = nullptr;
        SummByDealForm::TestAnswer = nullptr;
        w.reset();
    }

    void unionFormShowsAndStoresTheRule_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("last");
        QTest::addColumn<bool>("periodEnd");
        QTest::addColumn<int>("kept");
        // Each row gives the stored rule, which of the two rule buttons must be checked, and the
        // rule expected afterwards.
        QTest::newRow("latest date") << 1 << true << false << 1;
        QTest::newRow("period end") << 2 << false << true << 2;
    }
    void unionFormShowsAndStoresTheRule() {
        QFETCH(int, stored);
        QFETCH(bool, last);
        QFETCH(bool, periodEnd);
        QFETCH(int, kept);
        StoreOptions(stored, 1, 1);
        OrgData record = mxUtils::LoadOrgData();
        bool shownLast = false, shownPeriodEnd = false;
        // The script only reads the buttons and accepts, so the rule kept must equal the one
        // stored, both in the record passed in and in the stored one.
        UnionOptionsForm::TestAnswer = [&](UnionOptionsForm& f) {
            shownLast = f.theLastDate->isChecked();
            shownPeriodEnd = f.thePeriodEndDate->isChecked();
            return true;
        };
        QVERIFY(UnionOptionsForm::Execute(record));
        QCOMPARE(shownLast, last);
        QCOMPARE(shownPeriodEnd, periodEnd);
        QCOMPARE(record.UnionDateAlg, kept);
        QCOMPARE(mxUtils::LoadOrgData().UnionDateAlg, kept);
    }

    void unionFormRuleControls() {
        UnionOptionsForm f;
        // A rule other than 1 or 2 checks neither button, and GetUnionDateAlg still gives 1.
        f.SetUnionDateAlg(3);
        QVERIFY(!f.theLastDate->isChecked() && !f.thePeriodEndDate->isChecked());
        QCOMPARE(f.GetUnionDateAlg(), 1);
        f.SetUnionDateAlg(2);
        QCOMPARE(f.GetUnionDateAlg(), 2);
        // Clicking one rule button unchecks the other, so the two rules never hold together.
        f.theLastDate->click();
        QVERIFY(!f.thePeriodEndDate->isChecked());
        QCOMPARE(f.GetUnionDateAlg(), 1);
    }

    void unionCancelledChangesNothing() {
        StoreOptions(1, 1, 1);
        twoRows();
        // The rule is changed in the dialog but the dialog is declined. Neither the rows nor the
        // stored rule 2 may follow, and no message appears.
        UnionOptionsForm::TestAnswer = [](UnionOptionsForm& f) {
            f.thePeriodEndDate->click();
            return false;
        };
        w->DoUnionDeals();
        QCOMPARE(table().RowsCount(), 2);
        QCOMPARE(mxUtils::LoadOrgData().UnionDateAlg, 1);
        QVERIFY(testsupport::Ui().shown.isEmpty());
    }

    // The join's dialog opened on a taxpayer record the settings file could not give says so before
    // it opens; its OK stores nothing and joins nothing, and the stored record stays.
    void unionOnAnUnreadRecordStoresNothing() {
        StoreOptions(2, 1, 1);
        OrgData stored = mxUtils::LoadOrgData();
        stored.OrgName = QStringLiteral("ООО \"Прежнее\"");
        QVERIFY(mxUtils::SaveOrgData(stored));
        twoRows();
        const QString store = mRegistryTools::UserStorePath();
        // Changed since the program read it (the disk fails reading it from now on).
        QVERIFY(testsupport::MarkChanged(store));
        const QByteArray before = testsupport::ReadTextFile(store).toUtf8();
        UnionOptionsForm::TestAnswer = [](UnionOptionsForm& f) {
            // Changing the rule from the stored 2 and accepting would show up in the stored record
            // if the OK stored anything.
            f.theLastDate->click();
            return true;
        };
        {
            // Reads are refused only while the command runs, so the checks below read the real
            // file.
            const testsupport::RefusedReads disk(QStringLiteral("/registry.ini"));
            w->DoUnionDeals();
        }
        QCOMPARE(table().RowsCount(), 2);
        QCOMPARE(testsupport::ToldOpenedOnUnreadSettings(testsupport::Ui().shown,
                                                         QStringLiteral("Объединение одинаковых предметов сделок"), store, 1),
                 QString());
        QCOMPARE(testsupport::ReadTextFile(store).toUtf8(), before);
        QCOMPARE(mxUtils::LoadOrgData(), stored);
    }

    void unionJoinsWithTheChosenRule() {
        StoreOptions(1, 1, 1);
        twoRows();
        table().SetCell(2, 32, "10");
        UnionOptionsForm::TestAnswer = [](UnionOptionsForm& f) {
            f.thePeriodEndDate->click();
            return true;
        };
        w->DoUnionDeals();
        QCOMPARE(table().RowsCount(), 1);
        // Rule 2 sets the joined row's date to 31.12.2024, the end of the year 2024 that
        // StoreOptions put in the record. The rule chosen is also stored.
        QCOMPARE(table().GetCell(1, 58), "31.12.2024");
        QCOMPARE(mxUtils::LoadOrgData().UnionDateAlg, 2);
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown.first().text,
                 QStringLiteral("1 строка объединено с другими строками.\r\nОшибки, препятствующие объединению, "
                                "отсутствуют."));
        QVERIFY(w->fProcessor == nullptr);
    }

    // A write that does not last: the error box, no result box, the document as it was.
    void failedWriteIsReported_data() {
        using writefailure::Failure;
        QTest::addColumn<bool>("joining");
        QTest::addColumn<int>("failure");
        QTest::newRow("union, deletion refused") << true << int(Failure::Deletion);
        QTest::newRow("union, commit refused") << true << int(Failure::CommitAfterDeletion);
        QTest::newRow("sums, commit refused") << false << int(Failure::CommitAfterCellWrites);
    }
    void failedWriteIsReported() {
        QFETCH(bool, joining);
        QFETCH(int, failure);
        // ChkSummByDeal is stored as 0, so the sums run without the backup dialog, as
        // summWithoutBackup shows for a clear box.
        StoreOptions(1, 0, 1);
        twoRows();
        RawTable& t = table();
        // Rows that join as well as sum.
        t.SetCell(2, 32, "10");
        t.SetModified(false);
        const QStringList before = bulkedit::DocumentState(t);
        UnionOptionsForm::TestAnswer = [](UnionOptionsForm&) { return true; };
        SummByDealForm::TestAnswer = [](SummByDealForm&) { return true; };
        {
            // Writes to the rows fail in the chosen way only while the command runs.
            const writefailure::RowsWriteFailure failing{writefailure::Failure(failure)};
            if (joining)
                w->DoUnionDeals();
            else
                w->DoSummByDeal();
        }
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown.first().title, QStringLiteral("Сбой программы"));
        // The error box must name the method that failed, so the two commands can be told apart.
        QVERIFY(testsupport::Ui().shown.first().text.contains(joining ? QStringLiteral("DoUnionDeals")
                                                                       : QStringLiteral("DoSummByDeal")));
        QCOMPARE(bulkedit::DocumentState(t), before);
        // The window title must not end in " *", so the failure left the document unmarked as
        // changed.
        QVERIFY(!w->windowTitle().endsWith(QStringLiteral(" *")));
    }

    void summFormCheckBox_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("opt");
        QTest::addColumn<int>("optKept");
        // Stored 0, 1 and 2 show as clear, ticked and greyed. Each is kept as it was, because the
        // script changes nothing. OptSummByDeal must also keep the value stored with it.
        QTest::newRow("clear") << 0 << int(Qt::Unchecked) << 2 << 2;
        QTest::newRow("ticked") << 1 << int(Qt::Checked) << 1 << 1;
        QTest::newRow("greyed") << 2 << int(Qt::PartiallyChecked) << 1 << 1;
    }
    void summFormCheckBox() {
        QFETCH(int, stored);
        QFETCH(int, state);
        QFETCH(int, opt);
        QFETCH(int, optKept);
        StoreOptions(1, stored, opt);
        OrgData record = mxUtils::LoadOrgData();
        int shown = -1;
        SummByDealForm::TestAnswer = [&](SummByDealForm& f) {
            shown = int(f.theChkSummByDeal->checkState());
            return true;
        };
        QVERIFY(SummByDealForm::Execute(record));
        QCOMPARE(shown, state);
        QCOMPARE(record.ChkSummByDeal, stored);
        const OrgData kept = mxUtils::LoadOrgData();
        QCOMPARE(kept.ChkSummByDeal, stored);
        QCOMPARE(kept.OptSummByDeal, optKept);
    }

    void greyedBoxNeverComesBack() {
        SummByDealForm f;
        OrgData record;
        record.ChkSummByDeal = 2;
        // The record starts greyed. After three clicks the box must be ticked or clear, never
        // greyed again.
        f.DistributeData(record);
        f.theChkSummByDeal->click();
        f.theChkSummByDeal->click();
        f.theChkSummByDeal->click();
        QVERIFY(f.theChkSummByDeal->checkState() != Qt::PartiallyChecked);
    }

    void summWithoutBackup() {
        StoreOptions(1, 1, 1);
        twoRows();
        SummByDealForm::TestAnswer = [](SummByDealForm& f) {
            // With the box cleared there is no file dialog. Rows 1 and 2 sum to 30 in column 32,
            // and the cleared box is stored as 0.
            f.theChkSummByDeal->setChecked(false);
            return true;
        };
        w->DoSummByDeal();
        QVERIFY(testsupport::Ui().fileRequests.isEmpty());
        QCOMPARE(table().GetCell(1, 32), "30");
        QCOMPARE(mxUtils::LoadOrgData().ChkSummByDeal, 0);
    }

    void backupCancelledSumsNothing() {
        StoreOptions(1, 1, 1);
        twoRows();
        SummByDealForm::TestAnswer = [](SummByDealForm&) { return true; };
        // No file answer is queued, so the single backup dialog counts as cancelled. The amount
        // stays 10 and no message appears.
        w->DoSummByDeal();  // the file dialog is not scripted: cancelled
        QCOMPARE(testsupport::Ui().fileRequests.size(), 1);
        QCOMPARE(table().GetCell(1, 32), "10");
        QVERIFY(testsupport::Ui().shown.isEmpty());
    }

    // The file dialog proposes a copy beside the document; the document's own file, under its name
    // or through a link, is refused with a message and the dialog asks again.
    void backupRefusesTheDocumentsOwnFile_data() {
        QTest::addColumn<QString>("own");
        // Three paths to the document's own file: its name, a file link to it, and the same name
        // inside a link to the folder.
        QTest::newRow("its own name") << "original.csv";
        QTest::newRow("through a link") << "link.csv";
        QTest::newRow("through a linked folder") << "folder-link/original.csv";
    }
    void backupRefusesTheDocumentsOwnFile() {
        QFETCH(QString, own);
        StoreOptions(1, 1, 1);
        twoRows();
        QTemporaryDir dir;
        const QString original = dir.filePath("original.csv"), backup = dir.filePath("original_копия.csv");
        // QFile::link takes the target first, then the name of the link it creates.
        QVERIFY(QFile::link(original, dir.filePath("link.csv")));
        QVERIFY(QFile::link(dir.path(), dir.filePath("folder-link")));
        RawTable& t = table();
        QString message;
        QVERIFY(t.SaveToFile(original, message));
        // FileName points at the saved file, so the program treats it as the document being
        // summed.
        t.FileName = original;
        SummByDealForm::TestAnswer = [](SummByDealForm&) { return true; };
        // Answers are used in order. The first names the document itself and is refused; the
        // second is the real backup path.
        testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({dir.filePath(own)}));
        testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({backup}));
        w->DoSummByDeal();
        const auto& asked = testsupport::Ui().fileRequests;
        QCOMPARE(asked.size(), 2);
        // Both dialogs propose the same copy name beside the document, including the one asked
        // again after the refusal.
        QCOMPARE(asked[0].fileName, backup);
        QCOMPARE(asked[1].fileName, backup);
        QCOMPARE(testsupport::Ui().shown.size(), 2);
        QCOMPARE(testsupport::Ui().shown[0].title, QStringLiteral("Сохранить файл"));
        // The refusal quotes the path as chosen, even when it goes through a link.
        QCOMPARE(testsupport::Ui().shown[0].text,
                 QStringLiteral("Резервная копия не может быть сохранена в исходный файл \"") + dir.filePath(own) +
                     QStringLiteral("\". Укажите другое имя файла."));
        // The backup holds the amounts from before the sums, while the document now has the sum 30
        // and keeps its own file name.
        QCOMPARE(CsvColumn(backup, 32), QStringList({"10", "20"}));
        QCOMPARE(t.GetCell(1, 32), "30");
        QCOMPARE(t.FileName, original);
    }

    // The backup's dialog offers the document's own kind first, its files shown, with the copy's
    // name beside the document.
    void backupOffersTheDocumentsKind_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QStringList>("filters");
        // The document's kind comes first, then the other kind, then all files. A .txt document
        // adds *.txt to the CSV filter, and .xlsm adds *.xlsm to the Excel one.
        const QString csv = QStringLiteral("Файл CSV (*.csv)"), excel = QStringLiteral("Документ Excel (*.xls *.xlsx)"),
                      all = QStringLiteral("Все файлы (*)");
        QTest::newRow("CSV") << "original.csv" << QStringList({csv, excel, all});
        QTest::newRow("workbook") << "original.xlsx" << QStringList({excel, csv, all});
        QTest::newRow("CSV under .txt") << "original.txt" << QStringList({"Файл CSV (*.csv *.txt)", excel, all});
        QTest::newRow("macro workbook") << "original.xlsm"
                                        << QStringList({"Документ Excel (*.xls *.xlsx *.xlsm)", csv, all});
    }
    void backupOffersTheDocumentsKind() {
        QFETCH(QString, document);
        QFETCH(QStringList, filters);
        StoreOptions(1, 1, 1);
        twoRows();
        QTemporaryDir dir;
        // Only the name is set; the file need not exist for the dialog's proposal.
        table().FileName = dir.filePath(document);
        SummByDealForm::TestAnswer = [](SummByDealForm&) { return true; };
        w->DoSummByDeal();  // cancelled
        const auto& asked = testsupport::Ui().fileRequests;
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked[0].save);
        QCOMPARE(asked[0].nameFilters, filters);
        QCOMPARE(asked[0].filterIndex, 0);
        // completeBaseName keeps all but the last extension. For example, "original.xlsx" gives
        // "original_копия.xlsx".
        QCOMPARE(asked[0].fileName, dir.filePath(QFileInfo(document).completeBaseName() + "_копия." +
                                                 QFileInfo(document).suffix()));
    }

    // Refused, then cancelled: nothing is summed. The copy's name goes before the last extension.
    void backupCancelledAfterARefusal() {
        StoreOptions(1, 1, 1);
        twoRows();
        QTemporaryDir dir;
        // Two dots in the name: the copy must become "original.2024_копия.csv", so only the last
        // extension moves.
        const QString original = dir.filePath("original.2024.csv");
        RawTable& t = table();
        QString message;
        QVERIFY(t.SaveToFile(original, message));
        t.FileName = original;
        SummByDealForm::TestAnswer = [](SummByDealForm&) { return true; };
        // Only the refused answer is queued. The dialog opens a second time, finds no answer and
        // counts as cancelled, so the amount stays 10 and only the refusal message appears.
        testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({original}));
        w->DoSummByDeal();
        QCOMPARE(testsupport::Ui().fileRequests.size(), 2);
        QCOMPARE(testsupport::Ui().fileRequests[0].fileName, dir.filePath("original.2024_копия.csv"));
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(t.GetCell(1, 32), "10");
    }

    void backupIsACopy() {
        StoreOptions(1, 1, 1);
        twoRows();
        const QString dir = testsupport::SandboxDir() + "/backup";
        QDir().mkpath(dir);
        const QString original = dir + "/original.csv", backup = dir + "/backup.csv";
        RawTable& t = table();
        QString message;
        QVERIFY(t.SaveToFile(original, message));
        t.FileName = original;
        t.SetModified(false);
        SummByDealForm::TestAnswer = [](SummByDealForm&) { return true; };
        testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({backup}));
        w->DoSummByDeal();
        QCOMPARE(t.GetCell(1, 32), "30");
        QCOMPARE(t.FileName, original);
        QVERIFY(t.Modified());
        // The backup holds the table before the sums.
        QCOMPARE(CsvColumn(backup, 32), QStringList({"10", "20"}));
        // A save afterwards goes to the document's own file.
        w->fCareOverwrite = false;
        QVERIFY(w->DoSaveFile());
        QCOMPARE(CsvColumn(original, 32), QStringList({"30", "30"}));
        // Saving the document leaves the backup as it was before the sums.
        QCOMPARE(CsvColumn(backup, 32), QStringList({"10", "20"}));
    }
};

// The class is declared with Q_OBJECT inside this .cpp, so the generated moc file is included
// after this line.
VELMORA_TEST_MAIN(TestUnionCommands)
#include "tst_union_commands.moc"
