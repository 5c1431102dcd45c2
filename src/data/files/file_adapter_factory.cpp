/*
 * Maps a file name's extension, without regard to case, to a table file kind and opens the
 * matching adapter for reading or writing. When opening fails, the adapter's last error is passed
 * out. Excel kinds go to the Excel opener functions, and Excel writers get the fixed column type
 * codes, which are built here once.
 */
#include "data/files/file_adapter_factory.h"

#include "data/files/csv_adapter.h"

#include <QFileInfo>

namespace mxFileAdapters {

TableFileKind KindOf(const QString& aFileName) {
    // suffix() is the text after the last dot, so "a.tar.csv" is CSV and a name without a dot is
    // Unknown.
    const QString ext = QFileInfo(aFileName).suffix().toLower();
    if (ext == QLatin1String("csv") || ext == QLatin1String("txt")) return TableFileKind::Csv;
    if (ext == QLatin1String("xls") || ext == QLatin1String("xlsx") || ext == QLatin1String("xlsm"))
        return TableFileKind::Excel;
    return TableFileKind::Unknown;
}

QString UnknownFormatForLoading(const QString& aFileName) {
    return QStringLiteral("Файл \"") + aFileName + QStringLiteral("\" имеет формат, не известный программе загрузки.");
}

QString UnknownExtensionForSaving(const QString& aFileName) {
    return QStringLiteral("Расширение файла \"") + aFileName + QStringLiteral("\" не известно программе.");
}

std::unique_ptr<IFileAdapter> OpenReader(const QString& aFileName, int aColsCount, QString& rErrorMessage) {
    switch (KindOf(aFileName)) {
    case TableFileKind::Csv: {
        auto csv = std::make_unique<AdapterForCsv>();
        if (csv->OpenFileForReading(aFileName, aColsCount)) return csv;
        // The message comes from the shared LastAdapterError, which the adapter set when it
        // refused to open.
        rErrorMessage = mxGlobals::LastAdapterError();
        return nullptr;
    }
    case TableFileKind::Excel: return OpenExcelReader(aFileName, aColsCount, rErrorMessage);
    case TableFileKind::Unknown: break;
    }
    rErrorMessage = UnknownFormatForLoading(aFileName);
    return nullptr;
}

std::unique_ptr<IFileAdapter> OpenWriter(const QString& aFileName, int aColsCount, QString& rErrorMessage) {
    switch (KindOf(aFileName)) {
    case TableFileKind::Csv: {
        auto csv = std::make_unique<AdapterForCsv>();
        if (csv->OpenFileForWriting(aFileName, aColsCount)) return csv;
        rErrorMessage = mxGlobals::LastAdapterError();
        return nullptr;
    }
    case TableFileKind::Excel: return OpenExcelWriter(aFileName, aColsCount, ExcelColumnTypes(), rErrorMessage);
    case TableFileKind::Unknown: break;
    }
    rErrorMessage = UnknownExtensionForSaving(aFileName);
    return nullptr;
}

const QStringList& ExcelColumnTypes() {
    // The lambda runs once, on the first call, and the list is kept for later calls.
    static const QStringList types = [] {
        // (last column, code) in column order.
        const std::pair<int, const char*> spans[] = {
            {2, "s"},  {12, "l"}, {20, "s"}, {30, "l"}, {31, "s"}, {35, "im"}, {36, "l"}, {42, "s"},
            {43, "d"}, {54, "s"}, {55, "id"}, {57, "im"}, {58, "d"}, {59, "l"}, {71, "s"}, {72, "d"},
            {73, "s"}, {74, "l"}, {78, "s"}, {79, "d"}, {80, "l"}, {91, "s"}};
        QStringList l;
        // Each pair extends the list with its code up to its last column: {2,"s"} fills columns
        // 1-2, {12,"l"} fills columns 3-12, and the final {91,"s"} ends the list at 91 entries.
        for (const auto& [last, code] : spans)
            while (l.size() < last) l << QString::fromLatin1(code);
        return l;
    }();
    return types;
}

}  // namespace mxFileAdapters
