#pragma once
// A written workbook read back through the program's own reader before it replaces anything.
// libxlsxwriter writes its temporaries through stdio and never looks at a failed write: one write
// the disk refused loses a block of the sheet, which may still pack into a whole package. What the
// sheet gives back, cell by cell, is compared with what the writer meant it to hold.
#include "data/files/excel_xlsx_cell_text.h"

#include <QString>

#include <functional>
#include <string>
#include <string_view>

namespace excel {

// The cells of a sheet as the reader shows them (rows and columns 1-based, the reader's columns
// only), summed place by place: two digests of the same cells are equal whatever their order.
class SheetDigest {
public:
    SheetDigest();
    // An empty text is no cell to the reader.
    void AddText(int aRow, int aCol, std::string_view aShown);
    // What a number cell written by libxlsxwriter shows, in a date format or not.
    void AddNumber(int aRow, int aCol, double aNumber, bool aDateStyle);
    void AddFlag(int aRow, int aCol, bool aFlag);

    qint64 Cells() const { return m_cells; }
    bool SameAs(const SheetDigest& aOther) const { return m_cells == aOther.m_cells && m_sum == aOther.m_sum; }

private:
    quint64 m_sum = 0;
    qint64 m_cells = 0;
    XlsxCellText m_cellText;
    std::string m_shown;
};

// The refusal of a workbook built in aFolder that is not as written: aWhat (a sentence: what was
// found, and the likely cause), the folder, aOutcome (what became of the file it was to replace) and
// what to do.
QString UnsoundBookText(const QString& aWhat, const QString& aFolder, const QString& aOutcome);

// Reads the first sheet of the workbook at aPath back; false with rReason when it does not read or
// holds other cells than aWritten: what was found, aFolder (where the workbook was built), aOutcome
// (what became of the file it was to replace) and what to do. aProgress, when given, gets the share
// read (0..1) now and then.
bool ReadBackMatches(const QString& aPath, const QString& aFolder, const QString& aOutcome,
                     const SheetDigest& aWritten, QString& rReason, const std::function<void(double)>& aProgress = {});

}  // namespace excel
