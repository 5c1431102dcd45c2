/*
 * Reads and writes the export dialog's remembered values through the dialog-value settings
 * helpers. Restore uses the sibling program's folder and cleanup flag only as fallbacks when this
 * dialog has none stored. Store groups its four writes in one settings batch and reports whether
 * committing it worked.
 */
#include "export/export_options.h"

#include "shared/program_error.h"
#include "shared/registry_params.h"
#include "shared/settings_file.h"

using namespace mZvRegistryParams;

ExportDialogValues ExportDialogValues::Restore() {
    ExportDialogValues v;
    VM_PROC_BEGIN
    VM_STEP(100);
    // The sibling's values are read first and never written. They only serve as the defaults of
    // the next two reads.
    const QString siblingFolder = GetDialogValueSetting_String(kSiblingDialogName, kOutFolder, QString());
    const bool siblingCleanup = GetDialogValueSetting_Boolean(kSiblingDialogName, kCleanupOutFolder, false);
    VM_STEP(110);
    v.OutFolder = GetDialogValueSetting_String(kDialogName, kOutFolder, siblingFolder);
    v.CleanupOutFolder = GetDialogValueSetting_Boolean(kDialogName, kCleanupOutFolder, siblingCleanup);
    // The arguments 0, 3, 2 and 0, 2, 1 give each setting its range and fallback. The fallbacks
    // match the struct's initial values of 2 and 1.
    v.CheckBeforeExport = GetDialogValueSetting_LongRanged(kDialogName, kCheckBeforeExport, 0, 3, 2);
    v.CheckXsd = GetDialogValueSetting_LongRanged(kDialogName, kCheckXsd, 0, 2, 1);
    VM_PROC_END("ExportFrm", "RestorePersistent")
    return v;
}

bool ExportDialogValues::Store() const {
    VM_PROC_BEGIN
    VM_STEP(100);
    // The batch must exist before the four Set calls so that they are gathered into the one commit
    // at the end.
    mSettingsFile::Batch batch;
    SetDialogValueSetting_String(kDialogName, kOutFolder, OutFolder);
    SetDialogValueSetting_Boolean(kDialogName, kCleanupOutFolder, CleanupOutFolder);
    SetDialogValueSetting_Long(kDialogName, kCheckBeforeExport, CheckBeforeExport);
    SetDialogValueSetting_Long(kDialogName, kCheckXsd, CheckXsd);
    VM_STEP(110);
    return batch.Commit();
    VM_PROC_END("ExportFrm", "StorePersistent")
}

QString ExportDialogValues::RememberedOutFolder() {
    // Unlike Restore, this does not fall back to the sibling's folder. It stays empty until this
    // dialog has stored one.
    return GetDialogValueSetting_String(kDialogName, kOutFolder, QString());
}
