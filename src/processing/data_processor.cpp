/*
 * Implements the frame the table processor's operations share: reading the current cell, parsing
 * it silently, recording findings and passing on progress and export events. Reads use the held
 * row when a bulk pass has set one with HoldRowCells and that row is the current one. Otherwise
 * they read the stored text through the table and trim it there. The three parsers share one
 * empty-cell rule and one number reader, and each resets rOk and rErrText before reading. Export
 * events go out only while fSuppressLog is false, and the writer's progress is mapped into the
 * 0.5..0.9 stretch of the bar.
 */
#include "processing/data_processor.h"

#include "data/document/column_catalog.h"
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/document/utf8_row.h"
#include "processing/cell_text.h"
#include "processing/cell_view.h"
#include "shared/common_calc.h"
#include "shared/conversions.h"
#include "shared/program_error.h"
#include "shared/utf8_text.h"

namespace {

const QString kDataProcessorModule = QStringLiteral("DataProcessor");
using cellText::ReadAsValue;
using cellText::WithDatePoints;

}  // namespace

DataProcessor::DataProcessor(QObject* parent) : QObject(parent) {}

DataProcessor::~DataProcessor() = default;

// Table->GetCell takes the row first and the column second; this helper takes them the other way
// round.
QString DataProcessor::RawCell(int32_t aCol, int32_t aRow) { return Table->GetCell(aRow, aCol); }

void DataProcessor::MakeRowValues(const Utf8Row& aRow, std::array<std::string_view, 97>& rValues) {
    // Slot 0 is left as it was; each column 1..kColsCount gets a view of aRow's own text, so the
    // array is good only while aRow's cells live.
    for (int c = 1; c <= Utf8Row::kColsCount; ++c) rValues[size_t(c)] = cellView::ReadAsValue(aRow.Cell(c));
}

// Passing nullptr ends the hold: fRowCellsRow becomes 0, and fValues is then never read, because
// every reader tests fRowCells first.
void DataProcessor::HoldRowCells(int32_t aRow, const Utf8Row* aCells, const std::array<std::string_view, 97>* aValues) {
    fRowCells = aCells;
    fRowCellsRow = aCells ? aRow : 0;
    // Each cell is trimmed once, however many rules read it; values made beforehand are read where
    // they are.
    if (aCells) {
        if (aValues) {
            // Only the pointer is kept, so the caller's array must outlive the hold.
            fValues = aValues->data();
        } else {
            // Without ready values the row is trimmed into the processor's own array, once per
            // hold, however many rules read it afterwards.
            MakeRowValues(*aCells, fRowValues);
            fValues = fRowValues.data();
        }
    }
}

std::string_view DataProcessor::ValueUtf8Read(int32_t aCol) {
    // The table's text is converted into fCellScratch, so the view returned here is overwritten by
    // the next read on this path.
    fCellScratch.clear();
    utf8::AppendUtf8(RawCell(aCol, fCurrRow), fCellScratch);
    return cellView::ReadAsValue(fCellScratch);
}

const QString& DataProcessor::ScratchText(std::string_view aUtf8) {
    // The same room is reused on every call, so a caller that keeps the text must copy it.
    cellView::AssignTo(fTextScratch, aUtf8);
    return fTextScratch;
}

QString DataProcessor::GetCurrent() {
    VM_PROC_BEGIN
    if (fRowCells && fRowCellsRow == fCurrRow && fCurrCol >= 1 && fCurrCol <= Utf8Row::kColsCount)
        return utf8::ToQString(ValueUtf8(fCurrCol));
    return ReadAsValue(RawCell(fCurrCol, fCurrRow));
    VM_PROC_END(kDataProcessorModule, QStringLiteral("GetCurrent"))
}

QString DataProcessor::GetCell(int32_t aCol) {
    VM_PROC_BEGIN
    if (fRowCells && fRowCellsRow == fCurrRow && aCol >= 1 && aCol <= Utf8Row::kColsCount)
        return utf8::ToQString(ValueUtf8(aCol));
    return ReadAsValue(RawCell(aCol, fCurrRow));
    VM_PROC_END(kDataProcessorModule, QStringLiteral("GetCell"))
}

QString DataProcessor::GetCellEx(int32_t aCol, int32_t aRow) {
    VM_PROC_BEGIN
    return ReadAsValue(RawCell(aCol, aRow));
    VM_PROC_END(kDataProcessorModule, QStringLiteral("GetCellEx"))
}

QString DataProcessor::CurrentColumnName() {
    VM_PROC_BEGIN
    return mxBigData::GetInputColumnName(fCurrCol);
    VM_PROC_END(kDataProcessorModule, QStringLiteral("CurrentColumnName"))
}

QString DataProcessor::GetNextCell() {
    QString v = GetCurrent();
    ++fCurrCol;
    return v;
}

QString DataProcessor::GetNextNumberCell() {
    QString v = GetNextCell();
    // Only the plain space is dropped; other blank characters stay in the text.
    v.remove(QLatin1Char(' '));
    v.replace(QLatin1Char(','), QLatin1Char('.'));
    return v;
}

QString DataProcessor::GetNextDateCell() {
    const QString v = GetNextCell();
    if (v.isEmpty()) return v;
    // WithDatePoints runs first so that other separators can parse; a text that does not become a
    // Date comes back as read, not emptied.
    const Value date = mZvCommonCalc::StringToDate(WithDatePoints(v), Value());
    if (date.kind() == Value::Kind::Date) return mZvCommonCalc::DateToString(date);
    return v;
}

namespace {

// What the three parsers share: the empty cell and the reading of a number.
bool EmptyCellOutcome(const QString& value, bool aEmptyAllowed, bool& rOk, QString& rErrText) {
    // True tells the caller to stop: the cell was empty, and either rOk became true (empty
    // allowed) or the required message was set.
    if (!value.isEmpty()) return false;
    if (aEmptyAllowed)
        rOk = true;
    else
        rErrText = QStringLiteral("Это поле должно быть заполнено.");
    return true;
}

void ReadNumber(const QString& value, double aDefault, bool& rOk, QString& rErrText, double& rValue) {
    bool ok = false;
    // On failure rValue falls back to aDefault and rOk stays false, as every parser here has set
    // it.
    const double d = mErrorHandling::TryToDoubleAnySeparator(Value(value), aDefault, ok);
    if (ok) {
        rOk = true;
        rValue = d;
    } else {
        rErrText = QStringLiteral("Значение должно быть числом.");
        rValue = aDefault;
    }
}

}  // namespace

void DataProcessor::ParseIntegerCell(bool& rOk, QString& rErrText, bool aEmptyAllowed, double aDefault,
                                     double& rValue) {
    rOk = false;
    rErrText.clear();
    const QString v = GetCurrent();
    if (EmptyCellOutcome(v, aEmptyAllowed, rOk, rErrText)) {
        rValue = aDefault;
        return;
    }
    // One leading minus is allowed, so "-12" tests "12" while "--1" fails. A lone "-" cannot get
    // here, because GetCurrent reads it as empty.
    const QStringView digits = v.startsWith(QLatin1Char('-')) ? QStringView(v).mid(1) : QStringView(v);
    if (digits.isEmpty() || !mZvCommonCalc::IsAllDigits(digits.toString())) {
        rErrText = QStringLiteral("Значение должно быть целым числом.");
        return;
    }
    ReadNumber(v, aDefault, rOk, rErrText, rValue);
}

void DataProcessor::ParseNumberCell(bool& rOk, QString& rErrText, bool aEmptyAllowed, double aDefault,
                                    double& rValue) {
    rOk = false;
    rErrText.clear();
    const QString v = GetCurrent();
    if (EmptyCellOutcome(v, aEmptyAllowed, rOk, rErrText)) {
        rValue = aDefault;
        return;
    }
    ReadNumber(v, aDefault, rOk, rErrText, rValue);
}

void DataProcessor::ParseDateCell(bool& rOk, QString& rErrText, bool aEmptyAllowed, Value& rValue) {
    rOk = false;
    rErrText.clear();
    rValue = Value::null();
    const QString v = GetCurrent();
    if (EmptyCellOutcome(v, aEmptyAllowed, rOk, rErrText)) return;
    // Impossible dates (31.02.2019) are no dates: StringToDate rolls nothing over.
    const Value date = mZvCommonCalc::StringToDate(WithDatePoints(v), Value());
    // On this path rValue stays the null value set above.
    if (mZvCommonCalc::IsEmptyDate(date)) {
        rErrText = QStringLiteral("Значение должно быть датой.");
        return;
    }
    rOk = true;
    rValue = date;
}

void DataProcessor::LogCellError(const QString& aErrText) {
    VM_PROC_BEGIN
    Table->errStorage()->AddCellError(Table->RowNumToRowID(fCurrRow), fCurrCol, aErrText);
    VM_PROC_END(kDataProcessorModule, QStringLiteral("LogCellError"))
}

void DataProcessor::LogCellErrorAt(const QString& aErrText, int32_t aColNum) {
    VM_PROC_BEGIN
    const int32_t col = aColNum == -1 ? fCurrCol : aColNum;
    Table->errStorage()->AddCellError(Table->RowNumToRowID(fCurrRow), col, aErrText);
    VM_PROC_END(kDataProcessorModule, QStringLiteral("LogCellError"))
}

void DataProcessor::LogRowError(const QString& aErrText) {
    VM_PROC_BEGIN
    Table->errStorage()->AddRowError(Table->RowNumToRowID(fCurrRow), aErrText);
    VM_PROC_END(kDataProcessorModule, QStringLiteral("LogRowError"))
}

void DataProcessor::StepIsDone() {
    VM_PROC_BEGIN
    const int32_t d = ++fProgressDone;
    const int32_t t = fProgressTotal;
    if (d < t) {
        if (d % 128 == 0 && t > 0) emit OnProgressChange(double(d) / double(t));
    } else if (d == t) {
        emit OnProgressChange(1.0);
    } else {
        fProgressDone = t;
    }
    VM_PROC_END(kDataProcessorModule, QStringLiteral("StepIsDone"))
}

void DataProcessor::WriteExportLog(int32_t aType, const QString& aMessage) {
    if (!fSuppressLog) emit OnExportLog(aType, aMessage);
}

void DataProcessor::AnnounceExportFolder(const QString& aFolder) {
    if (!fSuppressLog) emit OnSetExportFolder(aFolder);
}

void DataProcessor::fExporter_OnAddExportedFile(const QString& aFileName) {
    if (!fSuppressLog) emit OnAddExportedFile(aFileName);
}

void DataProcessor::fExporter_OnExportLog(int32_t aType, const QString& aMessage) { WriteExportLog(aType, aMessage); }

// Maps the writer's 0..1 onto 0.5..0.9 of the whole run, so a rate of 0.5 shows as 0.7.
void DataProcessor::fExporter_OnProgressChange(double aRate) { emit OnProgressChange(0.5 + 0.4 * aRate); }

void DataProcessor::fExporter_OnProgressStart() { emit OnProgressChange(0.5); }

void DataProcessor::fExporter_OnProgressStop() { emit OnProgressChange(0.9); }
