// Excel workbooks: one adapter for .xls, .xlsx and .xlsm, which tells the format by content.
#include "data/files/excel_adapter.h"
#include "data/files/file_adapter_factory.h"

namespace mxFileAdapters {

// On failure the adapter is dropped, and the message comes from LastAdapterError.
std::unique_ptr<IFileAdapter> OpenExcelReader(const QString& aFileName, int aColsCount, QString& rErrorMessage) {
    auto excel = std::make_unique<AdapterForExcel>();
    if (excel->OpenFileForReading(aFileName, aColsCount)) return excel;
    rErrorMessage = mxGlobals::LastAdapterError();
    return nullptr;
}

// Column types are applied only after the file has opened for writing; a failed open returns
// nullptr with the adapter's message.
std::unique_ptr<IFileAdapter> OpenExcelWriter(const QString& aFileName, int aColsCount,
                                              const QStringList& aColumnTypes, QString& rErrorMessage) {
    auto excel = std::make_unique<AdapterForExcel>();
    if (!excel->OpenFileForWriting(aFileName, aColsCount)) {
        rErrorMessage = mxGlobals::LastAdapterError();
        return nullptr;
    }
    excel->SetDataTypeOfColumns(aColumnTypes);
    return excel;
}

}  // namespace mxFileAdapters
