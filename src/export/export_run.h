#pragma once
// Steps of the export run (DataProcessor::ExportToXml) that stand on their own.
#include <QString>
#include <QStringList>

class DataProcessor;

namespace mxExportRun {

inline const QString kCaption = QStringLiteral("Формирование файла XML");
inline const QString kChecksFoundErrors = QStringLiteral("Проверка выявила наличие ошибок в выгружаемых данных.");

// Cleans the folder when asked, has the notification written from the export working tables by
// a new writer whose events the processor passes on, and keeps the written paths.
void ExportParsedData(DataProcessor& rProcessor);

// Earlier notification files: "UT_UVKNRSD_*.xml", letter case ignored.
bool IsNotificationFileName(const QString& aName);
// Deletes the notification files directly in the folder but those named in aKeep (full paths);
// other files, sub-folders and files that cannot be deleted stay, and no file's permissions are
// changed to delete it.
void CleanupFolder(const QString& aFolder, const QStringList& aKeep = {});

}  // namespace mxExportRun
