#pragma once
// The document: rows of 96 text cells kept in the working database's RawRows table, addressed by
// 1-based row number. The visible order lives here as an array of row identifiers; the record of one
// row at a time is cached, so the 96 cells of a row cost one read.
#include "data/document/raw_row.h"
#include "data/document/working_damage.h"
#include "shared/program_error.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class ErrStorage;
class ProgramError;
class RawRowsStore;
class TableWriteBatch;
class Utf8Row;

class RawTable : public QObject {
    Q_OBJECT
public:
    explicit RawTable(QObject* parent = nullptr);
    ~RawTable() override;

    // Empties the rows table, resets identifiers and the error store; raises OnModifiedChanged.
    // The working data it needs is made on first use: where it cannot be made (no room or no rights
    // in the temporary folder), this and every later use raise that shortage until it can.
    void Initialize();

    int RowsCount() const { return m_rowsCount; }
    int ColsCount() const { return m_colsCount; }

    // Column 0 reads as the row number; a row or column out of range reads as "".
    QString GetCell(int aRow, int aCol);
    // Out of range: nothing. Otherwise one keyed write; sets Modified.
    void SetCell(int aRow, int aCol, const QString& aValue);
    // The whole row in one read (false when out of range).
    bool GetRow(int aRow, RawRow& rRow);
    // The whole row as its stored UTF-8 bytes, without a QString per cell (raw_table_batch.cpp): the
    // bulk passes read rows this way, in order, so each read steps on the store's walk; EndRowWalk
    // lets the walk go at the end of a pass. False when out of range.
    bool GetRowUtf8(int aRow, Utf8Row& rRow);
    // The same with only the cells aCols (each within 1..96, none twice) read, the others empty: a
    // pass that needs a few columns of every row reads only those from the store.
    bool GetRowUtf8(int aRow, const std::vector<int>& aCols, Utf8Row& rRow);
    void EndRowWalk();
    // Rows read as GetRowUtf8 does (whole, or the cells aCols only), over a connection of their own,
    // for reader threads beside the document's own reads (raw_table_batch.cpp). nullptr while a
    // batch has written rows; the rows must not change while one lives.
    class AsideRows {
    public:
        virtual ~AsideRows() = default;
        virtual bool GetRowUtf8(int aRow, Utf8Row& rRow) = 0;
    };
    std::unique_ptr<AsideRows> OpenAsideRows(const std::vector<int>& aCols = {});
    int RowNumToRowID(int aRow) const;
    // The row number of a row identifier; 0 when no row has it.
    int RowIDToRowNum(int aRowID) const;
    // All 96 cells of a row in one keyed write (raw_table_batch.cpp); out of range: nothing. Sets Modified.
    void SetRow(int aRow, const RawRow& aValues);
    // Cells aFirstCol .. aFirstCol + aCount - 1 of a row (those within 1..96) in one keyed write.
    void SetCells(int aRow, int aFirstCol, const QString* aValues, int aCount);
    // Passes over many rows (raw_table_cells.cpp): cells of one row in any columns from one read of
    // its record, only these becoming texts (a column outside 1..96 reads ""); false when the row is
    // out of range. And the same values into the same cells (columns within 1..96, none twice) of
    // many rows, in few writes; rows out of range are passed over. Sets Modified.
    bool GetCells(int aRow, const int* aCols, int aCount, QString* rValues);
    void SetCellsInRows(const int* aRows, int aRowCount, const int* aCols, const QString* aValues, int aCount);
    // Cells aCols[k] (within 1..96, none twice) of one row take aValues[k], in one keyed write; out of
    // range: nothing. Sets Modified.
    void SetCellsAt(int aRow, const int* aCols, const QString* aValues, int aCount);
    // Cells aCols[k] (within 1..96, none twice) of many rows take values of their own: row aRows[i]
    // takes aValues[aValueOf[i] * aCount + k]; rows out of range are passed over. One write for the
    // lot (raw_table_cells.cpp). Sets Modified.
    void SetCellsOfRows(const int* aRows, const int32_t* aValueOf, int aRowCount, const int* aCols,
                        const QString* aValues, int aCount);
    // Many writes as one transaction: EndBatch with the level BeginBatch gave (pairs nest). A commit
    // that fails raises, with the level rolled back.
    int BeginBatch();
    void EndBatch(int aLevel);
    // A step that lasts whole or not at all (TableWriteBatch): BeginStep keeps the rows' order and
    // count and the modified flag and opens a transaction, which covers the error marks too;
    // CommitStep makes the step's writes durable (it raises when they did not last, the step undone);
    // CancelStep undoes the step. A step begun inside another joins it, with no transaction level of
    // its own: a savepoint would make the database keep a second copy of every page the outer step
    // changed before it. A joined step that fails fails the whole step. BeginStep gives the token
    // the other two take (0 for a joined step).
    int BeginStep();
    void CommitStep(int aToken);
    void CancelStep(int aToken) noexcept;

    void DeleteColumn(int aColNum);
    void InsertColumn(int aBeforeColNum);

    bool Modified() const { return m_modified; }
    void SetModified(bool aValue);

    void AddNewLines(int aCount);
    void InsertNewLines(int aBeforeRowNum, int aCount);
    void DeleteRows(int aRowNum, int aCount, bool aDontNotify = false);
    // Inclusive (first, last) row ranges, overlapping and in any order.
    void DeleteRowRanges(const QList<QPair<int, int>>& aRanges);
    // Element r nonzero deletes row r (element 0 is not used).
    void DeleteRowsByFlags(const QByteArray& aFlags);

    // Loading, saving and finding (raw_table_files.cpp, raw_table_find.cpp).
    bool LoadFromFile(const QString& aFileName, QString& rErrorMessage, bool aOnlyAppendRows = false);
    bool SaveToFile(const QString& aFileName, QString& rErrorMessage);
    bool LoadFromXMLFile(const QString& aFileName, QString& rErrorMessage); // raw_table_xml.cpp
    // aDir: 1 first, 2 up, 3 down. The row number, or 0 with a message.
    int FindErrorRow(int aDir, int aCurrentRowNum, QString& rErrorMessage);
    // From the cell after (rRowNum, rColNum) by aStep (+1, -1); never wraps.
    bool Find(const QString& aText, int aStep, int& rRowNum, int& rColNum);

    ErrStorage* errStorage() const { return m_errStorage.get(); }

    // After a failed step whose undoing the disk refused too, or a read of the rows that failed (the
    // disk refused it, or the rows' file is damaged), the rows' file cannot be read: the table keeps
    // its rows' order and count but has no cells to show, and nothing is saved, exported or copied
    // from it meanwhile. RequireRowsRead reads the rows now or raises why it cannot; ReadRowsAgain
    // tries once, quietly, and tells the views when it could.
    bool RowsUnread() const { return m_rowsUnsure; }
    // What the table shows while its rows cannot be read, in words that fit the cause of the last
    // failed read: the disk's refusal (nothing is lost, the rows come back when what refused them
    // gives way) or a fault of the working data.
    QString RowsUnsureText() const;
    // The table as the damaged working file aFile (a path) leaves it: whether that file holds the
    // rows (else the error marks alone), whether the rows are unread for a fault of the working data
    // or wait for the disk, whether the table has a file of its own and changes not saved.
    mWorkingDamage::DamagedTable DamagedBy(const QString& aFile) const;
    // A command found the working file aFile damaged: when it holds the rows, they are read now
    // (their list), so that what the user is told of them is what the file gives; rows that do not
    // read are shown unread from now on.
    void ReadRowsAfterDamage(const QString& aFile) noexcept;
    // The rows' list read from the file, where no page the connection keeps cached answers (a pass
    // that read the rows from the cache, a paint's read still using its pages): raises, the rows
    // shown unread from then on, when the file no longer gives them.
    void RequireRowsListRead();
    // The fault (no refusal of the disk: a damaged rows' file) that left the rows unread, while they
    // are; null otherwise.
    const ProgramError* RowsFault() const { return m_rowsUnsure && m_unreadFault ? &*m_unreadFault : nullptr; }
    void RequireRowsRead() { EnsureStoredRows(); }
    bool ReadRowsAgain() noexcept;

    // Why the last full LoadFromFile did not take the taxpayer file "Velmora.xml" beside the table,
    // or the last LoadFromXMLFile the notification's taxpayer part (a sentence for the user: the
    // file cannot be taken, or the settings could not be written); empty when it was taken, when
    // there is none, or when the taxpayer file is not well-formed XML. The rows stay loaded and the
    // stored title page unchanged either way.
    const QString& TitlePageMessage() const { return m_titlePageMessage; }
    // After a successful SaveToFile: what the table file could not take whole (cells longer than a
    // workbook's cell) and why the taxpayer file beside it could not be written (the table itself
    // was saved, and the table keeps its cells); empty when everything was written.
    const QString& SaveWarning() const { return m_saveWarning; }
    // After a successful SaveToFile: whether the file holds every cell whole (a workbook cuts a
    // longer cell); a table whose file lacks some of it still holds changes no file has.
    bool SavedWhole() const { return m_savedWhole; }

    // The table file last loaded; the main window sets it after a successful save.
    QString FileName;

    // Moves on whenever a deal number (column 1) may have changed or rows came, went or were
    // replaced: readers that keep something of column 1 between commands compare it.
    uint64_t DealNumbersStamp() const { return m_dealNumbersStamp; }
    // Moves on at every Initialize: the rows after it are another table's, whatever their identifiers.
    uint64_t TableStamp() const { return m_tableStamp; }

signals:
    void OnModifiedChanged();
    void OnRebind();
    void OnRowsCountChanged();
    void OnRowsContentChanged();
    void OnProgressStart(const QString& aText);
    void OnProgressChange(double aRate);
    void OnProgressStop();
    void OnClearErrors();
    void OnErrorsCountChanged();
    // A read of the rows failed outside a failed step (a paint, a move, a command's pass), whatever
    // the cause: the rows are shown unread from now on, until they are read again.
    void OnRowsUnread();

private:
    void ErrStorage_OnErrorsCountChanged();
    void ClearErrors();
    // The start every load shares: false with the message when the file is missing, else progress begins.
    bool BeginLoad(const QString& aFileName, QString& rErrorMessage);
    // A load replaces the rows once the file is read: the first aCount rows (those before it) go
    // with their records, and so does every record stored before the loaded ones.
    void DropLeadingRows(int aCount);
    // A load's row or commit that the working data refused (the load's step already undone): raises
    // a shortage of room or rights as such, otherwise gives false with the message.
    bool RefusedLoad(const ProgramError* aRefusal, QString& rErrorMessage);
    // The load's step committed: true; false with the message when the commit did not last.
    bool CommitLoad(TableWriteBatch& aStep, QString& rErrorMessage);
    void Grow();
    void GrowBy(int64_t aCount);
    bool MoveToRow(int aRow);
    void DropCurrentRow() { m_currentRow = 0; }
    std::vector<int32_t> CreateRecordForRow(int aCount);
    // The records of rows about to go, in one statement: done before the rows leave the identifier
    // array, so a deletion the database refuses leaves every row where it was.
    void DestroyRecords(const std::vector<int32_t>& aIds);
    // Removes the listed rows' errors; one announcement for the lot.
    void ClearErrorsOfRows(const std::vector<int32_t>& aIds);
    // Keeps the rows whose flag is 0 in their order from aFrom on; removes the others and their
    // records and errors.
    void CompactRows(int aFrom, const std::vector<uint8_t>& aDelete);
    void ShiftColumns(int aColNum, bool aInsert);
    bool AppendRow(const RawRow& aRow);
    // The same for a row of UTF-8 bytes (the bulk path of loads).
    bool AppendRow(const Utf8Row& aRow);
    // The row of a record just stored at the end: true.
    bool TakeAppendedRow(int32_t aId);
    // Why row aRowId could not be stored, for the caller's message box: aRefusal, the database's
    // error, by default its last refusal of a row.
    QString StoreFailureMessage(int32_t aRowId, const ProgramError* aRefusal = nullptr);

    // The rows' records, made with the error store on first need (Initialize, or the first use after
    // an Initialize that found no room): raises as the working data refuses while it cannot be made.
    RawRowsStore& Store();
    std::unique_ptr<ErrStorage> MakeErrStorage();

    std::unique_ptr<RawRowsStore> m_store;
    std::unique_ptr<ErrStorage> m_errStorage;
    std::vector<int32_t> m_ids; // element r-1: identifier of row r; size() is the capacity
    int m_rowsCount = 0;
    int32_t m_lastRowId = 0;
    int m_colsCount = RawRow::kColsCount;
    int m_currentRow = 0;
    RawRow m_rowCache; // the cells of m_currentRow
    bool m_modified = false;
    uint64_t m_dealNumbersStamp = 0;
    uint64_t m_tableStamp = 0;
    void TouchDealNumbers() { ++m_dealNumbersStamp; }
    // What a step changes besides the records: the rows' order and count, and the modified flag.
    struct RowsState {
        std::vector<int32_t> Ids;
        bool Modified = false;
    };
    RowsState KeepRowsState() const;
    // The rows are aIds (the identifier array's capacity kept).
    void SetRowIds(const std::vector<int32_t>& aIds);
    // Rolls the level back (unless the database already gave it up), then shows what the files hold:
    // the rows and marks as read back, with the rows' order and the flag of aBefore where the file
    // holds the same rows.
    void CancelBatch(int aLevel, const RowsState& aBefore) noexcept;
    // The rows after a failure: the records aStored (ascending) as the file holds them, in the order
    // of aShown as far as it has them.
    void TakeStoredRows(const RowsState& aShown, const std::vector<int32_t>& aStored);
    // Rows left unread by a failure are read now; raises while they still cannot be.
    void EnsureStoredRows();
    // Raises the failure of a step that cannot last whole.
    [[noreturn]] void RaiseStepLost();

    // After the rows were read back: the views hear of a new count when it is not the one they
    // were last told, else of new contents.
    void TellViewsOfRows();
    int m_rowsAnnounced = 0;  // the count the views were last told (OnRowsCountChanged, OnRebind)
    bool m_rowsUnsure = false;  // the rows' file could not be read after a failed step, or a read of it failed
    int32_t m_unreadId = 0;     // the record whose read failed last (read again with the list of rows)
    // Why the rows' last read failed: what the disk lacks, or None for a fault of the working data
    // (a damaged file).
    ProgramError::Shortage m_unreadCause = ProgramError::Shortage::Failure;
    std::optional<ProgramError> m_unreadFault;  // that failure, when it was no refusal of the disk
    // The records the file holds, ascending, and the one whose read was refused read too; raises
    // while the disk refuses either.
    std::vector<int32_t> ReadStoredIds();
    // Called inside the handler of a failed read of row aRow: the rows are marked unread
    // (OnRowsUnread), never shown as empty values; the caller raises on.
    void NoteReadFailed(int aRow);
    // Called inside the handler of a failure that leaves the rows unread: keeps its cause.
    void KeepUnreadCause();
    int m_stepDepth = 0;   // steps open, the joined ones included
    int m_stepLevel = 0;   // the outermost step's transaction level
    bool m_stepBroken = false;  // a joined step failed: the outer one cannot last
    RowsState m_stepBefore;
    QString m_titlePageMessage;
    QString m_saveWarning;
    bool m_savedWhole = true;
};
