// The writer's step of the export run.
#include "export/export_run.h"

#include "data/taxpayer/org_data.h"
#include "export/export_options.h"
#include "export/exporter536.h"
#include "processing/data_processor.h"
#include "shared/checked_file.h"
#include "shared/program_error.h"

namespace mxExportRun {

void ExportParsedData(DataProcessor& rProcessor) {
    VM_PROC_BEGIN
    VM_STEP(100);
    const ExportOptions& options = *rProcessor.fExportOptions;
    // Notifications whose writing was cut off by a killed run hold the taxpayer's data.
    RemoveStaleTemporaries(options.ExportFolder, IsNotificationFileName);
    VM_STEP(110);
    Exporter536 writer;
    DataProcessor* p = &rProcessor;
    QObject::connect(&writer, &Exporter536::OnProgressStart, p, [p](const QString&) { p->fExporter_OnProgressStart(); });
    QObject::connect(&writer, &Exporter536::OnProgressChange, p, [p](double r) { p->fExporter_OnProgressChange(r); });
    QObject::connect(&writer, &Exporter536::OnProgressStop, p, [p] { p->fExporter_OnProgressStop(); });
    QObject::connect(&writer, &Exporter536::OnExportLog, p,
                     [p](int32_t aType, const QString& aMessage) { p->fExporter_OnExportLog(aType, aMessage); });
    QObject::connect(&writer, &Exporter536::OnAddExportedFile, p,
                     [p](const QString& aFileName) { p->fExporter_OnAddExportedFile(aFileName); });
    VM_STEP(120);
    writer.ExportDocument(*mxUtils::OrgData(), options.ExportFolder, options.NewFileMode);
    VM_STEP(130);
    rProcessor.ExportedFiles = writer.ExportedFiles();
    // The earlier notifications go only once the new one is complete.
    if (options.CleanupExportFolder) CleanupFolder(options.ExportFolder, rProcessor.ExportedFiles);
    VM_PROC_END("DataProcessor", "ExportParsedData")
}

}  // namespace mxExportRun
