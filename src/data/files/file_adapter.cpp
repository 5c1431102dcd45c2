#include "data/files/file_adapter.h"

#include "data/document/raw_row.h"
#include "data/document/utf8_row.h"
#include "shared/utf8_text.h"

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
    WriteCell(Value(utf8::ToQString(aUtf8)));
}
