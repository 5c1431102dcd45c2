// The main window's tools (menus, toolbar, cell popup), the command dispatcher, the enabling of
// the tools and the keys the window handles before its controls.
#include "mainwindow/command_enabling.h"
#include "mainwindow/command_table.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "mainwindow/ui/tool_icons.h"
#include "shared/common_helper.h"
#include "shared/program_error.h"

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

const QString kModule = QStringLiteral("TableEditorFrm");
const QString kSettingsKey = QStringLiteral("Software\\Quorixa\\Velmora");

using Procedure = std::function<void(TableEditorFrm*)>;

// The procedure of every command key; the keys are those of the command table.
const QHash<QString, Procedure>& Procedures() {
    static const QHash<QString, Procedure> map = {
        {"file_open", [](TableEditorFrm* w) { w->DoOpenFileEx(QString()); }},
        {"file_save", [](TableEditorFrm* w) { w->DoSaveFile(); }},
        {"file_save_as", [](TableEditorFrm* w) { w->DoSaveFileAs(); }},
        {"file_close", [](TableEditorFrm* w) { w->DoCloseApp(); }},
        {"print_doc", [](TableEditorFrm* w) { w->DoPrintDoc(); }},
        {"print_pages", [](TableEditorFrm* w) { w->DoPrintPages(); }},
        {"print_xml", [](TableEditorFrm* w) { w->DoPrintXml(); }},
        {"open_xml_for_edit", [](TableEditorFrm* w) { w->DoOpenXmlForEdit(); }},
        {"load_from_xml", [](TableEditorFrm* w) { w->DoLoadFromXML(QString()); }},
        {"add_line", [](TableEditorFrm* w) { w->DoAddLine(1); }},
        {"add_lines", [](TableEditorFrm* w) { w->DoAddLine(-1); }},
        {"add_master0", [](TableEditorFrm* w) { w->DoMasterInputData(); }},
        {"insert_line", [](TableEditorFrm* w) { w->DoInsertLine(1); }},
        {"insert_lines", [](TableEditorFrm* w) { w->DoInsertLine(-1); }},
        {"dublicate_line", [](TableEditorFrm* w) { w->DoDublicateLine(); }},
        {"append_lines_from_file", [](TableEditorFrm* w) { w->DoAppendLineFromFile(QString()); }},
        {"delete_line", [](TableEditorFrm* w) { w->DoDeleteLine(); }},
        {"clear_selected", [](TableEditorFrm* w) { w->DoClearSelectedCells(); }},
        {"delete_sel_lines", [](TableEditorFrm* w) { w->DoDeleteSelectedLines(false); }},
        {"insert_col", [](TableEditorFrm* w) { w->DoInsertColumn(); }},
        {"delete_col", [](TableEditorFrm* w) { w->DoDeleteColumn(); }},
        {"err_first", [](TableEditorFrm* w) { w->DoErrMoveFirst(); }},
        {"err_prev", [](TableEditorFrm* w) { w->DoErrMovePrev(); }},
        {"err_next", [](TableEditorFrm* w) { w->DoErrMoveNext(); }},
        {"find_next", [](TableEditorFrm* w) { w->DoFind(1); }},
        {"find_prev", [](TableEditorFrm* w) { w->DoFind(-1); }},
        {"edit_line", [](TableEditorFrm* w) { w->DoEditLine(); }},
        {"cb_copy", [](TableEditorFrm* w) { w->DoCopyToClipboard(); }},
        {"cb_paste", [](TableEditorFrm* w) { w->DoPasteFromClipboard(); }},
        {"group_sr", [](TableEditorFrm* w) { w->DoGroupSR(); }},
        {"org_props", [](TableEditorFrm* w) { w->DoOrgProps(false); }},
        {"roundsumall", [](TableEditorFrm* w) { w->DoRoundSumAll(); }},
        {"options", [](TableEditorFrm* w) { w->DoOptions(); }},
        {"dh_objs", [](TableEditorFrm* w) { w->DoFormDHObjs(); }},
        {"dh_parts_lp", [](TableEditorFrm* w) { w->DoFormDHParts(QStringLiteral("Lp")); }},
        {"dh_parts_np", [](TableEditorFrm* w) { w->DoFormDHParts(QStringLiteral("Np")); }},
        {"dh_070100", [](TableEditorFrm* w) { w->DoFormDH070100(); }},
        {"openexportfolder", [](TableEditorFrm* w) { w->DoOpenExportFolder(); }},
        {"check_data", [](TableEditorFrm* w) { w->DoCheckData(); }},
        {"export_xml", [](TableEditorFrm* w) { w->DoExportToXml(); }},
        {"union_deals", [](TableEditorFrm* w) { w->DoUnionDeals(); }},
        {"summ_by_deal", [](TableEditorFrm* w) { w->DoSummByDeal(); }},
        {"truncate_okpd2", [](TableEditorFrm* w) { w->DoTruncateOKPD2(); }},
        {"check_xml_file", [](TableEditorFrm* w) { w->DoCheckXmlFile(); }},
        {"split_screen",
         [](TableEditorFrm* w) {
             if (!w->fSplitToolLock) w->SetSplitting(-1);
         }},
        {"view_explorer", [](TableEditorFrm* w) { w->DoViewExplorer(); }},
        {"about", [](TableEditorFrm* w) { w->DoAbout(); }},
        {"debug_testimpulse", [](TableEditorFrm* w) { w->DoTestImpulse(); }},
    };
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
            action->setIcon(ToolIcon(key));
            connect(action, &QAction::triggered, this, [this, key] {
                VM_PROC_BEGIN
                HandleActionCommand(key);
                VM_PROC_REPORT(kModule, QStringLiteral("theToolBars_ToolClick"))
            });
            addAction(action);  // shortcuts work wherever the action shows
            fTools.insert(key, action);
        }
    }
    fTools.value(QStringLiteral("find_trick"))->setToolTip(QStringLiteral("Поиск по контексту (Ctrl+F)"));

    // The find box: an editable combo box labelled "Поиск:".
    auto* findHolder = new QWidget(this);
    auto* findLayout = new QHBoxLayout(findHolder);
    findLayout->setContentsMargins(4, 0, 4, 0);
    findLayout->setSpacing(4);
    auto* findLabel = new QLabel(QStringLiteral("Поиск:"), findHolder);
    fFindBox = new QComboBox(findHolder);
    fFindBox->setObjectName(QStringLiteral("find"));
    fFindBox->setEditable(true);
    fFindBox->setInsertPolicy(QComboBox::NoInsert);
    fFindBox->setMinimumContentsLength(18);
    fFindBox->setToolTip(QStringLiteral("Поиск по контексту"));
    findLabel->setBuddy(fFindBox);
    findLayout->addWidget(findLabel);
    findLayout->addWidget(fFindBox);
    auto* findAction = new QWidgetAction(this);
    findAction->setObjectName(QStringLiteral("find"));
    findAction->setText(QStringLiteral("Поиск:"));
    findAction->setToolTip(QStringLiteral("Поиск по контексту"));
    findAction->setDefaultWidget(findHolder);
    fTools.insert(QStringLiteral("find"), findAction);
    fFindBox->installEventFilter(this);
    fFindBox->lineEdit()->installEventFilter(this);
    connect(fFindBox, &QComboBox::editTextChanged, this, [this] {
        // theToolBars_ToolChange: the step tools follow the text.
        const bool on = commandenabling::FindStepEnabled(DataRowsCount(), fFindBox->currentText().isEmpty());
        SetToolEnabled(fTools.value(QStringLiteral("find_next")), on);
        SetToolEnabled(fTools.value(QStringLiteral("find_prev")), on);
    });

    // The cell popup, filled each time before it shows.
    fPopup = new QMenu(this);
    fPopup->setObjectName(QStringLiteral("popup"));
    auto* popupAction = new QAction(QStringLiteral("popup"), this);
    popupAction->setObjectName(QStringLiteral("popup"));
    popupAction->setMenu(fPopup);
    fTools.insert(QStringLiteral("popup"), popupAction);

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
    VM_PROC_END(kModule, QStringLiteral("LinkToMenus"))
}

void TableEditorFrm::SetToolEnabled(QAction* aTool, bool aEnabled) {
    if (aTool && aTool->isEnabled() != aEnabled) aTool->setEnabled(aEnabled);
}

void TableEditorFrm::SetFindTrickPicture(bool aFindEnabled) {
    if (QAction* trick = fTools.value(QStringLiteral("find_trick")))
        trick->setIcon(ToolIcon(aFindEnabled ? QStringLiteral("find_trick") : QStringLiteral("find_trick_off")));
}

// ---- dispatcher ----

void TableEditorFrm::HandleActionCommand(const QString& aKey) { Dispatch(aKey, true); }

void TableEditorFrm::Dispatch(const QString& aKey, bool aFocusGrid) {
    if (fBusy) {
        // A state button has changed its mark already; a dropped click must not leave it wrong.
        if (aKey == QLatin1String("split_screen")) {
            fSplitToolLock = true;
            fTools.value(aKey)->setChecked(fSplitting == 1);
            fSplitToolLock = false;
        }
        return;
    }
    fBusy = true;
    try {
        RunCommand(aKey);
    } catch (...) {
        fBusy = false;
        mErrorHandling::ReportError(kModule, QStringLiteral("HandleActionCommand"), 0);
        return;
    }
    fBusy = false;
    if (aFocusGrid && isVisible()) FocusGrid();
}

void TableEditorFrm::RunCommand(const QString& aKey) {
    if (fCommandProbe && !fCommandProbe(aKey)) return;
    const auto& procedures = Procedures();
    const auto it = procedures.constFind(aKey);
    if (it != procedures.constEnd()) {
        (*it)(this);
        return;
    }
    if (aKey.left(12) == QLatin1String(commandtable::kHistoryPrefix)) {
        const QString path = CommonHelper::instance().ReadSettingString(kSettingsKey, aKey, QString());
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
        if (t.key == QLatin1String("edit_line")) RecalcClipboardMenus();
        if (t.key == QLatin1String("find")) {
            SetFindTrickPicture(t.enabled);
            fFindBox->setEnabled(t.enabled);
        }
        SetToolEnabled(fCachedTools.value(t.key), t.enabled);
    }
    ModifyHistoryFiles(QString());
    VM_PROC_END(kModule, QStringLiteral("RecalcMenus"))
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
    SetToolEnabled(fCachedTools.value(QStringLiteral("cb_copy")), tools.copy);
    SetToolEnabled(fCachedTools.value(QStringLiteral("cb_paste")), tools.paste);
    VM_PROC_END(kModule, QStringLiteral("RecalcClipboardMenus"))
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
    VM_PROC_END(kModule, QStringLiteral("RunPopupMenuOnCell"))
}

// ---- keys ----

bool TableEditorFrm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && (watched == fFindBox || (fFindBox && watched == fFindBox->lineEdit()))) {
        VM_PROC_BEGIN
        OnFindBoxFocus();
        VM_PROC_REPORT(kModule, QStringLiteral("theToolBars_ToolGotFocus"))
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
    QWidget* focus = QApplication::focusWidget();
    if (focus ? widget != focus : widget != this) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    bool consumed = false;
    VM_PROC_BEGIN
    if (fFindBox && (widget == fFindBox || widget == fFindBox->lineEdit()) && FindBoxKeyDown(key)) {
        consumed = true;
    } else {
        consumed = Form_KeyDown(key);
    }
    VM_PROC_REPORT(kModule, QStringLiteral("Form_KeyDown"))
    return consumed;
}

// True when the key is consumed.
bool TableEditorFrm::Form_KeyDown(QKeyEvent* aEvent) {
    const int key = aEvent->key();
    const Qt::KeyboardModifiers mods = aEvent->modifiers() & ~Qt::KeypadModifier;
    // Keypad 0 reads as Insert or as 0 depending on NumLock and Shift.
    const bool insertKey = key == Qt::Key_Insert || (key == Qt::Key_0 && (aEvent->modifiers() & Qt::KeypadModifier));
    if (insertKey && (mods == Qt::ShiftModifier || mods == Qt::ControlModifier)) {
        // A text editor (a cell being edited, the find box) copies and pastes its own text, as with
        // Ctrl+C and Ctrl+V. Elsewhere the key is the window's alone: the grid's own copy of the
        // current cell would replace the copied block on the clipboard.
        if (FocusIsTextEditor()) return false;
        HandleActionCommand(mods == Qt::ShiftModifier ? QStringLiteral("cb_paste") : QStringLiteral("cb_copy"));
        return true;
    } else if (key == Qt::Key_PageDown && mods == Qt::AltModifier) {
        HandleActionCommand(QStringLiteral("err_next"));
    } else if (key == Qt::Key_PageUp && mods == Qt::AltModifier) {
        HandleActionCommand(QStringLiteral("err_prev"));
    } else if (key == Qt::Key_Home && mods == Qt::AltModifier) {
        HandleActionCommand(QStringLiteral("err_first"));
    } else if (key == Qt::Key_Delete && mods == Qt::NoModifier) {
        if (GridHasFocus() && !GridIsEditing()) {
            HandleActionCommand(QStringLiteral("clear_selected"));
            return true;
        }
    } else if (key == Qt::Key_M && mods == Qt::AltModifier) {
        // The deal entry, through the same busy check as every other command. The key is used up:
        // passed on, it would reach the grid's frame, which has the focus once the command ends.
        HandleActionCommand(QStringLiteral("add_master0"));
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
        Dispatch(QStringLiteral("find_next"), false);
        return true;
    }
    if (key == Qt::Key_F3 && mods == Qt::NoModifier) {
        Dispatch(QStringLiteral("find_next"), false);
        return true;
    }
    if (key == Qt::Key_F3 && mods == Qt::ShiftModifier) {
        Dispatch(QStringLiteral("find_prev"), false);
        return true;
    }
    return false;
}
