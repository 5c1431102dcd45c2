#pragma once
// The options of one export run, and the values the export dialog remembers between runs.
#include <QString>
#include <cstdint>

struct ExportOptions {
    // Receives the file; used as typed, blank only when empty after trimming.
    QString ExportFolder;
    // Delete the folder's earlier notification files before writing.
    bool CleanupExportFolder = false;
    // 0 no data check; on errors found: 1 log and go on, 2 ask, 3 log and stop; other values go on silently.
    int32_t CheckBeforeExport = 0;
    // 0 no schema check, 1 extended, 2 standard.
    int32_t CheckByXsd = 0;
    // No export-log lines and no folder or written-file events (the printing's silent export).
    bool SuppressLog = false;
    // The file's bits (as for CheckedFile): -1 a document's, following the process's mask; the
    // printing's copy in the user's private folder is the program's own (0600).
    int NewFileMode = -1;
};

// The export dialog's remembered values. The dialog reads the folder and the cleanup flag of a
// sibling program of the family as their defaults and never writes them.
struct ExportDialogValues {
    static inline const QString kDialogName = QStringLiteral("Velmora");
    static inline const QString kSiblingDialogName = QStringLiteral("Tessaly");
    static inline const QString kOutFolder = QStringLiteral("OutFolder");
    static inline const QString kCleanupOutFolder = QStringLiteral("CleanupOutFolder");
    static inline const QString kCheckBeforeExport = QStringLiteral("CheckBeforeExport");
    static inline const QString kCheckXsd = QStringLiteral("CheckXsd");

    QString OutFolder;
    bool CleanupOutFolder = false;
    int32_t CheckBeforeExport = 2;
    int32_t CheckXsd = 1;

    static ExportDialogValues Restore();
    // The four values in one write of the settings file; false when it failed (the file is then
    // unchanged; mSettingsFile::LastWriteError() says why).
    bool Store() const;
    // The folder of the last export as the dialog remembered it (empty before the first).
    static QString RememberedOutFolder();
};
