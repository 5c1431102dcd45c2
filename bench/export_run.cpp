// The whole export run of a generated table, stage by stage (data check, normalising, writing,
// schema check), with `xmllint --noout --schema` of the written file beside our schema check.
//
//   bench_export_run [ROWS]   (default 100,000)
#include "sample_taxpayer.h"
#include "bench_tools.h"
#include "table_generator.h"

#include "data/dicts/dicts.h"
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/taxpayer/org_data.h"
#include "export/export_options.h"
#include "export/schema_check.h"
#include "processing/data_processor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void say(const QString& text) { std::printf("%s\n", qPrintable(text)); }
[[noreturn]] void fail(const QString& text) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
    std::exit(1);
}


// Stage times from the run's own events: each stage ends where the next one's first event arrives.
struct Stages {
    QElapsedTimer clock;
    double checkEnd = 0, parseEnd = 0, writeEnd = 0, end = 0;
};

}  // namespace

int main(int argc, char* argv[]) {
    // The run's settings (title page) go to a folder of their own, never the user's.
    QTemporaryDir temp;
    if (!temp.isValid()) fail(QStringLiteral("no temporary folder"));
    qputenv("XDG_CONFIG_HOME", temp.filePath(QStringLiteral("config")).toLocal8Bit());
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    // The program folder's schema, as the build installs it.
    mxSchemaCheck::SetSchemaPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/") +
                                 QString::fromLatin1(mxSchemaCheck::kSchemaFileName));
    mxUtils::SaveOrgData(SampleTaxpayer(2019));
    mxDicts::ConnectToDictsDataBase(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/ZvDealDicts.mdb"));

    const QString csv = temp.filePath(QStringLiteral("table.csv"));
    QString error;
    if (!benchgen::WriteTableCsv(csv, rows, 2019, &error)) fail(error);
    RawTable table;
    table.Initialize();
    if (!table.LoadFromFile(csv, error)) fail(QStringLiteral("load: ") + error);
    say(QStringLiteral("table: %1 rows x 96 columns").arg(table.RowsCount()));

    DataProcessor p;
    p.Table = &table;
    Stages s;
    bool checking = true;
    QObject::connect(&p, &DataProcessor::OnProgressStart, &p, [&](const QString& text) {
        if (!checking) return;
        if (text != QStringLiteral("Проверка данных...")) {
            s.checkEnd = s.clock.nsecsElapsed() / 1e6;
            checking = false;
        }
    });
    QObject::connect(&p, &DataProcessor::OnProgressChange, &p, [&](double r) {
        if (r == 0.5 && s.parseEnd == 0) s.parseEnd = s.clock.nsecsElapsed() / 1e6;
        if (r == 0.9 && s.writeEnd == 0) s.writeEnd = s.clock.nsecsElapsed() / 1e6;
    });
    QString schemaResult;
    QObject::connect(&p, &DataProcessor::OnExportLog, &p, [&](int32_t kind, const QString& text) {
        if (s.writeEnd > 0 && kind != 0 && kind != 5) schemaResult = text.trimmed();
    });
    ExportOptions options;
    options.ExportFolder = temp.filePath(QStringLiteral("out"));
    options.CheckBeforeExport = 1;
    options.CheckByXsd = 1;
    const qint64 peakBefore = benchtools::PeakMemoryKiB();
    benchtools::ResetPeakMemory();
    s.clock.start();
    p.ExportToXml(options);
    s.end = s.clock.nsecsElapsed() / 1e6;
    if (p.ExportedFiles.isEmpty()) fail(QStringLiteral("nothing was written"));
    const QString file = p.ExportedFiles.first();
    say(QStringLiteral("file: %1 MB, %2 errors in the table")
            .arg(double(QFileInfo(file).size()) / 1048576.0, 0, 'f', 1)
            .arg(table.errStorage()->ErrorsCount()));

    const double check = s.checkEnd, parse = s.parseEnd - s.checkEnd, write = s.writeEnd - s.parseEnd,
                 schema = s.end - s.writeEnd;
    QProcess xmllint;
    QElapsedTimer t;
    t.start();
    xmllint.start(QStringLiteral("xmllint"),
                  {QStringLiteral("--noout"), QStringLiteral("--schema"), mxSchemaCheck::SchemaPath(), file});
    xmllint.waitForFinished(-1);
    const double ref = t.nsecsElapsed() / 1e6;
    say(QStringLiteral("data check      %1").arg(benchtools::Ms(check)));
    say(QStringLiteral("normalising     %1").arg(benchtools::Ms(parse)));
    say(QStringLiteral("writing         %1").arg(benchtools::Ms(write)));
    say(QStringLiteral("schema check    %1 | xmllint --noout --schema %2 | ratio %3 (aim: at most 1.1)")
            .arg(benchtools::Ms(schema), benchtools::Ms(ref), benchtools::Ratio(schema, ref)));
    say(QStringLiteral("whole run       %1, peak memory %2 MiB (before the run %3 MiB)")
            .arg(benchtools::Ms(s.end))
            .arg(benchtools::PeakMemoryKiB() / 1024)
            .arg(peakBefore / 1024));
    say(QStringLiteral("ours: %1").arg(schemaResult.left(200)));
    say(QStringLiteral("xmllint: %1").arg(QString::fromLocal8Bit(xmllint.readAllStandardError()).trimmed().left(200)));
    mxDicts::CloseDictsDataBase();
    return 0;
}
