// Row and column commands.
#include "data/document/raw_table.h"
#include "data/document/table_batch.h"
#include "data/document/working_damage.h"
#include "data/engine/working_database.h"
#include "mainwindow/column_command_refusal.h"
#include "mainwindow/column_error_marks.h"
#include "mainwindow/selection_info.h"
#include "mainwindow/ui/ask_lines_count_form.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "shared/common_calc.h"
#include "shared/mx_utils.h"
#include "shared/program_error.h"

#include <QCoreApplication>

namespace {

const QString kTableEditorFrmRowCmdsModule = QStringLiteral("TableEditorFrm");
const QString kDeleteCaption = QStringLiteral("Удаление строк");

// A positive count as given; otherwise the user is asked (0 when cancelled).
int AskedLinesCount(int aCount, const QString& aPrompt, QWidget* aParent) {
    return aCount > 0 ? aCount : AskLinesCountForm::Execute(aPrompt, aParent);
}

}  // namespace

// Commands "add_line" (1) and "add_lines" (-1 asks the count): empty rows at the end.
void TableEditorFrm::DoAddLine(int aCount) {
    VM_PROC_BEGIN
    VM_STEP(100);
    DataStorageNeed();
    ResetSelection(true);
    const int n = AskedLinesCount(
        aCount, QStringLiteral("Укажите количество строк, которые необходимо добавить в конец документа:"), this);
    if (n <= 0) return;
    VM_STEP(110);
    fTable->AddNewLines(n);
    if (fTable->RowsCount() > 0) {
        ResetSelection(true);
        SetCurrentRow(fTable->RowsCount());
        EnsureCurrentCellVisible();
    }
    FocusGrid();
    VM_PROC_END(kTableEditorFrmRowCmdsModule, QStringLiteral("DoAddLine"))
}

// Commands "insert_line" (1) and "insert_lines" (-1 asks the count): empty rows before the current one.
void TableEditorFrm::DoInsertLine(int aCount) {
    VM_PROC_BEGIN
    VM_STEP(100);
    DataStorageNeed();
    ResetSelection(true);
    const int n = AskedLinesCount(
        aCount, QStringLiteral("Укажите количество строк, которые необходимо вставить в документ:"), this);
    if (n <= 0) return;
    VM_STEP(110);
    const int b = CurrentRow();
    if (b <= 0 || b > fTable->RowsCount()) {
        DoAddLine(n);
        return;
    }
    fTable->InsertNewLines(b, n);
    SetCurrentRow(b);
    FocusGrid();
    VM_PROC_END(kTableEditorFrmRowCmdsModule, QStringLiteral("DoInsertLine"))
}

// Command "dublicate_line": a copy of the current row goes in before it; the row itself stays current.
void TableEditorFrm::DoDublicateLine() {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (!fTable || CurrentRow() <= 0 || CurrentRow() > fTable->RowsCount()) return;
    ResetSelection(true);
    const int r = CurrentRow();
    RawRow copy;
    if (!fTable->GetRow(r, copy)) return;
    VM_STEP(110);
    {
        // The copy comes whole or no row comes.
        TableWriteBatch batch(*fTable);
        fTable->InsertNewLines(r, 1);
        fTable->SetRow(r, copy);
        batch.Commit();
    }
    RefreshVisibleCells();
    SetCurrentRow(r + 1);
    FocusGrid();
    VM_PROC_END(kTableEditorFrmRowCmdsModule, QStringLiteral("DoDublicateLine"))
}

// Command "append_lines_from_file": rows of another table file added at the end.
void TableEditorFrm::DoAppendLineFromFile(const QString& aPath) {
    VM_PROC_BEGIN
    VM_STEP(100);
    const QString path = aPath.isEmpty() ? AskTableFileName() : aPath;
    if (path.isEmpty()) return;
    repaint();
    DataStorageNeed();
    VM_STEP(110);
    QString message;
    // The document keeps its own file name and stays modified (the appended file is not its file).
    if (!fTable->LoadFromFile(path, message, true)) {
        mZvCommonCalc::ShowWarning(message.isEmpty() ? QStringLiteral("Ошибка чтения файла \"") + path +
                                                           QStringLiteral("\".")
                                                     : message,
                                   QStringLiteral("Открыть файл"));
        return;
    }
    VM_STEP(120);
    ShowDocumentErrorsCount();
    RefreshStatusBarStats();
    fCareOverwrite = true;
    FocusGrid();
    VM_PROC_END(kTableEditorFrmRowCmdsModule, QStringLiteral("DoAppendLineFromFile"))
}

// Command "delete_line": the current row, at once; a selection goes to the selected-rows command.
void TableEditorFrm::DoDeleteLine() {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (SelectionKind() != 0) {
        DoDeleteSelectedLines(false);
        return;
    }
    const int r = CurrentRow();
    if (!fTable || r <= 0 || r > fTable->RowsCount()) return;
    VM_STEP(110);
    fTable->DeleteRows(r, 1, false);
    ShowDocumentErrorsCount();
    if (r <= fTable->RowsCount())
        SetCurrentRow(r);
    else if (fTable->RowsCount() > 0)
        SetCurrentRow(fTable->RowsCount());
    VM_PROC_END(kTableEditorFrmRowCmdsModule, QStringLiteral("DoDeleteLine"))
}

// Command "delete_sel_lines"; the clear command passes true after its own question.
void TableEditorFrm::DoDeleteSelectedLines(bool aNoQuestion) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (DataRowsCount() <= 0) return;
    const std::unique_ptr<TSelectionInfo> sel = MakeSelectionInfo();
    if (!sel) return;
    const int n = sel->GetSelRowsCount();
    if (n <= 0) return;
    VM_STEP(110);
    switch (sel->SelectionType) {
    case TSelectionInfo::kNone:
        DoDeleteLine();
        return;
    case TSelectionInfo::kBlock:
        if (!aNoQuestion &&
            !mZvCommonCalc::AskYesNo(QStringLiteral("Удалить ") +
                                         mxUtils::DeclineNumber(n, QStringLiteral("строку"), QStringLiteral("строки"),
                                                                QStringLiteral("строк")) +
                                         QStringLiteral(" с выделенными ячейками?"),
                                     kDeleteCaption, 0))
            return;
        break;
    case TSelectionInfo::kRows:
        if (!aNoQuestion && n >= 100 &&
            !mZvCommonCalc::AskYesNo(QStringLiteral("Удалить ") +
                                         mxUtils::DeclineNumber(n, QStringLiteral("выделенную строку"),
                                                                QStringLiteral("выделенные строки"),
                                                                QStringLiteral("выделенных строк")) +
                                         QStringLiteral("?"),
                                     kDeleteCaption, 0))
            return;
        break;
    default:
        mZvCommonCalc::ShowWarning(QStringLiteral("Необходимо выделить строки, которые следует удалить."),
                                   kDeleteCaption);
        return;
    }
    VM_STEP(120);
    SelRanges rows, cols;
    if (!sel->GetRangesTo(rows, cols)) return;
    const int f = rows.first().first;
    // The selection goes with the rows: a deletion that did not last keeps both.
    fTable->DeleteRowRanges(rows);
    ResetSelection(true);
    ShowDocumentErrorsCount();
    if (f <= fTable->RowsCount())
        SetCurrentRow(f);
    else if (fTable->RowsCount() > 0)
        SetCurrentRow(fTable->RowsCount());
    VM_PROC_END(kTableEditorFrmRowCmdsModule, QStringLiteral("DoDeleteSelectedLines"))
}

namespace {

// Column commands report their own errors and close the progress display. With short fields they
// change nothing and say why, whatever is selected.
void ShiftColumn(TableEditorFrm& w, bool aInsert) {
    int vmStatement_ = 0;
    try {
        VM_STEP(100);
        if (!columncommands::Allowed(mxUtils::WDB().GetDataBaseUseMemoMode())) {
            mZvCommonCalc::ShowWarning(columncommands::RefusalText(), columncommands::RefusalTitle(aInsert));
            return;
        }
        VM_STEP(105);
        const int c = w.GetSelectedColumn();
        if (c <= 0) return;
        // The window repaints before the long pass.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        VM_STEP(110);
        {
            // The cells and their error marks move together or not at all.
            TableWriteBatch batch(*w.fTable);
            if (aInsert) {
                w.fTable->InsertColumn(c);
                ColumnErrorMarks::ShiftForInsert(*w.fTable, c);
            } else {
                w.fTable->DeleteColumn(c);
                ColumnErrorMarks::ShiftForDelete(*w.fTable, c);
            }
            batch.Commit();
        }
        w.ShowDocumentErrorsCount();
        w.RefreshVisibleCells();
        w.RefreshErrorsText(true);
    } catch (...) {
        mWorkingDamage::Report(w.Table(), kTableEditorFrmRowCmdsModule,
                               aInsert ? QStringLiteral("DoInsertColumn") : QStringLiteral("DoDeleteColumn"),
                               vmStatement_);
        w.OnProgressStop();
    }
}

}  // namespace

// Command "insert_col": an empty column before the selected one; the last column's values go.
void TableEditorFrm::DoInsertColumn() { ShiftColumn(*this, true); }

// Command "delete_col".
void TableEditorFrm::DoDeleteColumn() { ShiftColumn(*this, false); }

// The first whole column selected, or 0.
int TableEditorFrm::GetSelectedColumn() const {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (DataRowsCount() <= 0 || SelectionKind() != 3) return 0;
    const std::unique_ptr<TSelectionInfo> sel = MakeSelectionInfo();
    return sel ? sel->LeftmostCell() : 0;
    VM_PROC_END(kTableEditorFrmRowCmdsModule, QStringLiteral("GetSelectedColumn"))
}
