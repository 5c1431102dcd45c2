/*
 * Gives the export tests their fixed inputs and two separate verdicts on a written file.
 * SchemaErrors validates the file with libxml2 directly against the schema in the source tree.
 * ProgramSchemaFindings runs the program's own mxSchemaCheck against the same schema path and
 * collects what it reports. A test can require both verdicts to be empty. SampleOrgData builds a
 * title page, SetSetting writes a per-user registry value, and Store adds one record through an
 * open table cursor.
 */
#pragma once
// Helpers of the export tests: working tables filled from records, a title page, and the
// schema check of a written file through libxml2.
#include "data/engine/working_database.h"
#include "data/taxpayer/org_data.h"
#include "export/int_cd_deal.h"
#include "export/int_cd_object.h"
#include "export/int_cd_participant.h"
#include "export/schema_check.h"
#include "shared/registry_tools.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

namespace exporttest {

inline const QString kSchemaName = QStringLiteral("UT_UVKNRSD_1_531_00_05_01_04.xsd");

// VELMORA_SOURCE_DIR is a string macro, so the adjacent literals join at compile time into the
// schema folder, and kSchemaName is appended to it.
inline QString SchemaPath() { return QStringLiteral(VELMORA_SOURCE_DIR "/data/schema/") + kSchemaName; }

// The messages of validating the file against our schema; empty when it is valid.
inline QStringList SchemaErrors(const QString& aFile) {
    QStringList errors;
    // encodeName gives the path in the local 8-bit file-name encoding, which is what the
    // char-based libxml2 calls take.
    const QByteArray schemaPath = QFile::encodeName(SchemaPath());
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(schemaPath.constData());
    xmlSchemaPtr schema = parser ? xmlSchemaParse(parser) : nullptr;
    // A schema that fails to compile ends the call with that one message, and the parser context
    // is freed first when it was created.
    if (!schema) {
        if (parser) xmlSchemaFreeParserCtxt(parser);
        return {QStringLiteral("the schema does not compile")};
    }
    xmlSchemaValidCtxtPtr valid = xmlSchemaNewValidCtxt(schema);
    // The capture-less lambda converts to a plain function pointer; libxml2 passes &errors back as
    // its first argument, so each structured error becomes one "line N: message" entry.
    xmlSchemaSetValidStructuredErrors(
        valid,
        [](void* list, xmlErrorPtr e) {
            static_cast<QStringList*>(list)->append(QStringLiteral("line %1: %2").arg(e->line).arg(QString::fromUtf8(e->message).trimmed()));
        },
        &errors);
    const QByteArray file = QFile::encodeName(aFile);
    // XML_PARSE_NONET keeps libxml2 from fetching anything over the network while reading the
    // file.
    const int rc = xmlSchemaValidateFile(valid, file.constData(), XML_PARSE_NONET);
    // A nonzero result with no reported message still adds an entry, so a failed validation never
    // returns an empty list.
    if (rc != 0 && errors.isEmpty()) errors << QStringLiteral("validation failed with %1").arg(rc);
    // The contexts are freed in reverse order of creation.
    xmlSchemaFreeValidCtxt(valid);
    xmlSchemaFree(schema);
    xmlSchemaFreeParserCtxt(parser);
    return errors;
}

// The findings of the program's own extended schema check of the file against our schema; empty
// when it says "Ошибок не найдено.".
inline QStringList ProgramSchemaFindings(const QString& aFile) {
    // The local class collects the check's log: a Success entry records a verdict, while Warning,
    // Error and Severe entries become findings; any other kind is ignored.
    class Lines : public SchemaCheckOutput {
    public:
        void WriteExportLog(int32_t aType, const QString& aMessage) override {
            if (aType == ExportLogKind::Success) success = true;
            if (aType == ExportLogKind::Warning || aType == ExportLogKind::Error || aType == ExportLogKind::Severe)
                findings << aMessage.trimmed();
        }
        void SchemaProgressChange(double) override {}
        QStringList findings;
        bool success = false;
    } out;
    mxSchemaCheck::CheckFileBySchema(aFile, out, SchemaPath());
    // With neither a success nor a finding, the check gave no verdict, and the extra entry keeps
    // an empty list reserved for a run that reported success.
    if (!out.success && out.findings.isEmpty()) out.findings << QStringLiteral("no verdict");
    return out.findings;
}

inline void SetSetting(const QString& aKey, const QString& aName, int aValue) {
    // The value goes under HKEY_CURRENT_USER; tests that depend on a setting write it themselves
    // before exporting, as the round-trip tests do with the numbering mode.
    mRegistryTools::SetRegistryValue_Long(HKEY_CURRENT_USER, aKey, aName, aValue);
}

template <class Record>
void Store(dbe::TableCursor& rs, const Record& r) {
    rs.AddNew();
    rs.SetValue(QStringLiteral("ID"), Value(r.ID));
    r.WriteToRs(rs);
    rs.Update();
}

// A title page that passes the title-page check.
inline OrgData SampleOrgData() {
    OrgData o;
    o.PersonType = 2;
    // The name holds quotes, an ampersand and a line break, so exporting it exercises XML escaping
    // and an embedded line break.
    o.OrgName = QStringLiteral("ООО \"Ромашка & К\"\r\nфилиал");
    o.Inn = QStringLiteral("7701234567");
    o.Kpp = QStringLiteral("770101001");
    o.Ocato = QStringLiteral("45286555000");
    o.Ocved = QStringLiteral("46.90");
    o.Phone = QStringLiteral("+7 495 123-45-67");
    o.Email = QStringLiteral("info@romashka.ru");
    o.ReorgForm = QStringLiteral("1");
    o.ReorgInn = QStringLiteral("7701000001");
    o.EndImns = QStringLiteral("7701");
    o.MiddleImns = QStringLiteral("9971");
    o.InPlace = QStringLiteral("213");
    o.RepYear = 2019;
    o.CorrNumber = 0;
    o.SignerType = 2;
    o.SigSurname = QStringLiteral("Иванов");
    o.SigName = QStringLiteral("Пётр");
    o.AgentDoc = QStringLiteral("Доверенность № 15 от 10.01.2020");
    return o;
}

}  // namespace exporttest
