#pragma once
// Whether a text written into a number or date column of a workbook goes in as a number: only when
// reading it back gives the same text, so "007", "1234,50" or "31.02.2019" stay texts and nothing
// typed is lost.
#include "data/files/excel_xlsx_cell_text.h"

#include <QString>

#include <string>
#include <string_view>

namespace excel {

// The general rule, through the regional number format and the date format.
bool TextAsNumber(const QString& text, double& rNumber);
bool TextAsDate(const QString& text, double& rSerial);

// The same decisions from UTF-8 bytes: the usual texts by hand, the rare doubtful ones by the
// general rule. Holds the regional decimal point of its making.
class CellKinds {
public:
    CellKinds();
    bool Number(std::string_view text, double& rNumber) const;
    // rSerial: days since 30.12.1899.
    static bool Date(std::string_view text, double& rSerial);

private:
    char m_point = ',';  // 0 when the regional point is no single ASCII character
    XlsxCellText m_shown;
};

}  // namespace excel
