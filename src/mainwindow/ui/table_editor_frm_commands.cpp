// The main window's tools (menus, toolbar, cell popup), the command dispatcher, the enabling of
// the tools and the keys the window handles before its controls.
#include "data/document/working_damage.h"
#include "mainwindow/clipboard_processor.h"
#include "mainwindow/command_enabling.h"
#include "mainwindow/command_table.h"
#include "mainwindow/grid/ui/table_grid.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "mainwindow/ui/tool_icons.h"
#include "shared/common_helper.h"
#include "shared/program_error.h"
#include "shared/settings_keys.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <functional>

namespace {

const QString kTableEditorFrmCommandsModule = QStringLiteral("TableEditorFrm");

using commandtable::Cmd;
using commandtable::Key;
using Procedure = std::function<void(TableEditorFrm*)>;

// The procedure a command runs; none for the recent files (read from the settings by the dispatcher)
// and for the tools without a command.
Procedure ProcedureOf(Cmd aCmd) {
    switch (aCmd) {
    case Cmd::FileOpen: return [](TableEditorFrm* w) { w->DoOpenFileEx(QString()); };
    case Cmd::FileSave: return [](TableEditorFrm* w) { w->DoSaveFile(); };
    case Cmd::FileSaveAs: return [](TableEditorFrm* w) { w->DoSaveFileAs(); };
    case Cmd::FileClose: return [](TableEditorFrm* w) { w->DoCloseApp(); };
    case Cmd::PrintDoc: return [](TableEditorFrm* w) { w->DoPrintDoc(); };
    case Cmd::PrintPages: return [](TableEditorFrm* w) { w->DoPrintPages(); };
    case Cmd::PrintXml: return [](TableEditorFrm* w) { w->DoPrintXml(); };
    case Cmd::OpenXmlForEdit: return [](TableEditorFrm* w) { w->DoOpenXmlForEdit(); };
    case Cmd::LoadFromXml: return [](TableEditorFrm* w) { w->DoLoadFromXML(QString()); };
    case Cmd::AddLine: return [](TableEditorFrm* w) { w->DoAddLine(1); };
    case Cmd::AddLines: return [](TableEditorFrm* w) { w->DoAddLine(-1); };
    case Cmd::AddMaster0: return [](TableEditorFrm* w) { w->DoMasterInputData(); };
    case Cmd::InsertLine: return [](TableEditorFrm* w) { w->DoInsertLine(1); };
    case Cmd::InsertLines: return [](TableEditorFrm* w) { w->DoInsertLine(-1); };
    case Cmd::DublicateLine: return [](TableEditorFrm* w) { w->DoDublicateLine(); };
    case Cmd::AppendLinesFromFile: return [](TableEditorFrm* w) { w->DoAppendLineFromFile(QString()); };
    case Cmd::DeleteLine: return [](TableEditorFrm* w) { w->DoDeleteLine(); };
    case Cmd::ClearSelected: return [](TableEditorFrm* w) { w->DoClearSelectedCells(); };
    case Cmd::DeleteSelLines: return [](TableEditorFrm* w) { w->DoDeleteSelectedLines(false); };
    case Cmd::InsertCol: return [](TableEditorFrm* w) { w->DoInsertColumn(); };
    case Cmd::DeleteCol: return [](TableEditorFrm* w) { w->DoDeleteColumn(); };
    case Cmd::ErrFirst: return [](TableEditorFrm* w) { w->DoErrMoveFirst(); };
    case Cmd::ErrPrev: return [](TableEditorFrm* w) { w->DoErrMovePrev(); };
    case Cmd::ErrNext: return [](TableEditorFrm* w) { w->DoErrMoveNext(); };
    case Cmd::FindNext: return [](TableEditorFrm* w) { w->DoFind(1); };
    case Cmd::FindPrev: return [](TableEditorFrm* w) { w->DoFind(-1); };
    case Cmd::EditLine: return [](TableEditorFrm* w) { w->DoEditLine(); };
    case Cmd::CbCopy: return [](TableEditorFrm* w) { w->DoCopyToClipboard(); };
    case Cmd::CbPaste: return [](TableEditorFrm* w) { w->DoPasteFromClipboard(); };
    case Cmd::GroupSr: return [](TableEditorFrm* w) { w->DoGroupSR(); };
    case Cmd::OrgProps: return [](TableEditorFrm* w) { w->DoOrgProps(false); };
    case Cmd::RoundSumAll: return [](TableEditorFrm* w) { w->DoRoundSumAll(); };
    case Cmd::Options: return [](TableEditorFrm* w) { w->DoOptions(); };
    case Cmd::DhObjs: return [](TableEditorFrm* w) { w->DoFormDHObjs(); };
    case Cmd::DhPartsLp: return [](TableEditorFrm* w) { w->DoFormDHParts(QStringLiteral("Lp")); };
    case Cmd::DhPartsNp: return [](TableEditorFrm* w) { w->DoFormDHParts(QStringLiteral("Np")); };
    case Cmd::Dh070100: return [](TableEditorFrm* w) { w->DoFormDH070100(); };
    case Cmd::OpenExportFolder: return [](TableEditorFrm* w) { w->DoOpenExportFolder(); };
    case Cmd::CheckData: return [](TableEditorFrm* w) { w->DoCheckData(); };
    case Cmd::ExportXml: return [](TableEditorFrm* w) { w->DoExportToXml(); };
    case Cmd::UnionDeals: return [](TableEditorFrm* w) { w->DoUnionDeals(); };
    case Cmd::SummByDeal: return [](TableEditorFrm* w) { w->DoSummByDeal(); };
    case Cmd::TruncateOkpd2: return [](TableEditorFrm* w) { w->DoTruncateOKPD2(); };
    case Cmd::CheckXmlFile: return [](TableEditorFrm* w) { w->DoCheckXmlFile(); };
    case Cmd::SplitScreen:
        return [](TableEditorFrm* w) {
            if (!w->fSplitToolLock) w->SetSplitting(-1);
        };
    case Cmd::ViewExplorer: return [](TableEditorFrm* w) { w->DoViewExplorer(); };
    case Cmd::About: return [](TableEditorFrm* w) { w->DoAbout(); };
    case Cmd::DebugTestImpulse: return [](TableEditorFrm* w) { w->DoTestImpulse(); };
    case Cmd::OpenHistoryFile:
    case Cmd::FindTrick:
    case Cmd::Find:
    case Cmd::Count: break;
    }
    return nullptr;
}

// The dispatcher's map: every key of the command table with its procedure.
const QHash<QString, Procedure>& Procedures() {
    static const QHash<QString, Procedure> map = [] {
        QHash<QString, Procedure> m;
        for (const commandtable::CommandDef& def : commandtable::Commands())
            if (Procedure p = ProcedureOf(def.cmd)) m.insert(QString::fromLatin1(def.key), p);
        return m;
    }();
    return map;
}

}  // namespace

QStringList TableEditorFrm::DispatchedKeys() {
    QStringList keys = Procedures().keys();
    keys.sort();
    return keys;
}

// ---- tools ----

void TableEditorFrm::CreateTools() {
    for (const auto* table : {&commandtable::Commands(), &commandtable::ExtraTools()}) {
        for (const commandtable::CommandDef& def : *table) {
            const QString key = QString::fromLatin1(def.key);
            if (def.kind == commandtable::ToolKind::ComboBox) continue;
            auto* action = new QAction(commandtable::Caption(def), this);
            action->setObjectName(key);
            if (*def.shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(def.shortcut)));
            action->setCheckable(def.kind == commandtable::ToolKind::StateButton);
            action->setIcon(ToolIcon(def.cmd));
            connect(action, &QAction::triggered, this, [this, key] {
                VM_PROC_BEGIN
                HandleActionCommand(key);
                VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmCommandsModule,
                                     QStringLiteral("theToolBars_ToolClick"))
            });
            addAction(action);  // shortcuts work wherever the action shows
            fTools.insert(key, action);
        }
    }
    fTools.value(Key(Cmd::FindTrick))->setToolTip(QStringLiteral("Поиск по контексту (Ctrl+F)"));

    // The find box: an editable combo box labelled "Поиск:".
    auto* findHolder = new QWidget(this);
    auto* findLayout = new QHBoxLayout(findHolder);
    findLayout->setContentsMargins(4, 0, 4, 0);
    findLayout->setSpacing(4);
    auto* findLabel = new QLabel(QStringLiteral("Поиск:"), findHolder);
    fFindBox = new QComboBox(findHolder);
    fFindBox->setObjectName(Key(Cmd::Find));
    fFindBox->setEditable(true);
    fFindBox->setInsertPolicy(QComboBox::NoInsert);
    fFindBox->setMinimumContentsLength(18);
    fFindBox->setToolTip(QStringLiteral("Поиск по контексту"));
    findLabel->setBuddy(fFindBox);
    findLayout->addWidget(findLabel);
    findLayout->addWidget(fFindBox);
    auto* findAction = new QWidgetAction(this);
    findAction->setObjectName(Key(Cmd::Find));
    findAction->setText(QStringLiteral("Поиск:"));
    findAction->setToolTip(QStringLiteral("Поиск по контексту"));
    findAction->setDefaultWidget(findHolder);
    fTools.insert(Key(Cmd::Find), findAction);
    fFindBox->installEventFilter(this);
    fFindBox->lineEdit()->installEventFilter(this);
    connect(fFindBox, &QComboBox::editTextChanged, this, [this] {
        // theToolBars_ToolChange: the step tools follow the text.
        const bool on = commandenabling::FindStepEnabled(DataRowsCount(), fFindBox->currentText().isEmpty());
        SetToolEnabled(fTools.value(Key(Cmd::FindNext)), on);
        SetToolEnabled(fTools.value(Key(Cmd::FindPrev)), on);
    });

    // The cell popup, filled each time before it shows.
    fPopup = new QMenu(this);
    fPopup->setObjectName(QLatin1String(commandtable::kPopup));
    auto* popupAction = new QAction(QLatin1String(commandtable::kPopup), this);
    popupAction->setObjectName(QLatin1String(commandtable::kPopup));
    popupAction->setMenu(fPopup);
    fTools.insert(QLatin1String(commandtable::kPopup), popupAction);

    // Keys the window sees before its controls.
    qApp->installEventFilter(this);
}

void TableEditorFrm::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("theMenu"));
    for (const commandtable::MenuDef& def : commandtable::MenuBar()) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(def.caption));
        menu->setObjectName(QString::fromLatin1(def.id));
        menu->menuAction()->setObjectName(QString::fromLatin1(def.id));
        for (const QString& item : def.items) {
            if (item == QLatin1String(commandtable::kSeparator)) menu->addSeparator();
            else menu->addAction(fTools.value(item));
        }
        fMenus.insert(QString::fromLatin1(def.id), menu);
    }
}

void TableEditorFrm::BuildToolBar() {
    fToolBar = addToolBar(QStringLiteral("theToolBar"));
    fToolBar->setObjectName(QStringLiteral("theToolBar"));
    fToolBar->setMovable(false);
    fToolBar->setIconSize(QSize(20, 20));
    for (const QString& item : commandtable::ToolBarItems()) {
        if (item == QLatin1String(commandtable::kSeparator)) fToolBar->addSeparator();
        else fToolBar->addAction(fTools.value(item));
    }
}

void TableEditorFrm::LinkToMenus() {
    VM_PROC_BEGIN
    fCachedTools.clear();
    for (const QString& key : commandtable::CachedToolKeys()) {
        QAction* tool = fTools.value(key);
        if (!tool)
            mErrorHandling::Raise(5, QStringLiteral("TableEditorFrm"),
                                  QStringLiteral("Не найден инструмент \"%1\".").arg(key));
        fCachedTools.insert(key, tool);
    }
    VM_PROC_END(kTableEditorFrmCommandsModule, QStringLiteral("LinkToMenus"))
}

void TableEditorFrm::SetToolEnabled(QAction* aTool, bool aEnabled) {
    if (aTool && aTool->isEnabled() != aEnabled) aTool->setEnabled(aEnabled);
}

void TableEditorFrm::SetFindTrickPicture(bool aFindEnabled) {
    if (QAction* trick = fTools.value(Key(Cmd::FindTrick))) trick->setIcon(ToolIcon(Cmd::FindTrick, !aFindEnabled));
}

// ---- dispatcher ----

void TableEditorFrm::HandleActionCommand(const QString& aKey) { Dispatch(aKey, true); }

void TableEditorFrm::Dispatch(const QString& aKey, bool aFocusGrid) {
    if (fBusy) {
        KeepStateToolMark(aKey);
        return;
    }
    fBusy = true;
    bool run = true;
    try {
        // An edit in the grid is done, follow-ups and all, before the command acts on the rows; an
        // edit the document refused keeps its editor open, and nothing else runs meanwhile.
        if (fGrid) {
            fGrid->FinishEdits();
            run = !fGrid->CellEditorOpen();
        }
        if (run) RunCommand(aKey);
    } catch (...) {
        fBusy = false;
        mWorkingDamage::Report(fTable.get(), kTableEditorFrmCommandsModule,
                               QStringLiteral("HandleActionCommand"), 0);
        ReadUnreadData();
        return;
    }
    fBusy = false;
    // A command the disk refused may have left rows or marks unread: what can be read now is shown.
    ReadUnreadData();
    if (!run) KeepStateToolMark(aKey);
    else if (aFocusGrid && isVisible()) FocusGrid();
}

// A state button has changed its mark already; a dropped click must not leave it wrong.
void TableEditorFrm::KeepStateToolMark(const QString& aKey) {
    if (aKey != Key(Cmd::SplitScreen)) return;
    fSplitToolLock = true;
    fTools.value(aKey)->setChecked(fSplitting == 1);
    fSplitToolLock = false;
}

void TableEditorFrm::RunCommand(const QString& aKey) {
    if (fCommandProbe && !fCommandProbe(aKey)) return;
    // What fails for want of room or rights is told under the command's name.
    const mErrorHandling::OperationScope operation(commandtable::OperationName(aKey));
    const auto& procedures = Procedures();
    const auto it = procedures.constFind(aKey);
    if (it != procedures.constEnd()) {
        (*it)(this);
        return;
    }
    if (aKey.left(12) == QLatin1String(commandtable::kHistoryPrefix)) {
        const QString path = CommonHelper::instance().ReadSettingString(SettingsKeys::Product(), aKey, QString());
        DoOpenFileEx(path);
    }
    // Any other key (the find button's) only gives the focus back to the grid.
}

void TableEditorFrm::FocusGrid() {
    if (theTable) theTable->setFocus();
}

// ---- enabling ----

void TableEditorFrm::RecalcMenus() {
    VM_PROC_BEGIN
    commandenabling::State state;
    state.rowsCount = DataRowsCount();
    state.selectionKind = SelectionKind();
    state.selectedRows = SelectedRowsCount();
    state.selectedColumns = SelectedColsCount();
    state.findTextEmpty = fFindBox->currentText().isEmpty();
    for (const commandenabling::ToolState& t : commandenabling::ComputeEnabling(state)) {
        if (t.key == Key(Cmd::EditLine)) RecalcClipboardMenus();
        if (t.key == Key(Cmd::Find)) {
            SetFindTrickPicture(t.enabled);
            fFindBox->setEnabled(t.enabled);
        }
        SetToolEnabled(fCachedTools.value(t.key), t.enabled);
    }
    ModifyHistoryFiles(QString());
    VM_PROC_END(kTableEditorFrmCommandsModule, QStringLiteral("RecalcMenus"))
}

void TableEditorFrm::RecalcClipboardMenus() {
    VM_PROC_BEGIN
    commandenabling::ClipboardState state;
    state.toolsLinked = !fCachedTools.isEmpty();
    state.viewerRegistered = true;
    state.rowsCount = DataRowsCount();
    state.haveProcessor = fClipboard != nullptr;
    state.clipboardHasText = ClipboardHasDataToPaste();
    const commandenabling::ClipboardTools tools = commandenabling::ComputeClipboardTools(state);
    if (!tools.change) return;
    SetToolEnabled(fCachedTools.value(Key(Cmd::CbCopy)), tools.copy);
    SetToolEnabled(fCachedTools.value(Key(Cmd::CbPaste)), tools.paste);
    VM_PROC_END(kTableEditorFrmCommandsModule, QStringLiteral("RecalcClipboardMenus"))
}

void TableEditorFrm::RunPopupMenuOnCell() {
    VM_PROC_BEGIN
    fPopup->clear();
    const int kind = SelectionKind();
    const bool oneColumn = DataRowsCount() > 0 && kind == 3 && SelectedColsCount() == 1;
    for (const QString& item : commandtable::PopupItems(kind != 0, oneColumn)) {
        if (item == QLatin1String(commandtable::kSeparator)) fPopup->addSeparator();
        else fPopup->addAction(fTools.value(item));
    }
    fPopup->popup(QCursor::pos());
    VM_PROC_END(kTableEditorFrmCommandsModule, QStringLiteral("RunPopupMenuOnCell"))
}

// ---- keys ----

bool TableEditorFrm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && (watched == fFindBox || (fFindBox && watched == fFindBox->lineEdit()))) {
        VM_PROC_BEGIN
        OnFindBoxFocus();
        VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmCommandsModule,
                             QStringLiteral("theToolBars_ToolGotFocus"))
        return false;
    }
    // F3 in the find box searches from the box and leaves the focus there.
    if (event->type() == QEvent::ShortcutOverride && fFindBox && watched == fFindBox->lineEdit() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
        event->accept();
        return true;
    }
    if (event->type() != QEvent::KeyPress) return QMainWindow::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Each key once, at the control that has the focus, and only for this window.
    if (!widget || widget->window() != this) return false;
    // While no window is active (after a dialog, before the window manager gives the focus back) keys
    // still reach this window's own focus widget.
    QWidget* focus = QApplication::focusWidget();
    if (!focus) focus = focusWidget();
    if (focus ? widget != focus : widget != this) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    bool consumed = false;
    VM_PROC_BEGIN
    if (fFindBox && (widget == fFindBox || widget == fFindBox->lineEdit()) && FindBoxKeyDown(key)) {
        consumed = true;
    } else {
        consumed = Form_KeyDown(key);
    }
    VM_PROC_REPORT_TABLE(fTable.get(), kTableEditorFrmCommandsModule, QStringLiteral("Form_KeyDown"))
    return consumed;
}

// True when the key is consumed.
bool TableEditorFrm::Form_KeyDown(QKeyEvent* aEvent) {
    const int key = aEvent->key();
    const Qt::KeyboardModifiers mods = aEvent->modifiers() & ~Qt::KeypadModifier;
    // Keypad 0 reads as Insert or as 0 depending on NumLock and Shift.
    const bool insertKey = key == Qt::Key_Insert || (key == Qt::Key_0 && (aEvent->modifiers() & Qt::KeypadModifier));
    const bool pasteKey = aEvent->matches(QKeySequence::Paste) || (insertKey && mods == Qt::ShiftModifier);
    if (pasteKey && GridIsEditing() && PasteIntoCellEditor()) {
        return true;
    } else if (insertKey && (mods == Qt::ShiftModifier || mods == Qt::ControlModifier)) {
        // A text editor (a cell being edited, the find box) copies and pastes its own text, as with
        // Ctrl+C and Ctrl+V. Elsewhere the key is the window's alone: the grid's own copy of the
        // current cell would replace the copied block on the clipboard.
        if (FocusIsTextEditor()) return false;
        HandleActionCommand(Key(mods == Qt::ShiftModifier ? Cmd::CbPaste : Cmd::CbCopy));
        return true;
    } else if ((key == Qt::Key_PageDown || key == Qt::Key_PageUp || key == Qt::Key_Home) && mods == Qt::AltModifier) {
        // The error moves take the key: the grid would page or jump from the error row as well.
        HandleActionCommand(Key(key == Qt::Key_PageDown ? Cmd::ErrNext
                                : key == Qt::Key_PageUp ? Cmd::ErrPrev
                                                        : Cmd::ErrFirst));
        return true;
    } else if (key == Qt::Key_Delete && mods == Qt::NoModifier) {
        if (GridHasFocus() && !GridIsEditing()) {
            HandleActionCommand(Key(Cmd::ClearSelected));
            return true;
        }
    } else if (key == Qt::Key_M && mods == Qt::AltModifier) {
        // The deal entry, through the same busy check as every other command. The key is used up:
        // passed on, it would reach the grid's frame, which has the focus once the command ends.
        HandleActionCommand(Key(Cmd::AddMaster0));
        return true;
    } else if (key == Qt::Key_F && mods == Qt::ControlModifier) {
        if (fFindBox->isEnabled()) {
            fFindBox->setFocus(Qt::ShortcutFocusReason);
            fFindBox->lineEdit()->selectAll();
        }
        return true;
    }
    return false;
}

// A paste key in a cell's editor: a block of more than one cell ends the edit as a command does and
// goes into the table at that cell; one value goes into the editor. True when the key is used up.
bool TableEditorFrm::PasteIntoCellEditor() {
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor || !fGrid || !fGrid->isAncestorOf(editor)) return false;
    if (!fClipboard) CreateClipboardProcessor();
    QString value;
    switch (fClipboard->LoadForCellEditor(value)) {
    case ClipboardProcessor::EditorPaste::Block: HandleActionCommand(Key(Cmd::CbPaste)); break;
    case ClipboardProcessor::EditorPaste::OneValue: editor->insert(value); break;
    case ClipboardProcessor::EditorPaste::NoText: break;
    }
    return true;
}

bool TableEditorFrm::FocusIsTextEditor() const {
    const QWidget* focus = QApplication::focusWidget();
    return GridIsEditing() || qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QTextEdit*>(focus) ||
           qobject_cast<const QPlainTextEdit*>(focus) || qobject_cast<const QAbstractSpinBox*>(focus);
}

// Enter and F3 in the find box search, through the dispatcher's busy check.
bool TableEditorFrm::FindBoxKeyDown(QKeyEvent* aEvent) {
    const int key = aEvent->key();
    const Qt::KeyboardModifiers mods = aEvent->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        Dispatch(Key(Cmd::FindNext), false);
        return true;
    }
    if (key == Qt::Key_F3 && mods == Qt::NoModifier) {
        Dispatch(Key(Cmd::FindNext), false);
        return true;
    }
    if (key == Qt::Key_F3 && mods == Qt::ShiftModifier) {
        Dispatch(Key(Cmd::FindPrev), false);
        return true;
    }
    return false;
}
