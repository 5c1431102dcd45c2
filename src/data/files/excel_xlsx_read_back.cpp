/*
 * Builds an order-free digest of a sheet's shown cells and checks a written workbook against one
 * by reading it back. The writer's side adds each cell through AddText, AddNumber or AddFlag, with
 * numbers and flags going through the same cell-text rules the reader applies. ReadBackMatches
 * feeds every non-empty cell the reader returns into a second digest and compares the two. A read
 * error or a mismatch becomes a message for the user.
 */
#include "data/files/excel_xlsx_read_back.h"

#include "data/document/utf8_row.h"
#include "data/files/excel_sheet_reader.h"
#include "shared/program_error.h"

#include <QDir>
#include <QHash>

#include <charconv>

namespace excel {

namespace {

// Spreads a cell's hash over all 64 bits before it joins the sum (splitmix64's finaliser).
quint64 SpreadCellHash(quint64 x) {
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

SheetDigest::SheetDigest() : m_cellText(false) {}

void SheetDigest::AddText(int aRow, int aCol, std::string_view aShown) {
    if (aShown.empty() || aCol > Utf8Row::kColsCount) return;
    // The row is shifted past the column's byte, so row 3, column 2 gives 0x302; the place seeds
    // the text hash and is mixed in again, so the same text in another cell adds a different term.
    const size_t place = (size_t(aRow) << 8) | size_t(aCol);
    // Plain addition, wrapping at 2^64, is what makes the sum the same whatever order the cells
    // arrive in.
    m_sum += SpreadCellHash(quint64(qHashBits(aShown.data(), aShown.size(), place)) ^ place);
    ++m_cells;
}

void SheetDigest::AddNumber(int aRow, int aCol, double aNumber, bool aDateStyle) {
    // libxlsxwriter writes a number as "%.16G" does, which a reader parses again.
    char digits[64];
    const auto written = std::to_chars(digits, digits + sizeof digits, aNumber, std::chars_format::general, 16);
    m_shown.clear();
    // When the cell-text rules give nothing for the number, the cell is left out of the digest
    // altogether.
    if (!m_cellText.Append(XlsxCellType::Number, aDateStyle, std::string_view(digits, size_t(written.ptr - digits)),
                           m_shown))
        return;
    AddText(aRow, aCol, m_shown);
}

void SheetDigest::AddFlag(int aRow, int aCol, bool aFlag) {
    m_shown.clear();
    m_cellText.Append(XlsxCellType::Flag, false, aFlag ? "1" : "0", m_shown);
    AddText(aRow, aCol, m_shown);
}

QString UnsoundBookText(const QString& aWhat, const QString& aFolder, const QString& aOutcome) {
    return aWhat + QStringLiteral("\r\nПапка: \"%1\"\r\n%2\r\nПроверьте диск, на котором лежит эта папка, и повторите действие.")
                       .arg(QDir::toNativeSeparators(QDir::cleanPath(aFolder)), aOutcome);
}

bool ReadBackMatches(const QString& aPath, const QString& aFolder, const QString& aOutcome,
                     const SheetDigest& aWritten, QString& rReason, const std::function<void(double)>& aProgress) {
    const QString cause = QStringLiteral(" Вероятно, диск отказал в записи временного файла или на нём не хватило места.");
    SheetDigest read;
    std::unique_ptr<ExcelSheetReader> sheet;
    Utf8Row cells;
    int row = 0;
    // The reader is opened inside the try so that a failure to open reaches the same handler as a
    // failure to read; rows counts rows read, for a progress call every 1024 rows.
    for (qint64 rows = 1;; ++rows) {
        try {
            if (!sheet) sheet = OpenSheetReader(aPath, Utf8Row::kColsCount);
            if (!sheet->NextRowUtf8(row, cells)) break;
        } catch (const ProgramError& e) {
            // A read the system refused says so itself, with its folder and what to do.
            rReason = e.userText().isEmpty()
                          ? UnsoundBookText(QStringLiteral("книга Excel, собранная во временной папке, при проверке не "
                                                           "читается (%1).")
                                                    .arg(e.description()) +
                                                cause,
                                            aFolder, aOutcome)
                          : e.userText() + QStringLiteral("\r\n") + aOutcome;
            return false;
        }
        for (int c = 1; c <= Utf8Row::kColsCount; ++c) read.AddText(row, c, cells.Cell(c));
        if (aProgress && rows % 1024 == 0) aProgress(sheet->ConsumedShare());
    }
    if (read.SameAs(aWritten)) return true;
    // Equal counts with different sums mean some cell's content changed; otherwise the two counts
    // themselves are reported.
    const QString found = read.Cells() == aWritten.Cells()
                              ? QStringLiteral("ячейки прочитаны не с тем содержимым, что записывалось")
                              : QStringLiteral("прочитано ячеек: %1 из %2").arg(read.Cells()).arg(aWritten.Cells());
    rReason = UnsoundBookText(QStringLiteral("книга Excel, собранная во временной папке, при проверке прочитана не такой, "
                                             "какой записывалась (%1).")
                                      .arg(found) +
                                  cause,
                              aFolder, aOutcome);
    return false;
}

}  // namespace excel
