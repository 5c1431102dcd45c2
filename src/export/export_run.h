#pragma once
// Steps of the export run (DataProcessor::ExportToXml) that stand on their own.
#include <QString>

namespace mxExportRun {

// Earlier notification files: "UT_UVKNRSD_*.xml", letter case ignored.
bool IsNotificationFileName(const QString& aName);
// Deletes the notification files directly in the folder; other files, sub-folders and files that
// cannot be deleted stay, and no file's permissions are changed to delete it.
void CleanupFolder(const QString& aFolder);

}  // namespace mxExportRun
