/*
 * Finds which code-list entry a coded cell shows. CheckedCode reads the cell the way the data
 * check does, and EntryOfCell looks that code up among the list's entries, falling back to the
 * cell's own text when no code is read or none matches.
 */
#include "entry/coded_cells.h"

#include "processing/cell_view.h"
#include "processing/coded_cells.h"
#include "shared/utf8_text.h"

#include <QByteArray>

namespace roweditor {

// The other coded columns the check reads as their trimmed text.
QString CheckedCode(int aColumn, const QString& aCell) {
    const QByteArray utf8 = aCell.toUtf8();
    // ReadAsValue gives the cell as the check sees it; a column that is not coded returns that
    // value as text.
    const std::string_view value = cellView::ReadAsValue(std::string_view(utf8.constData(), size_t(utf8.size())));
    if (!codedCells::IsCoded(aColumn)) return utf8::ToQString(value);
    std::string digits;
    // In a coded column only the number NumberText reads counts; when it reads none the result is
    // empty.
    return codedCells::NumberText(value, digits) ? QString::fromStdString(digits) : QString();
}

int EntryOfCell(int aColumn, dealcodes::CodeList aList, const QString& aCell) {
    const QStringList& entries = dealcodes::Entries(aList);
    // Entry 0 is the empty entry, so the search starts at 1 and the first entry with an equal code
    // wins.
    if (const QString code = CheckedCode(aColumn, aCell); !code.isEmpty())
        for (int i = 1; i < entries.size(); ++i)
            if (dealcodes::CodeOfEntry(aList, i) == code) return i;
    return dealcodes::EntryIndexOfValue(entries, aCell);
}

}  // namespace roweditor
