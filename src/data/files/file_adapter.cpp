#include "data/files/file_adapter.h"

#include "data/document/raw_row.h"
#include "data/document/utf8_row.h"

namespace mxGlobals {
QString& LastAdapterError() {
    static QString text;
    return text;
}
}  // namespace mxGlobals

int IFileAdapter::ReadRowUtf8(Utf8Row& aRow) {
    RawRow row;
    const int result = ReadRow(row);
    if (result == RowRead) aRow.FromRawRow(row);
    else aRow.Clear();
    return result;
}

void IFileAdapter::WriteCellUtf8(std::string_view aUtf8) {
    WriteCell(Value(QString::fromUtf8(aUtf8.data(), qsizetype(aUtf8.size()))));
}
