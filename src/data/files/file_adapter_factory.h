#pragma once
// The adapter for a table file, chosen by the file's extension: csv and txt are CSV files,
// xls, xlsx and xlsm Excel workbooks.
#include "data/files/file_adapter.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace mxFileAdapters {

enum class TableFileKind { Unknown, Csv, Excel };
// The kind of table file aFileName names, which chooses its adapter.
TableFileKind KindOf(const QString& aFileName);

// An adapter opened for reading, or nullptr with the message in rErrorMessage.
std::unique_ptr<IFileAdapter> OpenReader(const QString& aFileName, int aColsCount, QString& rErrorMessage);
// An adapter opened for writing (Excel workbooks get the column type codes), or nullptr with the message.
std::unique_ptr<IFileAdapter> OpenWriter(const QString& aFileName, int aColsCount, QString& rErrorMessage);

// The number format codes of columns 1..91 when a table is written to a workbook ("s", "l", "im", "d", "id").
const QStringList& ExcelColumnTypes();

// The messages for an extension without an adapter.
QString UnknownFormatForLoading(const QString& aFileName);
QString UnknownExtensionForSaving(const QString& aFileName);

// Excel workbooks (file_adapter_factory_excel.cpp): an opened adapter, or nullptr with the message.
std::unique_ptr<IFileAdapter> OpenExcelReader(const QString& aFileName, int aColsCount, QString& rErrorMessage);
std::unique_ptr<IFileAdapter> OpenExcelWriter(const QString& aFileName, int aColsCount,
                                              const QStringList& aColumnTypes, QString& rErrorMessage);

}  // namespace mxFileAdapters
