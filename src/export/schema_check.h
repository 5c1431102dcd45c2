#pragma once
// Checking written notification files against the tax authority's XML schema with libxml2.
//
// Every finding is a line of the export log, written through the caller's output (the table
// processor during an export or the check of one chosen file). Files are read without the
// network, without a DTD and without expanding entities.
#include <QString>
#include <QStringList>
#include <cstdint>

// Kinds of export-log lines.
namespace ExportLogKind {
inline constexpr int32_t Text = 0;
inline constexpr int32_t Warning = 1;
inline constexpr int32_t Error = 2;
inline constexpr int32_t Severe = 3;
inline constexpr int32_t Success = 4;
inline constexpr int32_t Heading = 5;
}  // namespace ExportLogKind

// Where a schema check writes its lines and its progress.
class SchemaCheckOutput {
public:
    virtual ~SchemaCheckOutput();
    virtual void WriteExportLog(int32_t aType, const QString& aMessage) = 0;
    virtual void SchemaProgressChange(double aRate) = 0;
};

namespace mxSchemaCheck {

inline constexpr const char* kSchemaFileName = "UT_UVKNRSD_1_531_00_05_01_04.xsd";
// Larger files are not checked (this size itself still is).
inline constexpr double kMaxFileSize = 268435456.0;
// Messages kept per file by the extended check; the next one closes the list with a note.
inline constexpr int32_t kMaxMessages = 1000;
// Where the size advice may send the user; empty (no address in the message) unless set up.
inline constexpr const char* kTesterAddressValue = "TesterDownloadAddress";
// The download page of Tester, the tax authority's program that checks and splits files above 256 MB:
// the user's setting, else the machine-wide one; empty when neither is set. The export's advice for a
// large file and the schema check's both name it.
QString TesterDownloadAddress();

enum Mode : int32_t { kNone = 0, kExtended = 1, kStandard = 2 };

// The schema file in the program folder.
QString DefaultSchemaPath();
// The schema checked against: the program folder's, unless another was set (empty text goes back).
QString SchemaPath();
void SetSchemaPath(const QString& aPath);

// Checks each file in turn: a heading, the findings, a blank line and the progress 0.9 + 0.1 n/N.
// Extended keeps every message (up to the cap), standard the first error. The schema is read
// once; a missing or broken schema is one severe line and nothing else. A non-empty separator is
// logged first. Any other mode does nothing.
void DoXsdChecking(const QStringList& aFiles, int32_t aMode, const QString& aSeparator, SchemaCheckOutput& rOut,
                   const QString& aSchemaPath = SchemaPath());

// The extended check of one file, without a leading separator.
void CheckFileBySchema(const QString& aFileName, SchemaCheckOutput& rOut,
                       const QString& aSchemaPath = SchemaPath());

}  // namespace mxSchemaCheck
