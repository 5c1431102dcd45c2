// Placeholder until the Excel adapter exists: workbooks are refused like an unknown format.
// The Excel adapter replaces this file with its own opening of the two functions.
#include "data/file_adapter_factory.h"

namespace mxFileAdapters {

std::unique_ptr<IFileAdapter> OpenExcelReader(const QString& aFileName, int aColsCount, QString& rErrorMessage) {
    rErrorMessage = UnknownFormatForLoading(aFileName);
    return nullptr;
}

std::unique_ptr<IFileAdapter> OpenExcelWriter(const QString& aFileName, int aColsCount,
                                              const QStringList& aColumnTypes, QString& rErrorMessage) {
    rErrorMessage = UnknownExtensionForSaving(aFileName);
    return nullptr;
}

}  // namespace mxFileAdapters
