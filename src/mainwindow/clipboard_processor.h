#pragma once
// Moves rectangular blocks of cells between the document and the clipboard as text, and empties
// the cells of a selection. Paste picks its way by the shapes of the block and of the selection:
// filling an empty table, one cell, an equal selection, repeating one cell, row or column over the
// selection, or writing the block from the selection's top-left cell, silently or after a question.
// The object never touches the grid: it asks its holder through the signals.
#include "mainwindow/clipboard_processor_block.h"
#include "mainwindow/selection_info.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class ClipboardText;
class RawTable;

class ClipboardProcessor : public QObject {
    Q_OBJECT
public:
    explicit ClipboardProcessor(ClipboardText& aClipboard, QObject* parent = nullptr);

    void CopyBlockToClipboard(RawTable& aData, const TSelectionInfo& aSel);
    bool LoadTextFromClipboard();
    void ClearLoadedText();
    bool GetClipboardBlockDimensions(int32_t& rRowsCount, int32_t& rColsCount) const;
    // aDestSel may be null when aData has no rows.
    void PasteFromClipboard(RawTable& aData, const TSelectionInfo* aDestSel);
    bool ClipboardHasDataToPaste() const;
    // What a cell's editor takes from the clipboard, its size read as paste reads it: a Block of
    // more than one cell goes into the table as the paste command puts it; OneValue goes into the
    // editor as rValue, the value paste writes into one cell (no line end behind it).
    enum class EditorPaste { NoText, OneValue, Block };
    EditorPaste LoadForCellEditor(QString& rValue);
    // Reports its own error and returns normally.
    void ClearSelectedCells(RawTable& aData, const TSelectionInfo& aSel);

    // The block text of a selection, every line ended by CR LF.
    static QString BlockText(RawTable& aData, const TSelectionInfo& aSel);

signals:
    void OnStoreSelection();
    void OnRestoreSelection();
    void OnSetSelection(const TSelectionInfo& aSel);
    void OnRefreshVisible();

private:
    enum class Strategy { OneCell, EqualRegions, ResizeNoAsking, DuplicateCell, DuplicateRow, DuplicateCol,
                          ResizeWithAsking };
    Strategy ChooseStrategy(const TSelectionInfo& aSel) const;
    void Paste_ToEmptyTable();
    void Paste_OneCell();
    void Paste_EqualRegions();
    void Paste_DuplicateCell();
    void Paste_DuplicateRow();
    void Paste_DuplicateCol();
    void Paste_ResizeNoAsking();
    void Paste_ResizeWithAsking();
    // Adds the rows a block from aTop needs beyond the table's end.
    void AddRowsFor(int32_t aTop);
    bool IntPasteToPreparedTable(int32_t aTop, int32_t aLeft, int32_t aRows, int32_t aCols, int32_t& rRows,
                                 int32_t& rCols);
    void WrittenBlock(bool aOk, int32_t aTop, int32_t aLeft, int32_t aRows, int32_t aCols);
    static TSelectionInfo BlockSelection(int32_t aTop, int32_t aLeft, int32_t aRows, int32_t aCols);
    // The pasted block becomes the selection (after the paste's writes have lasted).
    void SelectPasted();
    static void PasteError();
    static void MismatchMessage(bool aRows);

    ClipboardText& m_clipboard;
    ClipboardBlock m_block;
    std::vector<QString> m_cells;  // the line read last, reused
    // Held during one paste only.
    RawTable* m_table = nullptr;
    const TSelectionInfo* m_dest = nullptr;
    int32_t m_R = 0, m_C = 0;          // the block
    int32_t m_r = 0, m_c = 0;          // the selection
    bool m_singleRange = false;
    bool m_fitsRows = false, m_fitsCols = false;
    int32_t m_leftmost = 0, m_topmost = 0;
    std::optional<TSelectionInfo> m_pasted;  // the block to select once the paste has lasted
    bool m_previewShown = false;            // the selection was changed to show the block asked about
};
