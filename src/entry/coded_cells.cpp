#include "entry/coded_cells.h"

#include "processing/cell_view.h"

#include <QByteArray>

#include <algorithm>
#include <array>

namespace roweditor {

namespace {

// The coded columns the check reads as whole numbers (blanks dropped, leading zeros allowed); it
// reads the other coded columns as their trimmed text.
constexpr std::array<int, 6> kReadAsNumber = {2, 36, 59, 67, 74, 80};

}  // namespace

QString CheckedCode(int aColumn, const QString& aCell) {
    const QByteArray utf8 = aCell.toUtf8();
    const std::string_view value = cellView::ValueOf(std::string_view(utf8.constData(), size_t(utf8.size())));
    if (std::find(kReadAsNumber.begin(), kReadAsNumber.end(), aColumn) == kReadAsNumber.end())
        return cellView::ToQString(value);
    int32_t n = 0;
    return cellView::ReadLong(value, n) ? QString::number(n) : QString();
}

int EntryOfCell(int aColumn, dealcodes::CodeList aList, const QString& aCell) {
    const QStringList& entries = dealcodes::Entries(aList);
    if (const QString code = CheckedCode(aColumn, aCell); !code.isEmpty())
        for (int i = 1; i < entries.size(); ++i)
            if (dealcodes::CodeOfEntry(aList, i) == code) return i;
    return dealcodes::EntryIndexOfValue(entries, aCell);
}

}  // namespace roweditor
