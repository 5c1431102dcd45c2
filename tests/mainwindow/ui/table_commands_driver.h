#pragma once
// The main window's table commands as the working-data tests run them: a table of four rows with two
// error marks, what each command needs before it runs (options, answers, the selection, the
// clipboard), and the command itself, by its action name.
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/document/table_batch.h"
#include "data/taxpayer/org_data.h"
#include "export/ui/export_frm.h"
#include "mainwindow/errors/ui/errors_list.h"
#include "mainwindow/grid/grid_selection.h"
#include "mainwindow/grid/ui/table_grid.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "processing/program_options.h"
#include "processing/ui/checking_err_frm.h"
#include "processing/ui/col_oper_item.h"
#include "processing/ui/col_oper_list.h"
#include "processing/ui/date_value_box.h"
#include "processing/ui/group_sr_from.h"
#include "processing/ui/round_sum_frm.h"
#include "processing/ui/summ_by_deal_form.h"
#include "processing/ui/union_options_form.h"
#include "shared/common_helper.h"
#include "shared/settings_keys.h"
#include "sample_taxpayer.h"
#include "test_sandbox.h"
#include "when_open.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace tablecommands {

// A cell text that takes pages of its own.
inline QString Long(const QString& aText) { return aText.repeated(20000); }

inline void SetOption(const QString& aName, int aValue) {
    CommonHelper::instance().WriteSettingValue(SettingsKeys::Product(), aName, Value(int32_t(aValue)));
}

// Four rows: 1 and 2 join and sum (deal 1) and have a long name, 3 and 4 form deal 2 and differ in
// columns 3 and 33; errors on rows 1 and 3. The table counts as saved.
inline void FillTable(TableEditorFrm& w) {
    RawTable& t = *w.Table();
    TableBatch batch(t);
    t.AddNewLines(4);
    for (int r = 1; r <= 4; ++r) {
        t.SetCell(r, 1, r <= 2 ? QStringLiteral("1") : QStringLiteral("2"));
        t.SetCell(r, 32, QStringLiteral("10"));
        t.SetCell(r, 39, QStringLiteral("12.34.56"));
        t.SetCell(r, 55, QStringLiteral("1"));
        t.SetCell(r, 57, QStringLiteral("5"));
        t.SetCell(r, 58, QStringLiteral("01.02.2024"));
        t.SetCell(r, 59, QStringLiteral("1"));
        t.SetCell(r, 60, QStringLiteral("643"));
    }
    t.SetCell(3, 3, QStringLiteral("1"));
    for (int r = 1; r <= 2; ++r) t.SetCell(r, 37, Long(QStringLiteral("Н")));
    t.SetCell(3, 33, QStringLiteral("7,6"));
    t.errStorage()->AddCellError(t.RowNumToRowID(1), 5, QStringLiteral("Ошибка в колонке."));
    t.errStorage()->AddRowError(t.RowNumToRowID(3), QStringLiteral("Ошибка в строке."));
    batch.Commit();
    t.SetModified(false);
    w.RefreshVisibleCells();
    w.ShowDocumentErrorsCount();
}

// What the grid shows: its rows and their texts, the current cell and the selected cells.
inline QStringList ViewState(TableEditorFrm& w) {
    QStringList state;
    const QAbstractItemModel* model = w.Grid()->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c) cells << model->index(r, c).data().toString();
        state << cells.join(QLatin1Char('|'));
    }
    state << QStringLiteral("current: %1, %2").arg(w.CurrentRow()).arg(w.CurrentCol());
    RawTable& t = *w.Table();
    QString selected;
    for (int r = 1; r <= t.RowsCount() + 1; ++r)
        for (int c = 1; c <= t.ColsCount(); ++c)
            if (w.Grid()->Selection().IsCellSelected(r, c)) selected += QStringLiteral(" %1:%2").arg(r).arg(c);
    state << QStringLiteral("selection %1:").arg(w.SelectionKind()) + selected;
    return state;
}

// The settings the command aAction runs with: the taxpayer, the options, the dialogs' answers.
inline void PrepareSettings(const QString& aAction) {
    OrgData record = SampleTaxpayer(2024, QStringLiteral("46.90"));
    record.UnionDateAlg = 1;
    record.ChkSummByDeal = 0;
    QVERIFY(mxUtils::SaveOrgData(record));
    UnionOptionsForm::TestAnswer = [](UnionOptionsForm&) { return true; };
    SummByDealForm::TestAnswer = [](SummByDealForm&) { return true; };
    RoundSumFrm::TestAnswer = [] { return true; };
    SetOption(QStringLiteral("RoundSum301"), 1);
    if (aAction == QLatin1String("round")) SetOption(programOptions::kAutoRoundSum, 1);
    if (aAction == QLatin1String("copy")) SetOption(programOptions::kAutoEdit1A, 1);
    if (aAction == QLatin1String("copy") || aAction == QLatin1String("recheck"))
        SetOption(programOptions::kAutoReCheckRow, 1);
}

// Where the command aAction starts in the window: the current cell, the selection, the clipboard.
inline void PrepareView(TableEditorFrm& w, const QString& aAction) {
    GridSelection& selection = w.Grid()->Selection();
    w.Grid()->setFocus();
    w.SetCurrentRow(aAction == QLatin1String("cb_paste") ? 4 : 1);
    w.SetCurrentCol(aAction == QLatin1String("cb_paste") ? 60 : 1);
    if (aAction == QLatin1String("clear_selected")) selection.SetSelectedBlock(1, 59, 2, 60);
    if (aAction == QLatin1String("delete_sel_lines")) selection.SetRowSelectionRange(1, 2, true);
    if (aAction == QLatin1String("insert_col") || aAction == QLatin1String("delete_col"))
        selection.SetColSelectionRange(5, 5, true);
    // Two rows of two long cells from row 4 on: the paste adds a row.
    QGuiApplication::clipboard()->setText(Long(QStringLiteral("a")) + QStringLiteral("\t") + Long(QStringLiteral("b")) +
                                          QStringLiteral("\r\n") + Long(QStringLiteral("c")) + QStringLiteral("\t") +
                                          Long(QStringLiteral("d")) + QStringLiteral("\r\n"));
}

// Everything the command aAction needs before it runs.
inline void Prepare(TableEditorFrm& w, const QString& aAction) {
    PrepareSettings(aAction);
    PrepareView(w, aAction);
}

inline void ForgetAnswers() {
    UnionOptionsForm::TestAnswer = nullptr;
    SummByDealForm::TestAnswer = nullptr;
    RoundSumFrm::TestAnswer = nullptr;
}

// A table file of aBytes in the sandbox, offered by the next file dialog.
inline void OfferFile(const QString& aName, const QByteArray& aBytes) {
    const QString path = testsupport::SandboxDir() + QLatin1Char('/') + aName;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(aBytes);
    file.close();
    testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({path}));
}

// Runs the command aAction as the user starts it (an edit's follow-ups by the edit of their cell).
inline void Run(TableEditorFrm& w, const QString& aAction) {
    if (aAction == QLatin1String("round")) {
        emit w.Grid()->CellEdited(3, 33);
    } else if (aAction == QLatin1String("copy")) {
        emit w.Grid()->CellEdited(3, 3);
    } else if (aAction == QLatin1String("recheck")) {
        emit w.Grid()->CellEdited(1, 5);
    } else if (aAction == QLatin1String("cell")) {
        QAbstractItemModel* model = w.Grid()->model();
        model->setData(model->index(0, 3), QStringLiteral("2"), Qt::EditRole);
    } else if (aAction == QLatin1String("workbook")) {
        w.theErrors->findChild<QPushButton*>(QStringLiteral("theErrorsToExcel"))->click();
    } else {
        std::optional<testsupport::WindowDriver> dialog;
        if (aAction == QLatin1String("group_sr")) {
            // Column 12 takes "1" in the rows dated after 01.01.2021.
            dialog.emplace(testsupport::WhenOpen<GroupSRFrom>([](GroupSRFrom& f) {
                ColOperItem* cond = f.theConds->Item(0);
                cond->SetColumn(58);
                cond->SetCondition(7);
                cond->findChild<DateValueBox*>(QStringLiteral("theDateValue"))
                    ->Editor()
                    ->setText(QStringLiteral("01.01.2021"));
                ColOperItem* oper = f.theOpers->Item(0);
                oper->SetColumn(12);
                oper->findChild<QLineEdit*>(QStringLiteral("theValue"))->setText(QStringLiteral("1"));
                f.findChild<QPushButton*>(QStringLiteral("theOK"))->click();
            }));
        } else if (aAction == QLatin1String("export_xml")) {
            const QString folder = testsupport::SandboxDir() + QStringLiteral("/export");
            QDir().mkpath(folder);
            dialog.emplace(testsupport::WhenOpen<ExportFrm>([folder](ExportFrm& f) {
                f.findChild<QLineEdit*>(QStringLiteral("theOutFolder"))->setText(folder);
                f.findChild<QCheckBox*>(QStringLiteral("theCheckBeforeExport"))->setChecked(false);
                f.findChild<QCheckBox*>(QStringLiteral("theCheckXsd"))->setChecked(false);
                f.findChild<QPushButton*>(QStringLiteral("theOK"))->click();
            }));
        } else if (aAction == QLatin1String("truncate_okpd2")) {
            testsupport::Ui().pushAnswer(MsgAnswer::Yes);
        } else if (aAction == QLatin1String("file_open")) {
            // A table file that replaces the rows.
            OfferFile(QStringLiteral("open.csv"), "7;8;9\r\n");
            testsupport::Ui().pushAnswer(MsgAnswer::Yes);
        } else if (aAction == QLatin1String("append_lines_from_file")) {
            OfferFile(QStringLiteral("more.csv"), "7;8;9\r\n10;11;12\r\n");
        } else if (aAction == QLatin1String("load_from_xml")) {
            testsupport::Ui().pushFileAnswer(
                testsupport::ChosenFiles({QStringLiteral(VELMORA_SOURCE_DIR "/tests/data/data/xml_full.xml")}));
        }
        // The check's result box is closed whenever it opens (a check that fails opens none).
        const testsupport::ClosesWhenOpen<CheckingErrFrm> results;
        w.HandleActionCommand(aAction);
    }
}

}  // namespace tablecommands
