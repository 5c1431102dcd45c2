// Every file that once made the schema check misbehave (a crash, a leak, a wrong message) goes
// through both routes again against the program's schema: each is refused with a clear finding,
// never passed (a sanitizer build reports any leak).
#include "export_test_support.h"
#include "test_sandbox.h"

#include <QDir>
#include <QHash>

namespace {

const QString kRepro = QStringLiteral(VELMORA_TEST_DATA "/repro");

// What the first finding of each reproducer says.
const QHash<QString, QString>& FirstFindings() {
    static const QHash<QString, QString> texts = {
        {QStringLiteral("schema-check-segv-doctype-entity.xml"), QStringLiteral("(DOCTYPE)")},
        {QStringLiteral("schema-check-segv-xhtml-nbsp.xml"), QStringLiteral("(DOCTYPE)")},
        {QStringLiteral("schema-check-declared-entity-message.xml"), QStringLiteral("(DOCTYPE)")},
        {QStringLiteral("schema-check-leak-entity-decl.xml"), QStringLiteral("no DOCTYPE name")},
        {QStringLiteral("export-u0098.xml"), QStringLiteral("Байты 0x98 ")},
    };
    return texts;
}

class Lines : public SchemaCheckOutput {
public:
    void WriteExportLog(int32_t aType, const QString& aMessage) override {
        if (aType == ExportLogKind::Success) clean = true;
        if (aType == ExportLogKind::Error || aType == ExportLogKind::Severe) findings << aMessage;
    }
    void SchemaProgressChange(double) override {}
    QStringList findings;
    bool clean = false;
};

}  // namespace

class TestSchemaCheckRepro : public QObject {
    Q_OBJECT
private slots:
    void reproducersAreRefusedClearly_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("mode");
        const QStringList files = QDir(kRepro).entryList(QDir::Files);
        QVERIFY(!files.isEmpty());
        for (const QString& f : files)
            for (const int mode : {int(mxSchemaCheck::kExtended), int(mxSchemaCheck::kStandard)})
                QTest::newRow(qPrintable(f + (mode == mxSchemaCheck::kExtended ? QStringLiteral(" extended")
                                                                               : QStringLiteral(" standard"))))
                    << f << mode;
    }
    void reproducersAreRefusedClearly() {
        QFETCH(QString, file);
        QFETCH(int, mode);
        Lines out;
        mxSchemaCheck::DoXsdChecking({QDir(kRepro).filePath(file)}, mode, QString(), out, exporttest::SchemaPath());
        QVERIFY(!out.clean);
        QVERIFY(!out.findings.isEmpty());
        const QString expected = FirstFindings().value(file);
        QVERIFY2(expected.isEmpty() || out.findings[0].contains(expected), qPrintable(out.findings[0]));
        // A declared entity is never called undeclared.
        for (const QString& line : out.findings) QVERIFY2(!line.contains(QStringLiteral("not defined")), qPrintable(line));
    }

};

VELMORA_TEST_MAIN(TestSchemaCheckRepro)
#include "tst_schema_check_repro.moc"
