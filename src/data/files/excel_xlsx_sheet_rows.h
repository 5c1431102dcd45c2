#pragma once
// The SAX side of reading an .xlsx sheet: a small state machine over <row>, <c>, <v>, <is> and <t>
// that turns the events of the sheet into rows of shown texts, queued until they are taken.
#include "data/document/utf8_row.h"
#include "data/files/excel_sax_part.h"
#include "data/files/excel_xlsx_cell_text.h"
#include "data/files/excel_xlsx_string_item.h"

#include <string>
#include <vector>

namespace excel {

class XlsxSharedStrings;

class XlsxSheetRows final : public SaxSink {
public:
    XlsxSheetRows(int colsCount, const XlsxSharedStrings& sharedStrings, const std::vector<bool>& dateStyles,
                  bool date1904);
    void SetPart(SaxPart* part) { m_part = part; }

    bool BeforeCells() const { return m_phase == Phase::BeforeData; }
    int AnnouncedLastRow() const { return m_announcedLastRow; }
    // The next queued row that holds a value, swapped into rRow; false when none is queued.
    bool Take(int& rRowNum, Utf8Row& rRow);
    size_t Pending() const { return m_count - m_head; }
    // Why the sheet cannot be read further (a row number past any sheet), empty while it can.
    const QString& Failure() const { return m_failure; }

    void StartElement(const char* local, int nAttributes, const xmlChar** attributes) override;
    void EndElement(const char* local, bool aEmptyTag) override;
    void Characters(const char* text, int size) override;

private:
    enum class Phase { BeforeData, InData, Done };

    void BeginRow(int nAttributes, const xmlChar** attributes);
    void EndRow();
    void BeginCell(int nAttributes, const xmlChar** attributes);
    void EndCell();

    const int m_colsCount;
    const XlsxSharedStrings& m_sharedStrings;
    const std::vector<bool>& m_dateStyles;
    const XlsxCellText m_cellText;
    SaxPart* m_part = nullptr;

    Phase m_phase = Phase::BeforeData;
    int m_depth = 0;
    int m_dataDepth = 0;
    int m_announcedLastRow = 0;
    QString m_failure;

    // The row being read.
    int m_rowDepth = 0;
    int m_prevRow = 0;
    int m_rowNum = 0;
    int m_prevCol = 0;
    bool m_rowHasValue = false;
    Utf8Row m_row;

    // The cell being read.
    int m_cellDepth = 0;
    int m_col = 0;
    XlsxCellType m_type = XlsxCellType::Number;
    int m_style = 0;
    bool m_hasContent = false;
    int m_collectDepth = 0;  // <v>: its whole text
    int m_skipDepth = 0;     // a formula or an extension: not a value
    XlsxStringItem m_item;   // <is>
    std::string m_text;
    std::string m_shown;

    // Rows read and not yet taken; slots past m_count keep their buffers for reuse.
    std::vector<Utf8Row> m_ready;
    std::vector<int> m_readyNums;
    size_t m_head = 0;
    size_t m_count = 0;
};

// "CR300" -> column 96 and row 300 from [begin, end); parts that are missing stay 0.
void ParseCellRef(std::string_view ref, int& rCol, int& rRow);
// A whole number at the start of text; fallback when there is none.
int ParseLeadingInt(std::string_view text, int fallback);

}  // namespace excel
