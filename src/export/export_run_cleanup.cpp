/*
 * Recognises the export's notification file names by prefix and suffix, ignoring case. It deletes
 * such files directly inside one folder, sparing the paths it is told to keep.
 */
#include "export/export_run.h"

#include "shared/program_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mxExportRun {

bool IsNotificationFileName(const QString& aName) {
    static const QString prefix = QStringLiteral("UT_UVKNRSD_");
    static const QString suffix = QStringLiteral(".xml");
    // The length check keeps prefix and suffix from overlapping. The shortest match has 15
    // characters, with nothing between the prefix and ".xml".
    return aName.size() >= prefix.size() + suffix.size() && aName.startsWith(prefix, Qt::CaseInsensitive) &&
           aName.endsWith(suffix, Qt::CaseInsensitive);
}

void CleanupFolder(const QString& aFolder, const QStringList& aKeep) {
    VM_PROC_BEGIN
    VM_STEP(100);
    const QDir dir(aFolder);
    // Hidden and system files are listed too. Only plain files directly in the folder are listed,
    // not sub-folders or their contents.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    QStringList keep;
    // The kept paths and the candidates are both turned into absolute paths, so differently
    // written paths to the same file compare equal. The comparison is case-sensitive.
    for (const QString& path : aKeep)
        keep << QFileInfo(path).absoluteFilePath();
    VM_STEP(110);
    for (const QString& name : names)
        if (IsNotificationFileName(name) && !keep.contains(QFileInfo(dir.filePath(name)).absoluteFilePath()))
            QFile::remove(dir.filePath(name));
    VM_PROC_END("DataProcessor", "CleanupFolder")
}

}  // namespace mxExportRun
