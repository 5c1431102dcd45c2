// The schema check of a notification file against `xmllint --noout --schema`, in pairs:
//   bench_schema_check [SCHEMA FILE] [--rows N=100000] [--pairs N=5]
// By default the schema is the program's own ("UT_UVKNRSD_1_531_00_05_01_04.xsd" of the program
// folder) and the file is the export of a generated table of N rows that passes the data check (made
// in a child run of this program). Ours is the extended check (every message kept): its first runs
// are each a fresh process of this program, as xmllint is one, its warm runs repeated in this process.
// Prints the medians, the median ratio with min and max beside the aim (at most 1.1x), and what each
// side said of the file.
#include "sample_taxpayer.h"
#include "bench_tools.h"
#include "first_and_warm.h"
#include "table_generator.h"

#include "data/document/raw_table.h"
#include "export/exporter536.h"
#include "export/schema_check.h"
#include "processing/data_processor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

using namespace benchtools;

namespace {

class CountingOutput : public SchemaCheckOutput {
public:
    void WriteExportLog(int32_t aType, const QString& aMessage) override {
        ++lines;
        if (aType != ExportLogKind::Heading && aType != ExportLogKind::Text) last = aMessage.trimmed();
    }
    void SchemaProgressChange(double) override {}
    int lines = 0;
    QString last;
};

// The child run that makes the file: a generated table exported to aTarget.
int MakeFile(const QString& aWork, const QString& aTarget, int aRows) {
    const QString csv = aWork + QStringLiteral("/table.csv");
    QString error;
    if (!benchgen::WriteTableCsv(csv, aRows, 2019, &error)) Fail(error);
    RawTable table;
    table.Initialize();
    if (!table.LoadFromFile(csv, error)) Fail(QStringLiteral("load: ") + error);
    DataProcessor processor;
    processor.Table = &table;
    processor.ParseTableForExport();
    Exporter536 exporter;
    QDir().mkpath(aWork + QStringLiteral("/out"));
    exporter.ExportDocument(SampleTaxpayer(2019, QStringLiteral("46.90")), aWork + QStringLiteral("/out"));
    const QString file = exporter.ExportedFiles().value(0);
    if (file.isEmpty()) Fail(QStringLiteral("the export wrote nothing"));
    QFile::remove(aTarget);
    if (!QFile::rename(file, aTarget)) Fail(QStringLiteral("cannot move ") + file);
    ChildSays(0);
    return 0;
}

// The extended check of aFile against aSchema: its time; what it said last in rSaid.
double Check(const QString& aSchema, const QString& aFile, QString& rSaid) {
    CountingOutput out;
    QElapsedTimer t;
    t.start();
    mxSchemaCheck::DoXsdChecking({aFile}, mxSchemaCheck::kExtended, QString(), out, aSchema);
    const double ms = t.nsecsElapsed() / 1e6;
    rSaid = out.last;
    return ms;
}

}  // namespace

int main(int argc, char* argv[]) {
    const BenchProcess process(argc, argv);
    const QString work = process.Work();
    const QString rowsText = Argument(argc, argv, "--rows");
    const int rows = rowsText.isEmpty() ? 100000 : rowsText.toInt();
    const QString make = Argument(argc, argv, "--make");
    if (!make.isEmpty()) return MakeFile(work, make, rows);
    const int pairs = PairsArgument(argc, argv);

    QString schema = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/UT_UVKNRSD_1_531_00_05_01_04.xsd");
    QString file;
    if (argc >= 3 && argv[1][0] != '-' && argv[2][0] != '-') {
        schema = QString::fromLocal8Bit(argv[1]);
        file = QString::fromLocal8Bit(argv[2]);
    } else {
        file = work + QStringLiteral("/notification.xml");
        QString error;
        if (!IsFirstRunChild() && RunChild({QStringLiteral("--make"), file, QStringLiteral("--rows"), QString::number(rows)}, &error) < 0)
            Fail(QStringLiteral("making the file: ") + error);
    }
    Say(QStringLiteral("schema: %1").arg(QFileInfo(schema).fileName()));
    Say(QStringLiteral("file: %1, %2 MiB; %3 pairs, ours first in a fresh process and warm")
            .arg(QFileInfo(file).fileName())
            .arg(double(QFileInfo(file).size()) / 1048576.0, 0, 'f', 1)
            .arg(pairs));

    QString error, oursSaid;
    const auto xmllint = [&] {
        const double ms = RunProgram(QStringLiteral("xmllint"),
                                     {QStringLiteral("--noout"), QStringLiteral("--schema"), schema, file}, &error);
        if (ms < 0) Fail(QStringLiteral("xmllint (Debian package libxml2-utils): ") + error);
        return ms;
    };
    const FirstAndWarm runs = Measure(pairs, {QStringLiteral("check"), xmllint, [&] { return Check(schema, file, oursSaid); },
                                              FirstReference::Outside});
    SayPaired(QStringLiteral("schema check   "), runs, QStringLiteral("xmllint --noout --schema"), 1.1);
    Say(QStringLiteral("ours said: %1").arg(oursSaid));
    QString said;
    RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"), schema, file}, &said);
    Say(QStringLiteral("xmllint said: %1").arg(said.isEmpty() ? QStringLiteral("(valid)") : said.trimmed().left(200)));
    return 0;
}
