// The schema check of a notification file against `xmllint --noout --schema`, in pairs of fresh
// processes:
//   bench_schema_check [SCHEMA FILE] [--rows N=100000] [--pairs N=5]
// By default the schema is the program's own ("UT_UVKNRSD_1_531_00_05_01_04.xsd" of the program
// folder) and the file is the export of a generated table of N rows that passes the data check (made
// in a child run of this program). Each run of ours is a fresh process of this program running the
// extended check (every message kept), as xmllint is one. Prints the medians, the median ratio with
// min and max beside the aim (at most 1.1x), and what each side said of the file.
#include "sample_taxpayer.h"
#include "bench_tools.h"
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

// The child run that checks: the extended check of aFile against aSchema.
int Check(const QString& aSchema, const QString& aFile) {
    CountingOutput out;
    QElapsedTimer t;
    t.start();
    mxSchemaCheck::DoXsdChecking({aFile}, mxSchemaCheck::kExtended, QString(), out, aSchema);
    const double ms = t.nsecsElapsed() / 1e6;
    Say(QStringLiteral("lines %1").arg(out.lines));
    Say(QStringLiteral("said %1").arg(out.last));
    ChildSays(ms);
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir tmp;
    const QString work = tmp.path();
    QDir().mkpath(work + QStringLiteral("/config"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work + QStringLiteral("/config")));
    QDir().mkpath(work + QStringLiteral("/tmp"));
    qputenv("TMPDIR", QFile::encodeName(work + QStringLiteral("/tmp")));
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QString rowsText = Argument(argc, argv, "--rows");
    const int rows = rowsText.isEmpty() ? 100000 : rowsText.toInt();
    const QString make = Argument(argc, argv, "--make");
    if (!make.isEmpty()) return MakeFile(work, make, rows);
    if (HasFlag(argc, argv, "--child-check"))
        return Check(Argument(argc, argv, "--child-check"), Argument(argc, argv, "--file"));
    const int pairs = PairsArgument(argc, argv);

    QString schema = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/UT_UVKNRSD_1_531_00_05_01_04.xsd");
    QString file;
    if (argc >= 3 && argv[1][0] != '-' && argv[2][0] != '-') {
        schema = QString::fromLocal8Bit(argv[1]);
        file = QString::fromLocal8Bit(argv[2]);
    } else {
        file = work + QStringLiteral("/notification.xml");
        QString error;
        if (RunChild({QStringLiteral("--make"), file, QStringLiteral("--rows"), QString::number(rows)}, &error) < 0)
            Fail(QStringLiteral("making the file: ") + error);
    }
    Say(QStringLiteral("schema: %1").arg(QFileInfo(schema).fileName()));
    Say(QStringLiteral("file: %1, %2 MiB; %3 pairs, each side a fresh process")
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
    const auto ours = [&] {
        QString report;
        const double ms = RunChild({QStringLiteral("--child-check"), schema, QStringLiteral("--file"), file}, &error,
                                   nullptr, &report);
        if (ms < 0) Fail(QStringLiteral("check: ") + error);
        for (const QString& line : report.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("said "))) oursSaid = line.mid(5).trimmed();
        return ms;
    };
    const PairedStats stats = PairedRuns(pairs, xmllint, ours);
    Say(QStringLiteral("schema check   %1").arg(PairedLine(stats, QStringLiteral("xmllint --noout --schema"), 1.1)));
    Say(QStringLiteral("ours said: %1").arg(oursSaid));
    QString said;
    RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"), schema, file}, &said);
    Say(QStringLiteral("xmllint said: %1").arg(said.isEmpty() ? QStringLiteral("(valid)") : said.trimmed().left(200)));
    return 0;
}
