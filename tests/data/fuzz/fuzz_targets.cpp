/*
 * Fuzz entries that write the input bytes to a file in one run-wide temporary folder and then
 * drive one of the program's readers over that file to its end. Each entry writes to its own fixed
 * file name, so later inputs overwrite it. The two spreadsheet kinds share Sheet, which drains
 * rows until NextRow stops and maps a ProgramError to false. The CSV entry also requires the
 * reading to end at NoMoreRows rather than at a failure.
 */
#include "fuzz_targets.h"

#include "data/document/raw_row.h"
#include "data/files/csv_adapter.h"
#include "data/files/excel_sheet_reader.h"
#include "data/files/notification_xml_reader.h"
#include "data/taxpayer/org_data.h"
#include "export/schema_check.h"
#include "shared/program_error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace fuzz {

namespace {

// A private folder for the whole run; each input replaces the one file of its name.
QString WriteInput(const char* name, const uint8_t* data, size_t size) {
    // Static, so the folder is made on the first input and reused by every later call until the
    // program exits.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/velmora-fuzz-XXXXXX"));
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    // On a failed open an empty path is returned, and the callers pass it on to their reader as it
    // is.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QString();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}

bool Sheet(const char* name, const uint8_t* data, size_t size) {
    const QString path = WriteInput(name, data, size);
    try {
        std::unique_ptr<ExcelSheetReader> reader = excel::OpenSheetReader(path, RawRow::kColsCount);
        int row = 0;
        std::vector<Value> cells;
        // Rows are only drained; their cells are never inspected.
        while (reader->NextRow(row, cells)) {
        }
        return true;
    } catch (const ProgramError&) {
        return false;
    }
}

} // namespace

bool Csv(const uint8_t* data, size_t size) {
    const QString path = WriteInput("in.csv", data, size);
    AdapterForCsv csv;
    if (!csv.OpenFileForReading(path, RawRow::kColsCount)) return false;
    RawRow row;
    int result = IFileAdapter::RowRead;
    while ((result = csv.ReadRow(row)) == IFileAdapter::RowRead) {
    }
    // A loop that ends with ReadFailed counts as false, like an open that fails.
    return result == IFileAdapter::NoMoreRows;
}

bool Xlsx(const uint8_t* data, size_t size) {
    return Sheet("in.xlsx", data, size);
}

bool Xls(const uint8_t* data, size_t size) {
    return Sheet("in.xls", data, size);
}

bool NotificationXml(const uint8_t* data, size_t size) {
    const QString path = WriteInput("in.xml", data, size);
    SAXContentHandler handler;
    QString message;
    try {
        return handler.RunParsing(path, message);
    } catch (const ProgramError&) {
        return false;
    }
}

bool TaxpayerFile(const uint8_t* data, size_t size) {
    const QString path = WriteInput("Velmora.xml", data, size);
    OrgData record;
    QString failure;
    // ReadFromXML is given the folder of the written file, not its path.
    return record.ReadFromXML(QFileInfo(path).path(), failure);
}

bool SchemaCheck(const uint8_t* data, size_t size) {
    class Verdict : public SchemaCheckOutput {
    public:
        // Valid once any log entry reports Success; a later entry of another kind never resets it.
        void WriteExportLog(int32_t aType, const QString&) override { valid = valid || aType == ExportLogKind::Success; }
        void SchemaProgressChange(double) override {}
        bool valid = false;
    } out;
    mxSchemaCheck::CheckFileBySchema(WriteInput("picked.xml", data, size), out,
                                     QStringLiteral(VELMORA_SOURCE_DIR "/data/schema/") +
                                         QString::fromLatin1(mxSchemaCheck::kSchemaFileName));
    return out.valid;
}

} // namespace fuzz
