/*
 * Turns the SAX events of a worksheet into rows of shown cell text, queued for Take. Element depth
 * drives a small state machine. Before sheetData only the dimension is read. Inside it, a row, a
 * cell and the cell's value or inline string are each tracked by the depth at which they opened,
 * and any other cell child is skipped whole. Rows and columns without numbers, or out of order,
 * follow the previous ones, and rows with no shown value are never queued.
 */
#include "data/files/excel_xlsx_sheet_rows.h"

#include "data/files/excel_xlsx_shared_strings.h"

#include <charconv>
#include <cstring>

namespace excel {

namespace {
constexpr int kMaxSheetRows = 1 << 20;

bool Is(const char* local, const char* expected) { return std::strcmp(local, expected) == 0; }
}  // namespace

void ParseCellRef(std::string_view ref, int& rCol, int& rRow) {
    rCol = 0;
    rRow = 0;
    const char* p = ref.data();
    const char* end = p + ref.size();
    for (; p < end && ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')); ++p) {
        // ASCII letters masked with 0x1F count 1 to 26 in either case, so "AB12" gives column
        // 1*26+2 = 28 and row 12; a column past 1<<20 stops with row 0.
        rCol = rCol * 26 + ((*p & 0x1F));
        if (rCol > 1 << 20) return;
    }
    if (p < end && *p == '$') ++p;
    std::from_chars(p, end, rRow);
}

int ParseLeadingInt(std::string_view text, int fallback) {
    int v = fallback;
    // "12x" gives 12; text without leading digits gives the fallback.
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    return r.ec == std::errc() ? v : fallback;
}

XlsxSheetRows::XlsxSheetRows(int colsCount, const XlsxSharedStrings& sharedStrings,
                             const std::vector<bool>& dateStyles, bool date1904)
    : m_colsCount(colsCount), m_sharedStrings(sharedStrings), m_dateStyles(dateStyles), m_cellText(date1904) {}

bool XlsxSheetRows::Take(int& rRowNum, Utf8Row& rRow) {
    // The queue is drained from m_head; once it is empty both indexes go back to 0, so the slots
    // and the row buffers swapped into them are reused.
    if (m_head == m_count) return false;
    rRowNum = m_readyNums[m_head];
    std::swap(rRow, m_ready[m_head]);
    rRow.CurrColNum = 1;
    if (++m_head == m_count) m_head = m_count = 0;
    return true;
}

void XlsxSheetRows::StartElement(const char* local, int nAttributes, const xmlChar** attributes) {
    ++m_depth;
    // Inside a skipped element or a <v> being collected, child elements are only counted.
    if (m_skipDepth || m_collectDepth) return;
    if (m_phase == Phase::BeforeData) {
        if (Is(local, "dimension")) {
            ForEachAttribute(nAttributes, attributes, [&](const char* name, std::string_view value) {
                if (!Is(name, "ref")) return;
                const size_t colon = value.find(':');
                int col = 0;
                // Only the end of the range counts: "A1:C20" announces row 20, and a lone "B7"
                // announces row 7.
                ParseCellRef(colon == std::string_view::npos ? value : value.substr(colon + 1), col, m_announcedLastRow);
            });
        } else if (Is(local, "sheetData")) {
            m_phase = Phase::InData;
            m_dataDepth = m_depth;
        }
        return;
    }
    if (m_phase != Phase::InData) return;
    if (!m_rowDepth) {
        if (Is(local, "row")) BeginRow(nAttributes, attributes);
    } else if (!m_cellDepth) {
        if (Is(local, "c")) BeginCell(nAttributes, attributes);
    } else if (m_item.Active()) {
        m_item.Start(local, m_depth);
    } else if (Is(local, "v")) {  // children of the cell: the last <v> or <is> holds its value
        m_text.clear();
        m_hasContent = true;
        m_collectDepth = m_depth;
    } else if (Is(local, "is")) {
        m_text.clear();
        m_hasContent = true;
        m_item.Begin(m_depth);
    } else {
        // Any other child of the cell is skipped together with everything it holds.
        m_skipDepth = m_depth;
    }
}

void XlsxSheetRows::EndElement(const char* local, bool aEmptyTag) {
    if (m_skipDepth || m_collectDepth) {
        if (m_depth == m_skipDepth) m_skipDepth = 0;
        if (m_depth == m_collectDepth) m_collectDepth = 0;
    } else if (m_item.Active()) {
        m_item.End(m_depth);
    } else if (m_cellDepth) {
        if (m_depth == m_cellDepth) EndCell();
    } else if (m_rowDepth) {
        if (m_depth == m_rowDepth) EndRow();
    } else if (m_phase == Phase::InData && Is(local, "sheetData") && (!aEmptyTag || m_depth == m_dataDepth)) {
        // What follows the cells is never looked at, damaged or not.
        m_phase = Phase::Done;
        if (m_part) m_part->Stop();
    }
    --m_depth;
}

void XlsxSheetRows::Characters(const char* text, int size) {
    if (m_collectDepth || m_item.Collecting()) m_text.append(text, size_t(size));
}

void XlsxSheetRows::BeginRow(int nAttributes, const xmlChar** attributes) {
    int row = 0;
    ForEachAttribute(nAttributes, attributes, [&](const char* name, std::string_view value) {
        if (Is(name, "r")) row = ParseLeadingInt(value, 0);
    });
    // Rows numbered 5, then unnumbered, then 3 become rows 5, 6 and 7.
    if (row <= m_prevRow) row = m_prevRow + 1;  // rows without a number, or out of order, follow on
    // Every row up to this one is delivered: a number no sheet can have would flood the table.
    if (row > kMaxSheetRows) {
        m_failure = QStringLiteral("номер строки %1 больше, чем строк в листе Excel (%2).").arg(row).arg(kMaxSheetRows);
        m_phase = Phase::Done;
        if (m_part) m_part->Stop();
        return;
    }
    m_prevRow = row;
    m_rowNum = row;
    m_rowDepth = m_depth;
    m_prevCol = 0;
    m_rowHasValue = false;
    m_row.Clear();
}

void XlsxSheetRows::EndRow() {
    m_rowDepth = 0;
    if (!m_rowHasValue) return;
    // The queue grows by a slot only when every slot is in use; the swap leaves the slot's old
    // buffer in m_row for BeginRow to clear.
    if (m_count == m_ready.size()) {
        m_ready.emplace_back();
        m_readyNums.push_back(0);
    }
    std::swap(m_ready[m_count], m_row);
    m_readyNums[m_count] = m_rowNum;
    ++m_count;
}

void XlsxSheetRows::BeginCell(int nAttributes, const xmlChar** attributes) {
    int col = 0;
    int style = 0;
    std::string_view type;
    ForEachAttribute(nAttributes, attributes, [&](const char* name, std::string_view value) {
        if (Is(name, "r")) {
            int row = 0;
            ParseCellRef(value, col, row);
        } else if (Is(name, "t")) {
            type = value;
        } else if (Is(name, "s")) {
            style = ParseLeadingInt(value, 0);
        }
    });
    // Same rule as rows: a missing or non-advancing column follows the previous one, so an
    // unnumbered first cell of a row is column 1.
    if (col <= m_prevCol) col = m_prevCol + 1;
    m_prevCol = col;
    m_col = col;
    m_type = XlsxCellTypeOf(type);
    m_style = style;
    m_cellDepth = m_depth;
    m_hasContent = false;
    m_text.clear();
}

void XlsxSheetRows::EndCell() {
    m_cellDepth = 0;
    // A cell with no <v> or <is> shows nothing, and columns past the reader's count are dropped.
    if (!m_hasContent || m_col > m_colsCount) return;
    m_shown.clear();
    bool hasValue = false;
    if (m_type == XlsxCellType::Shared) {
        std::string_view item;
        hasValue = m_sharedStrings.Find(m_text, item);
        if (hasValue) m_shown.append(item);
    } else {
        // A style index outside the cellXfs list counts as not a date.
        const bool dateStyle = m_style >= 0 && size_t(m_style) < m_dateStyles.size() && m_dateStyles[size_t(m_style)];
        hasValue = m_cellText.Append(m_type, dateStyle, m_text, m_shown);
    }
    if (!hasValue) return;
    m_rowHasValue = true;
    // A value past Utf8Row's columns still keeps the row, though the value itself is not stored.
    if (m_col <= Utf8Row::kColsCount) m_row.SetCell(m_col, m_shown);
}

}  // namespace excel
