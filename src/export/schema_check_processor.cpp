/*
 * Connects the schema check to a DataProcessor. ProcessorOutput forwards the check's log lines to
 * the processor's export log and its progress to the processor's OnProgressChange signal. Each
 * entry point builds one on the stack for a single call only, so it never outlives the processor
 * it refers to.
 */
#include "export/schema_check_processor.h"

#include "export/schema_check.h"
#include "processing/data_processor.h"
#include "shared/program_error.h"

namespace {

class ProcessorOutput : public SchemaCheckOutput {
public:
    explicit ProcessorOutput(DataProcessor& rProcessor) : m_processor(rProcessor) {}
    void WriteExportLog(int32_t aType, const QString& aMessage) override { m_processor.WriteExportLog(aType, aMessage); }
    void SchemaProgressChange(double aRate) override { emit m_processor.OnProgressChange(aRate); }

private:
    DataProcessor& m_processor;
};

}  // namespace

namespace mxSchemaCheck {

void DoXsdChecking(DataProcessor& rProcessor, const QStringList& aFiles, int32_t aMode, const QString& aSeparator) {
    ProcessorOutput out(rProcessor);
    DoXsdChecking(aFiles, aMode, aSeparator, out);
}

}  // namespace mxSchemaCheck

void DataProcessor::CheckFileBySchema(const QString& aFileName) {
    VM_PROC_BEGIN
    VM_STEP(100);
    ProcessorOutput out(*this);
    mxSchemaCheck::CheckFileBySchema(aFileName, out);
    VM_PROC_END("DataProcessor", "CheckFileBySchema")
}
