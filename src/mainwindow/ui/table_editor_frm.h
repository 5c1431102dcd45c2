#pragma once
// The main window: the program's one long-lived window. It holds the document, the processor of
// the running command and the clipboard exchange, shows the grid above the errors panel, and turns
// every menu item, toolbar button, shortcut and grid gesture into a command key.
//
// The procedures are split by concern, one source file each (table_editor_frm_<concern>.cpp);
// each section below names its file. Add new members to the section of their file.
#include "shared/program_error.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;
class QWidget;

class RawTable;
class TableGrid;           // src/mainwindow/grid/ui/table_grid.h
class ProgressPump;        // src/mainwindow/grid/progress_pump.h
struct StatusBarStats;     // src/mainwindow/grid/status_bar_stats.h
class DataProcessor;       // src/processing/data_processor.h
class DealStatusBar;       // src/mainwindow/statusbar/ui/deal_status_bar.h
class ErrorsList;          // src/mainwindow/errors/ui/errors_list.h
class ClipboardProcessor;  // src/mainwindow/clipboard_processor.h
class ClipboardText;       // src/mainwindow/clipboard_processor_text.h
class TSelectionInfo;      // src/mainwindow/selection_info.h
struct TSavedSelection;    // src/mainwindow/selection_info_grid.h

class TableEditorFrm : public QMainWindow {
    Q_OBJECT
public:
    explicit TableEditorFrm(QWidget* parent = nullptr);
    ~TableEditorFrm() override;

    // ---- start-up, panes and shut-down (table_editor_frm.cpp) ----
    // The load procedure; false when the program must end (the window is not shown then).
    bool Form_Load();
    // Creates the document on first need; every command touching the document calls it first. Raises
    // (keeping no document) while its working data cannot be made.
    void DataStorageNeed();
    void RefreshFormCaption();
    // 0 hides the bottom pane, 1 shows it, -1 follows the "split_screen" tool.
    void SetSplitting(int aMode);
    int IsSplitting() const { return fSplitting; }
    int DataRowsCount() const;
    RawTable* Table() const { return fTable.get(); }
    bool IsBusy() const { return fBusy; }
    // The start-up timer's tick: the title page when the taxpayer's INN or name is empty.
    void CheckForOrgPropsToBeFilled();
    // With unsaved changes asks the close question; false when the user cancelled or the save failed.
    bool AskToSaveChanges();
    // Closing while a cell the working data refused waits in its editor: whether to close without it.
    bool AskToDropRefusedEdit();
    static inline const QString kDropRefusedEditQuestion =
        QStringLiteral("Значение, введённое в ячейку, не записано в таблицу и будет потеряно.\r\n"
                       "Закрыть программу без него?");

    // ---- dispatcher, menus, keys (table_editor_frm_commands.cpp) ----
    // Runs the command of a key; dropped while another command runs.
    void HandleActionCommand(const QString& aKey);
    void RecalcMenus();
    void RecalcClipboardMenus();
    // The cell popup at the mouse position; the grid calls it after making the clicked cell current.
    void RunPopupMenuOnCell();
    QAction* Tool(const QString& aKey) const { return fTools.value(aKey); }
    // The keys that run a procedure of their own.
    static QStringList DispatchedKeys();
    QComboBox* FindBox() const { return fFindBox; }

    // ---- grid seam (table_editor_frm_grid.cpp): what the window reads of the grid ----
    // The current cell's row (its row number; 0 when none) and grid column (0 the row-number column).
    int CurrentRow() const;
    void SetCurrentRow(int aRow);
    int CurrentCol() const;
    void SetCurrentCol(int aCol);
    // 0 none, 1 block, 2 whole rows, 3 whole columns.
    int SelectionKind() const;
    int SelectedRowsCount() const;
    int SelectedColsCount() const;
    bool GridHasFocus() const;
    bool GridIsEditing() const;
    // Refresh procedures the commands call after changing cells or the selection.
    void BuildTableLayout();
    void RefreshVisibleCells();
    void RepaintTable();
    void RefreshStatusBarStats();
    void RefreshErrorsText(bool aForce);
    void ClearErrorsText();
    // After a failure whose undoing the disk refused too, the rows or the marks cannot be read back
    // until it answers (table_editor_frm_unread_data.cpp): one quiet try to read them again, the
    // panes and the grid brought in line with what was read, and the next try scheduled while
    // anything is left unread. The end of every command and the retry timer call it; aReCheckNow
    // false leaves a re-check just refused to the timer.
    void ReadUnreadData(bool aReCheckNow = true);
    // Rows left unread by a fault of the working data (a damaged rows' file, met by a paint, a move or
    // a read the user was not told of) are told once, with what the table still allows: by the
    // command during which it happened (its box carries the rows' words), else by the window once no
    // command runs (ReadUnreadData). Rows the disk refused are told by no box of their own.
    void TellRowsFault();
    bool fRowsFaultTold = false;  // the fault that left the rows unread has been told
    // The re-check of an edited row that a refused follow-up left undone (0: none), and its quiet
    // try (table_editor_frm_check_cmds.cpp): ReadUnreadData runs it once the marks can be read.
    int fReCheckPendingRowID = 0;
    uint64_t fReCheckPendingTable = 0;  // the table's stamp (RawTable::TableStamp) when it was left
    bool RunPendingReCheck();
    void EnsureCurrentCellVisible();
    void CentrumEnsureVisible(int aRow);
    void ResetSelection(bool aRepaint);
    // After every move of the current cell, and after every change of the selection.
    void OnCurrentCellChanged();
    void OnSelectionChanged();
    QString StatusBarEndText() const;
    // The grid with its selection (GridSelection) and its model.
    TableGrid* Grid() const { return fGrid; }

    // ---- progress display (table_editor_frm_progress.cpp) ----
    void OnProgressStart(const QString& aText);
    void OnProgressChange(double aRate);
    void OnProgressText(const QString& aText);
    void OnProgressStop();
    void ShowStatusBarStats();

    // ---- events of the document and the processor (table_editor_frm_events.cpp) ----
    void fTable_OnModifiedChanged();
    void fTable_OnRebind();
    void fTable_OnRowsCountChanged();
    void fTable_OnRowsContentChanged();
    void fTable_OnClearErrors();
    void fTable_OnErrorsCountChanged();
    void fProcessor_OnExportLog(int aType, const QString& aMessage);
    void fProcessor_OnSetExportFolder(const QString& aFolder);
    void fProcessor_OnAddExportedFile(const QString& aFileName);
    void fProcessor_OnRefresh();
    void fProcessor_OnErrorsChanged();
    void theErrors_OnJumpToErrorneousColumn(int aColNum);
    void theErrors_OnCloseSplitting();
    void DoTestImpulse();
    // A command's processor reports here (progress, export log, refresh) while it runs.
    void AttachProcessor(DataProcessor* aProcessor);

    // ---- file commands, recent files (table_editor_frm_file_cmds.cpp) ----
    void DoOpenFileEx(const QString& aPath);
    void DoLoadFromXML(const QString& aPath);
    bool DoSaveFile();
    bool DoSaveFileAs();
    bool WriteDocumentTo(const QString& target);
    // The document written to target as a save writes it; the document's own file name and state
    // stay. False after the failure was told.
    bool WriteTableFile(const QString& target);
    void DoCloseApp();
    void ModifyHistoryFiles(const QString& aPath);
    // The open dialog for table files (also the row command that appends a file); "" when cancelled.
    static QString AskTableFileName();
    // The errors pane's count line tells the document's error count (after loads and deletions).
    void ShowDocumentErrorsCount();

    // ---- row and column commands (table_editor_frm_row_cmds.cpp) ----
    void DoAddLine(int aCount);
    void DoInsertLine(int aCount);
    void DoDublicateLine();
    void DoAppendLineFromFile(const QString& aPath);
    void DoDeleteLine();
    void DoDeleteSelectedLines(bool aNoQuestion);
    void DoInsertColumn();
    void DoDeleteColumn();
    int GetSelectedColumn() const;

    // ---- find and error moves (table_editor_frm_find_cmds.cpp) ----
    void DoErrMoveFirst();
    void DoErrMovePrev();
    void DoErrMoveNext();
    void ErrMove(int aDir);
    void DoFind(int aDirection);
    bool IsData() const;
    // The find box got the focus: show the search history.
    void OnFindBoxFocus();
    QStringList fFindHistory;  // every search text of this run, once each, the latest last
    QString fLastFindText;

    // ---- clipboard commands (table_editor_frm_clipboard_cmds.cpp) ----
    void DoCopyToClipboard();
    void DoPasteFromClipboard();
    void DoClearSelectedCells();
    // The load procedure's clipboard exchange object, and its release at the end.
    void CreateClipboardProcessor();
    void ReleaseClipboardProcessor();
    // The clipboard holds text the paste command can take.
    bool ClipboardHasDataToPaste() const;
    // The selection descriptor of the grid's selection (null without rows), and back; one saved selection.
    std::unique_ptr<TSelectionInfo> MakeSelectionInfo() const;
    void SetSelectionFromSelectionInfo(const TSelectionInfo& aSel, bool aScroll);
    void StoreSelection();
    void RestoreSelection();
    // What the clipboard exchange asks of the window.
    void fClipboard_OnStoreSelection();
    void fClipboard_OnRestoreSelection();
    void fClipboard_OnSetSelection(const TSelectionInfo& aSel);
    void fClipboard_OnRefreshVisible();
    ClipboardText* fClipboardText = nullptr;       // the desktop's clipboard
    std::shared_ptr<TSavedSelection> fSavedSelection;

    // ---- check commands (table_editor_frm_check_cmds.cpp) ----
    void DoCheckData();
    void DoReCheckRow(int aRowNum);
    void DoTruncateOKPD2();

    // ---- export and XML-file commands (table_editor_frm_export_cmds.cpp) ----
    void DoExportToXml();
    void DoOpenExportFolder();
    void DoCheckXmlFile();
    void DoOpenXmlForEdit();

    // ---- hand-offs to other forms (table_editor_frm_forms_cmds.cpp) ----
    void DoEditLine();
    void DoMasterInputData();
    void DoViewExplorer();
    void DoFormDHObjs();
    void DoFormDHParts(const QString& aKind);
    void DoFormDH070100();
    void DoOptions();
    void DoRoundSumAll();
    void DoRoundSum(int aCol, int aRow);
    void DoGroupEdit1A(int aCol, int aRow);
    void DoGroupSR();
    void DoUnionDeals();
    void DoSummByDeal();
    // A copy of the document under a name the user picks (the backup before the sums), proposed
    // beside it and never the document's own file; false when cancelled or not written.
    bool SaveBackupCopy();
    void RefreshAfterBulkEdit();
    void DoPrintDoc();
    void DoPrintPages();
    void DoPrintXml();
    // aOnStart: the start-up call, which honours "DontShowOnStart".
    void DoOrgProps(bool aOnStart);
    void DoAbout();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ---- table_editor_frm.cpp ----
    void CreateControls();
    bool CheckFamilyComponents();
    // Makes the working databases; a temporary folder without room or rights is told in a warning,
    // and the start goes on.
    void PrepareWorkingData();
    void ApplyPlacement();
    bool Form_QueryUnload();
    void Form_Unload();

    // ---- table_editor_frm_unread_data.cpp ----
    // The errors pane says the marks cannot be read now, and their next try is scheduled.
    void ShowErrorsUnread(ProgramError::Shortage aCause);

    // ---- table_editor_frm_commands.cpp ----
    void CreateTools();
    void BuildMenus();
    void BuildToolBar();
    void LinkToMenus();
    void Dispatch(const QString& aKey, bool aFocusGrid);
    void RunCommand(const QString& aKey);
    void SetToolEnabled(QAction* aTool, bool aEnabled);
    void SetFindTrickPicture(bool aFindEnabled);
    bool Form_KeyDown(QKeyEvent* aEvent);
    bool FindBoxKeyDown(QKeyEvent* aEvent);
    // The focus is in a text editor (a cell being edited, the find box), which keeps its clipboard keys.
    bool FocusIsTextEditor() const;
    bool PasteIntoCellEditor();
    void KeepStateToolMark(const QString& aKey);
    void FocusGrid();

    // ---- table_editor_frm_grid.cpp ----
    QWidget* CreateTablePane();
    // The grid shows the document (created on first need).
    void BindGridToDocument();
    void theTable_AfterColUpdate(int aRow, int aCol);
    void theTable_ButtonClick(int aCol);
    void theTable_DblClick();
    void theTable_RowColChange();

public:
    // ---- members shared by the concerns ----
    std::unique_ptr<RawTable> fTable;           // the document; created by DataStorageNeed, never replaced
    DataProcessor* fProcessor = nullptr;        // the processor of the running command, released after it
    ClipboardProcessor* fClipboard = nullptr;   // clipboard exchange, from load to unload
    bool fBusy = false;                         // a command is running
    bool fCareOverwrite = false;                // the next save of the file just opened asks first
    QString fCaptionBase;
    int fSplitting = 0;
    bool fSplitToolLock = false;
    double fBottomPaneRatio = 0;

    // Controls.
    QSplitter* theSplitter = nullptr;
    QWidget* theTable = nullptr;                // the grid (top pane), fGrid
    TableGrid* fGrid = nullptr;
    int fErrorsRowID = 0;                       // the row whose errors the errors pane shows
    std::shared_ptr<StatusBarStats> fStatusStats;  // what the status bar shows, as last refreshed
    std::shared_ptr<ProgressPump> fPump;        // lets window messages run at most once a second
    int fProgressValue = 0;                     // the progress bar's value 0..100
    ErrorsList* theErrors = nullptr;            // the errors and export-log panel (bottom pane)
    DealStatusBar* theStatusBar = nullptr;
    QTimer* theStartingActionsTimer = nullptr;
    QTimer* theUnreadDataTimer = nullptr;       // tries the unread working data again while there is some

    // Test seam: sees every command the dispatcher accepts; false skips the command's procedure.
    std::function<bool(const QString&)> fCommandProbe;

private:
    QHash<QString, QAction*> fTools;            // one action per tool key
    QHash<QString, QAction*> fCachedTools;      // filled by LinkToMenus
    QHash<QString, QMenu*> fMenus;              // menu id -> menu
    QToolBar* fToolBar = nullptr;
    QComboBox* fFindBox = nullptr;
    QMenu* fPopup = nullptr;
    bool fLoaded = false;
    bool fUnloaded = false;
};
