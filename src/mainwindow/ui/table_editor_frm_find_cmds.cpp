// Finding text and moving between rows with errors.
#include "data/document/raw_table.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "data/document/working_damage.h"
#include "shared/common_calc.h"
#include "shared/program_error.h"
#include "shared/ui_service.h"

#include <QComboBox>

namespace {
const QString kTableEditorFrmFindCmdsModule = QStringLiteral("TableEditorFrm");
}

// Command "err_first".
void TableEditorFrm::DoErrMoveFirst() { ErrMove(1); }
// Command "err_prev".
void TableEditorFrm::DoErrMovePrev() { ErrMove(2); }
// Command "err_next".
void TableEditorFrm::DoErrMoveNext() { ErrMove(3); }

// aDir 1: first row with errors; 2: the nearest above the current row; 3: the nearest below.
void TableEditorFrm::ErrMove(int aDir) {
    VM_PROC_BEGIN
    VM_STEP(100);
    DataStorageNeed();
    QString message;
    const int r = fTable->FindErrorRow(aDir, CurrentRow(), message);
    VM_STEP(110);
    if (r > 0) {
        SetCurrentRow(r);
        CentrumEnsureVisible(r);
    } else if (!message.isEmpty()) {
        mZvCommonCalc::ShowInformation(message, QStringLiteral("Переход на ошибочную строку"));
    }
    VM_PROC_END(kTableEditorFrmFindCmdsModule, QStringLiteral("ErrMove"))
}

// Commands "find_next" (+1) and "find_prev" (-1) with the find box's text, as typed.
void TableEditorFrm::DoFind(int aDirection) {
    if (DataRowsCount() <= 0) return;
    UiService& ui = UiService::instance();
    const bool wasBusy = ui.busyCursor();
    int vmStatement_ = 0;
    try {
        VM_STEP(100);
        ui.setBusyCursor(true);
        OnProgressStart(QStringLiteral("Поиск..."));
        int r = CurrentRow(), c = CurrentCol();
        const int start = r;
        const QString t = FindBox() ? FindBox()->currentText() : fLastFindText;
        fLastFindText = t;
        VM_STEP(110);
        const bool found = fTable->Find(t, aDirection, r, c);
        VM_STEP(120);
        // The history holds each text once, compared exactly; the latest is last.
        fFindHistory.removeOne(t);
        fFindHistory.append(t);
        OnProgressStop();
        ui.setBusyCursor(wasBusy);
        VM_STEP(130);
        if (found) {
            if (r != start) CentrumEnsureVisible(r);
            SetCurrentCol(c);
            return;
        }
        mZvCommonCalc::ShowInformation(QStringLiteral("Контекст \"") + t + QStringLiteral("\" не найден."),
                                       QStringLiteral("Поиск"));
        FocusGrid();
    } catch (...) {
        mWorkingDamage::Report(fTable.get(), kTableEditorFrmFindCmdsModule, QStringLiteral("DoFind"),
                               vmStatement_);
        OnProgressStop();
        ui.setBusyCursor(wasBusy);
    }
}

bool TableEditorFrm::IsData() const { return fTable && fTable->RowsCount() > 0; }

// The find box offers the search history and shows the last search text when it gets the focus. Before
// the first search there is nothing to offer, and what the user typed stays.
void TableEditorFrm::OnFindBoxFocus() {
    QComboBox* box = FindBox();
    if (!box || fFindHistory.isEmpty()) return;
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(fFindHistory);
    box->setCurrentIndex(-1);
    box->setEditText(fLastFindText);
}
