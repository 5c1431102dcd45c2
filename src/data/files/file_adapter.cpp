/*
 * Default UTF-8 paths of IFileAdapter built on the QString-based ReadRow and WriteCell, plus the
 * shared error text and the wording of cell places for save warnings.
 */
#include "data/files/file_adapter.h"

#include "data/document/raw_row.h"
#include "data/document/utf8_row.h"
#include "shared/mx_utils.h"
#include "shared/utf8_text.h"

#include <QStringList>

namespace mxGlobals {
// A function-local static, so every adapter shares this one text and it is built on first use.
QString& LastAdapterError() {
    static QString text;
    return text;
}
}  // namespace mxGlobals

int IFileAdapter::ReadRowUtf8(Utf8Row& aRow) {
    RawRow row;
    const int result = ReadRow(row);
    // On any result other than RowRead the row is cleared, so a final or failed read leaves no
    // stale cells.
    if (result == RowRead) aRow.FromRawRow(row);
    else aRow.Clear();
    return result;
}

void IFileAdapter::WriteCellUtf8(std::string_view aUtf8) {
    WriteCell(Value(utf8::ToQString(aUtf8)));
}

namespace mxFileAdapters {

QString CellPlacesText(const std::vector<CellPlace>& aNamed, qint64 aCount) {
    QStringList places;
    for (size_t i = 0; i < aNamed.size() && i < kNamedCellPlaces; ++i)
        places << QStringLiteral("строка %1, кол. %2").arg(aNamed[i].row).arg(aNamed[i].col);
    QString text = places.join(QStringLiteral("; "));
    // Only the cells beyond the named ones are counted. Example: 13 places in aNamed and aCount 13
    // give ten places and " и ещё 3 ячейки".
    if (aCount > qint64(places.size()))
        text += QStringLiteral(" и ещё ") + mxUtils::DeclineNumber(int32_t(aCount - places.size()), QStringLiteral("ячейка"),
                                                                 QStringLiteral("ячейки"), QStringLiteral("ячеек"));
    return text;
}

}  // namespace mxFileAdapters
