// The row editor's dictionary boxes (the classifier picker and the normalising) and its four
// "Выбрать" buttons, which fill a group of controls from a record of the reference books.
#include "entry/ui/row_editor_frm.h"
#include "entry/ui/row_editor_registration.h"

#include "data/dicts/ui/dict_select_form.h"
#include "entry/coded_cells.h"
#include "refbooks/code_box.h"
#include "refbooks/refbook_launchers.h"
#include "refbooks/ui/qx_label_box.h"
#include "refbooks/ui/qx_label_box_and_button.h"
#include "shared/program_error.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// The module name that every VM_PROC_REPORT in this file passes along with its routine's name.
const QString kRowEditorFrmPicksModule = QStringLiteral("RowEditorFrm");

}  // namespace

// The box shows a code its classifier holds as "code – name"; one it lacks stays as typed, red.
void RowEditorFrm::QxLabelBoxAndButton__Normalize(int aKind, QxLabelBoxAndButton* aBox, const QString& aCode) {
    VM_PROC_BEGIN
    const codebox::Shown shown = codebox::Normalize(aKind, aBox->Text(), aCode);
    // Normalize's result replaces the box's text, and its correctly flag decides whether the box
    // is shown as valid or red.
    aBox->SetText(shown.text);
    aBox->SetCorrectly(shown.correctly);
    // A long name shows from its code on, not scrolled to its end.
    QLineEdit* box = aBox->QxLabelBox1->TextBox;
    // The caret is moved only when the box lacks focus, so a box the user is typing in keeps its
    // caret where it was.
    if (!box->hasFocus()) box->setCursorPosition(0);
    VM_PROC_REPORT(kRowEditorFrmPicksModule, QStringLiteral("QxLabelBoxAndButton__Normalize"))
}

void RowEditorFrm::theQxLabelBoxAndButton__Click(int aKind, QxLabelBoxAndButton* aBox) {
    VM_PROC_BEGIN
    const QString code = DictSelectForm::Execute(aKind, this);
    // An empty code leaves the box as it was and not marked chosen.
    if (code.isEmpty()) return;
    // Marked before normalising, so the box counts as touched even when the picked code is the one
    // it opened with.
    MarkChosen(aBox);
    // The picked code is passed as aCode, beside the box's current text.
    QxLabelBoxAndButton__Normalize(aKind, aBox, code);
    VM_PROC_REPORT(kRowEditorFrmPicksModule, QStringLiteral("theQxLabelBoxAndButton__Click"))
}

// Each of the four pick handlers fills controls only when its launcher returns a record; no record
// leaves every control untouched.
void RowEditorFrm::theSelectObj_Click() {
    VM_PROC_BEGIN
    if (const std::optional<PickArray> pick = mxDictsHeap::DoFormDHObjs(true))
        FillFromPick(*pick, roweditor::SubjectPickTargets());
    VM_PROC_REPORT(kRowEditorFrmPicksModule, QStringLiteral("theSelectObj_Click"))
}

void RowEditorFrm::theSelect070100_Click() {
    VM_PROC_BEGIN
    if (const std::optional<PickArray> pick = mxDictsHeap::DoFormDH070100(true))
        FillFromPick(*pick, roweditor::TerritorialPickTargets());
    VM_PROC_REPORT(kRowEditorFrmPicksModule, QStringLiteral("theSelect070100_Click"))
}

// Lp and Np open the same parts launcher, told apart by the string, and each fills its own target
// columns.
void RowEditorFrm::theSelectLp_Click() {
    VM_PROC_BEGIN
    if (const std::optional<PickArray> pick = mxDictsHeap::DoFormDHParts(QStringLiteral("Lp"), true))
        FillFromPick(*pick, roweditor::OrganisationPickTargets());
    VM_PROC_REPORT(kRowEditorFrmPicksModule, QStringLiteral("theSelectLp_Click"))
}

void RowEditorFrm::theSelectNp_Click() {
    VM_PROC_BEGIN
    if (const std::optional<PickArray> pick = mxDictsHeap::DoFormDHParts(QStringLiteral("Np"), true))
        FillFromPick(*pick, roweditor::PersonPickTargets());
    VM_PROC_REPORT(kRowEditorFrmPicksModule, QStringLiteral("theSelectNp_Click"))
}

// The whole group is overwritten, empty elements included; the columns' tags stay as they are.
void RowEditorFrm::FillFromPick(const PickArray& aPick, const QList<roweditor::PickTarget>& aTargets) {
    // Targets apply in list order, so if two name one column, the later element wins.
    for (const roweditor::PickTarget& t : aTargets) ShortSetValue(aPick, t.element, t.column);
}

void RowEditorFrm::ShortSetValue(const PickArray& aPick, int aElement, int aColumn) {
    // Columns count from 1 and fControls from 0, so column 1 is fControls[0].
    Bound& b = fControls[size_t(aColumn - 1)];
    const QString value = aPick.value(aElement);
    // Set before the kind is checked, so every targeted control counts as touched, whatever its
    // value.
    b.chosen = true;
    switch (b.binding->kind) {
    case roweditor::ControlKind::Text: {
        VM_PROC_BEGIN
        if (b.multi) b.multi->setPlainText(value);
        else b.line->setText(value);
        VM_PROC_REPORT(kRowEditorFrmPicksModule, QStringLiteral("ShortSetValueToTextBox"))
        break;
    }
    case roweditor::ControlKind::List: {
        VM_PROC_BEGIN
        if (b.list->count() > 0) b.list->setCurrentIndex(roweditor::EntryOfCell(aColumn, b.binding->list, value));
        VM_PROC_REPORT(kRowEditorFrmPicksModule, QStringLiteral("ShortSetValueToComboBox"))
        break;
    }
    case roweditor::ControlKind::Dictionary: {
        VM_PROC_BEGIN
        b.dict->SetText(value);
        // Called without aCode, so Normalize works from the box's text, which now holds the picked
        // value.
        QxLabelBoxAndButton__Normalize(b.binding->dictKind, b.dict);
        VM_PROC_REPORT(kRowEditorFrmPicksModule, QStringLiteral("ShortSetValueToQxLabelBoxAndButton"))
        break;
    }
    }
}

void RegisterRowEditorForm() {
    // Each call makes a new editor whose parent is the window active when the factory runs, not
    // when it was registered.
    FormRegistry::Instance().rowEditor = [] { return std::make_unique<RowEditorFrm>(QApplication::activeWindow()); };
}
