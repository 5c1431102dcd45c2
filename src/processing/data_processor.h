#pragma once
// The table processor: runs one long operation on the document (the data check, the bulk edits,
// the XML export and its normalisation) and tells its one holder, the main window, about progress,
// the export log and changes through its events.
//
// The frame every operation shares lives here: the current cell (fCurrRow, fCurrCol) with its
// readers, the silent parsers and the recording of findings into the document's error store. The
// readers trim the text and read a lone "-" as empty; the document keeps the text as typed.
//
// A processor lives for one command: the main window creates it, sets Table, runs one operation and
// drops it.
#include "processing/col_oper_item.h"
#include "shared/value.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class IPrintModule;
class LinkCollector;
class RawTable;
class Utf8Row;
struct ExportOptions;

class DataProcessor : public QObject {
    Q_OBJECT
public:
    explicit DataProcessor(QObject* parent = nullptr);
    ~DataProcessor() override;

    // The document worked on; set by the creator before any operation.
    RawTable* Table = nullptr;
    // Full paths of the XML files the last export wrote; empty before the first export.
    QStringList ExportedFiles;

    // --- The data check (check_data.cpp).
    void CheckData();
    // Clears the row's errors and applies the column rules to it; no events, no link checks.
    void RecheckRow(int32_t aRowNum);

    // --- Validators (value_validators.cpp): each reads the current cell, records a cell error with
    // its message when the value is not acceptable and hands an accepted value back.
    bool NeedString(bool aRequired, int32_t aMaxLength, const QString& aAbsentErrorPrefix, QString& rValue);
    bool NeedNumericCode(bool aRequired, int32_t aMinLength, int32_t aMaxLength, int32_t aMinValue,
                         int32_t aMaxValue, const QString& aAbsentErrorPrefix, QString& rValue,
                         const QString& aHint = QString());
    bool NeedStringCode(bool aRequired, int32_t aMinLength, int32_t aMaxLength, const QString& aAbsentErrorPrefix,
                        QString& rValue);
    bool NeedLong(bool aRequired, const QString& aAbsentErrorPrefix, int32_t& rValue);
    bool NeedLongRanged(bool aRequired, int32_t aMin, int32_t aMax, const QString& aAbsentErrorPrefix,
                        int32_t& rValue);
    bool NeedInteger(bool aRequired, int32_t aMaxDigits, int32_t aKind, const QString& aAbsentErrorPrefix,
                     double& rValue);
    bool NeedFlag(bool aRequired, const QString& aAbsentErrorPrefix, int32_t& rValue);
    // rValue: the date's serial (days since 30.12.1899).
    bool NeedDate(bool aRequired, const QString& aAbsentErrorPrefix, double& rValue);
    bool NeedToBeEmptyIf(bool aCondition, const QString& aPrefix);
    bool CheckOksm(const QString& aCode);

    // --- The XML export (defined by the export subsystem, src/export/).
    void ExportToXml(const ExportOptions& aOptions);
    void ParseTableForExport();
    void ParseTableForViewExplorer();
    void CheckFileBySchema(const QString& aFileName);

    // Raises OnExportLog unless the log is suppressed.
    void WriteExportLog(int32_t aType, const QString& aMessage);
    // Raises OnSetExportFolder unless the log is suppressed.
    void AnnounceExportFolder(const QString& aFolder);
    // The XML writer's events, passed on: progress as 0.5, 0.5 + 0.4 x rate and 0.9 of the export;
    // its log lines and written files unless the log is suppressed.
    void fExporter_OnAddExportedFile(const QString& aFileName);
    void fExporter_OnExportLog(int32_t aType, const QString& aMessage);
    void fExporter_OnProgressChange(double aRate);
    void fExporter_OnProgressStart();
    void fExporter_OnProgressStop();

    // --- Amount rounding and copying deal values within a deal.
    // Rounds cell (aRowNum, aCol) to whole roubles and writes it back, also when only its text
    // changes (round_sum.cpp). A cell holding no number is left as it is, unwritten.
    void RoundSum(int32_t aCol, int32_t aRowNum);
    // Rounds, in every row, the amount fields whose "RoundSum..." setting is 1 (default 0); only
    // cells whose text changes are written, in one batch.
    void RoundSumAll();
    // Copies the value of cell (aRowNum, aCol), as read, into the other rows of its deal (column 1
    // equal as read) and re-checks each written row when "AutoReCheckRow" is 1 (group_edit_1a.cpp).
    // With "AutoEdit1AOnlyNeighbor" 1 only the unbroken run of the deal around aRowNum is written;
    // otherwise every row of the deal, aRowNum too. An empty deal number copies nothing.
    void GroupEdit1A(int32_t aCol, int32_t aRowNum);

    // --- Filling columns by rules.
    // In every row where all of aConds hold, writes the values of aOpers (column_fill.cpp); clears the
    // document's errors. aConds are prepared in place (codes 9-15, NumValue, DateValue) and are spent
    // afterwards. A "less/greater" condition whose value reads as no number (date) raises before any
    // row changes.
    void GroupSearchAndReplace(TColOperItems& aConds, const TColOperItems& aOpers);
private:
    void PrepareCondsForGroupSR(TColOperItems& aConds);
    // aRow holds at least the cells of the conditions' columns.
    bool IsRowMatchesForGroupSR(const Utf8Row& aRow, const TColOperItems& aConds);
    // Writes the operations into each of the rows, in one write for the lot.
    void PerformGroupSRInRow(const std::vector<int32_t>& aRowNums, const TColOperItems& aOpers);
    // The cell being matched, and the columns and values being written, kept between rows.
    QString fGroupSRCell;
    QList<int> fGroupSRCols;
    QStringList fGroupSRCells;
public:

    // --- Joining equal deal subjects and sums per deal (union_deals.cpp, summ_by_deal.cpp).
    // Joins rows equal in every cell but quantity, total and deal date (columns 92-96 aside, letter
    // case ignored) into their first row; aDateAlg: 1 the latest date of the group, 2 the end of the
    // reporting year. Shows its result (or the missing year) in a message box; under two rows nothing.
    void UnionDeals(int32_t aDateAlg);
    // Adds columns 32-35 over the rows of each deal number and writes the totals into all of them;
    // shows its result. aOpt: every value groups the same way.
    void SummByDeal(int32_t aOpt);
private:
    struct UnionValues;
    struct UnionKept;
    // Whether the row's quantity, total and date read; their values into rValues. Records the findings.
    bool CheckRowForDealsUnion(int32_t aRowNum, const Utf8Row& aCells, UnionValues& rValues);
    // A source row's values added into its kept row's, the date by the run's rule.
    void MergeRowForDealsUnion(const UnionValues& aSource, UnionValues& rKept);
    bool CheckRowForSummByDeal(int32_t aRowNum);
    // What both share (bulk_pass_end.cpp): a row pass left after a failure (the held row and the
    // walk let go, notifications back on and the count the undoing restored announced); the end of a run (progress stop, refresh, result box);
    // "В 3 строках" for a count of rows.
    void LeaveRowPass();
    void ShowBulkResult(const QString& aText, const QString& aTitle);
    static QString InRowsPhrase(int32_t aCount);
public:

    // --- Printing through the print module (print_document.cpp).
    // Exports the document into a temporary file, prints it whole (PrintDocument) or the listed pages
    // on the named printer (PrintPages), then deletes the file, also after a failure. A failing print
    // call is told in a warning; other failures pass up.
    void PrintDocument();
    void PrintPages(const QString& aPrinterName, const QString& aPagesList);
    // Prints an existing notification file; Table is not needed. A failing print call passes up.
    void PrintDocumentFile(const QString& aFileName);
private:
    // The template is there and a module can be made; otherwise says so and gives false.
    bool CheckGnivzPrintModule();
    // PrintDocument and PrintPages but for the print call.
    void PrintExportedDocument(const std::function<void(IPrintModule&, const QString&)>& aPrint);
public:

    // --- The frame the operations share. The current cell is (fCurrRow, fCurrCol); callers set both
    // directly before reading. A row outside the table or a column outside 1..96 is the caller's fault.
    int32_t fCurrRow = 0;
    int32_t fCurrCol = 0;

    // The current cell, trimmed; a lone "-" reads as empty.
    QString GetCurrent();
    // The cell of the current row in column aCol.
    QString GetCell(int32_t aCol);
    // The cell at (aRow, aCol); the current row is neither used nor changed.
    QString GetCellEx(int32_t aCol, int32_t aRow);
    // The display name of the current column ("Количество (120)").
    QString CurrentColumnName();
    // GetCurrent, then the next column becomes current.
    QString GetNextCell();
    // As GetNextCell, without blanks and with "," turned into "." ("1 000,50" gives "1000.50").
    QString GetNextNumberCell();
    // As GetNextCell; a date (also with "/" or "-") comes back as DD.MM.YYYY, anything else as read.
    QString GetNextDateCell();

    // Bulk passes (the check, the normalisation) hand over each row as its stored UTF-8 cells: the
    // readers then take views of it instead of reading through the table. nullptr ends that.
    // aValues, when given, are the cells' values made beforehand by MakeRowValues.
    void HoldRowCells(int32_t aRow, const Utf8Row* aCells,
                      const std::array<std::string_view, 97>* aValues = nullptr);
    // The values of a row's cells as the readers give them (element c for column c), for a reader
    // that makes them ahead (RowBlockReader).
    static void MakeRowValues(const Utf8Row& aRow, std::array<std::string_view, 97>& rValues);
    // Cell aCol of the current row as GetCell reads it (trimmed, a lone "-" empty), as UTF-8; valid
    // until the next read.
    std::string_view ValueUtf8(int32_t aCol) {
        if (fRowCells && fRowCellsRow == fCurrRow && aCol >= 1 && size_t(aCol) < fRowValues.size())
            return fValues[aCol];
        return ValueUtf8Read(aCol);
    }

    // Silent parsers of the current cell: they record nothing and report through rOk and rErrText.
    void ParseIntegerCell(bool& rOk, QString& rErrText, bool aEmptyAllowed, double aDefault, double& rValue);
    void ParseNumberCell(bool& rOk, QString& rErrText, bool aEmptyAllowed, double aDefault, double& rValue);
    // rValue: a date, or null.
    void ParseDateCell(bool& rOk, QString& rErrText, bool aEmptyAllowed, Value& rValue);

    // Findings of the current row: at the current cell, at column aColNum (-1: the current column),
    // of the whole row.
    void LogCellError(const QString& aErrText);
    void LogCellErrorAt(const QString& aErrText, int32_t aColNum);
    void LogRowError(const QString& aErrText);

    // The participant of the current row: 1 natural person, 2 organisation, 0 not recognised.
    int32_t RecognizePartPersonType();

    // One step of the data check done; progress every 128 steps and at the last.
    void StepIsDone();
    int32_t fProgressTotal = 0;
    int32_t fProgressDone = 0;

    // Running identifiers and export numbers of the normalisation, reset at its start.
    struct ExportCounters {
        int32_t DealId = 0;
        int32_t ObjId = 0;
        int32_t PartId = 0;
        int32_t DealNumber = 0;
        int32_t PartNumber = 0;
    };
    ExportCounters fExportCounters;
    // The date rule of the running union of deals (1 or 2) and, for rule 2, 31 December of the
    // reporting year (empty until set).
    int32_t fUnionDateAlg = 0;
    Value fPeriodEndDate;
    // The options of the running export.
    std::shared_ptr<ExportOptions> fExportOptions;
    // True only inside an export run: no export log, folder or file events.
    bool fSuppressLog = false;
    // The data check stopped on its error limit and has said so.
    bool fErrorLimitReached = false;

signals:
    // In this order: progress start, change (0..1), stop, text (never raised), export log line, export
    // folder, exported file, refresh (the table's content changed), errors changed (the store was rebuilt).
    void OnProgressStart(const QString& aText);
    void OnProgressChange(double aRate);
    void OnProgressStop();
    void OnProgressText(const QString& aText);
    void OnExportLog(int32_t aType, const QString& aMessage);
    void OnSetExportFolder(const QString& aFolder);
    void OnAddExportedFile(const QString& aFileName);
    void OnRefresh();
    void OnErrorsChanged();

private:
    // --- The check (check_data.cpp and the rule files).
    void IntCheckRow(int32_t aRowNum);
    bool ExceededLimitOfNumberErrors();
    void CheckLinks();
    // Reads the links of the rows not yet gathered.
    void CollectLinks();
    // Each row in turn as the current row, until the error limit is passed; one progress step each.
    void WalkRowsForLinks(const std::function<void(int32_t)>& aRecordRow);
    void CheckDealLinks();
    void CheckPartLinks();
    void CheckDealColumns();
    void CheckObjectColumns();
    void CheckParticipantColumns();
    void CheckOrganisationColumns();
    void CheckPersonColumns();

    // NeedString, NeedNumericCode and NeedStringCode handing an accepted value back as a view of the
    // current cell, for the rules that only test it further. The rules run with their row held
    // (HoldRowCells), so the views last for the row.
    bool ReadString(bool aRequired, int32_t aMaxLength, const QString& aAbsentErrorPrefix, std::string_view& rValue);
    bool ReadNumericCode(bool aRequired, int32_t aMinLength, int32_t aMaxLength, int32_t aMinValue, int32_t aMaxValue,
                         const QString& aAbsentErrorPrefix, std::string_view& rCode, const QString& aHint = QString());
    bool ReadStringCode(bool aRequired, int32_t aMinLength, int32_t aMaxLength, const QString& aAbsentErrorPrefix,
                        std::string_view& rCode);
    // A classifier's test of a code; its own message is recorded on the current cell when it fails.
    // Codes of digits are first looked up as they are in the dictionary of kind aDictType (0: none).
    void CheckCodeByDict(int aDictType, bool (*aCheck)(const QString&, QString&), std::string_view aCode);

    // Reads row aRowNum into rRow and holds it as the current row's cells.
    void HoldRow(int32_t aRowNum, Utf8Row& rRow);
    // Lets go of the held row, the table's walk and the links at the end of a check; with
    // aReturnMemory the freed memory goes back to the system too.
    void ReleaseRunState(bool aReturnMemory);

    // The links of the running check, gathered row by row.
    std::shared_ptr<LinkCollector> fLinks;

    // The current cell as stored, without trimming.
    QString RawCell(int32_t aCol, int32_t aRow);

    // The row a bulk pass holds (HoldRowCells) and room for a cell read through the table and for a
    // text made of a view.
    const Utf8Row* fRowCells = nullptr;
    int32_t fRowCellsRow = 0;
    std::array<std::string_view, 97> fRowValues{};  // the held row's cells as read (element c: column c)
    const std::string_view* fValues = fRowValues.data();  // the values read: fRowValues or the caller's
    std::string fCellScratch;
    QString fTextScratch;
    QString fNameCode, fSideCode;  // the deal's name and side codes as the code table takes them
    std::string_view CurrentUtf8() { return ValueUtf8(fCurrCol); }
    // ValueUtf8 of a cell outside the held row, read through the table.
    std::string_view ValueUtf8Read(int32_t aCol);
    // A view as a text, in the processor's room (valid until the next call).
    const QString& ScratchText(std::string_view aUtf8);
    // The required message for an empty value of the current column.
    QString RequiredMessage(const QString& aAbsentErrorPrefix);
};
