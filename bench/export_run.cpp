// The whole export run of a generated table (one that passes the data check), stage by stage (data
// check, normalising, writing, schema check), in pairs with `xmllint --noout --schema` of the written
// file; each run of ours is a fresh process of this program (the table is loaded untimed first), as
// xmllint is one. Prints each stage's median with min and max, the schema stage against xmllint
// beside its aim (at most 1.1x), and the memory the process holds with the table after the run
// against its aim (under 120 MB for 300,000 rows).
//
//   bench_export_run [ROWS=100000] [--pairs N=5]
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

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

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

// The child run: load (untimed), then the export run; its stages and memory as a report.
int Child(const QString& aOut, const QString& aCsv) {
    RawTable table;
    table.Initialize();
    QString error;
    if (!table.LoadFromFile(aCsv, error)) fail(QStringLiteral("load: ") + error);
    const qint64 before = benchtools::ResidentMemoryKiB();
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
    options.ExportFolder = aOut;
    options.CheckBeforeExport = 1;
    options.CheckByXsd = 1;
    benchtools::ResetPeakMemory();
    s.clock.start();
    p.ExportToXml(options);
    s.end = s.clock.nsecsElapsed() / 1e6;
    if (p.ExportedFiles.isEmpty()) fail(QStringLiteral("nothing was written"));
    say(QStringLiteral("file %1").arg(p.ExportedFiles.first()));
    say(QStringLiteral("errors %1").arg(table.errStorage()->ErrorsCount()));
    say(QStringLiteral("check %1").arg(s.checkEnd));
    say(QStringLiteral("normalise %1").arg(s.parseEnd - s.checkEnd));
    say(QStringLiteral("write %1").arg(s.writeEnd - s.parseEnd));
    say(QStringLiteral("schema %1").arg(s.end - s.writeEnd));
    say(QStringLiteral("peak %1").arg(benchtools::PeakMemoryKiB()));
    say(QStringLiteral("before %1").arg(before));
    say(QStringLiteral("after %1").arg(benchtools::ResidentMemoryKiB()));
    say(QStringLiteral("said %1").arg(schemaResult.left(200)));
    benchtools::ChildSays(s.end);
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    // The run's settings (title page) and working databases go to folders of their own.
    QTemporaryDir temp;
    if (!temp.isValid()) fail(QStringLiteral("no temporary folder"));
    qputenv("XDG_CONFIG_HOME", temp.filePath(QStringLiteral("config")).toLocal8Bit());
    QDir().mkpath(temp.filePath(QStringLiteral("tmp")));
    qputenv("TMPDIR", temp.filePath(QStringLiteral("tmp")).toLocal8Bit());
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // The program folder's schema and classifiers, as the build installs them.
    mxSchemaCheck::SetSchemaPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/") +
                                 QString::fromLatin1(mxSchemaCheck::kSchemaFileName));
    mxUtils::SaveOrgData(SampleTaxpayer(2019));
    mxDicts::ConnectToDictsDataBase(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/ZvDealDicts.mdb"));
    const QString childCsv = benchtools::Argument(argc, argv, "--child");
    if (!childCsv.isEmpty()) return Child(benchtools::Argument(argc, argv, "--out"), childCsv);
    const int rows = benchtools::RowsArgument(argc, argv);
    const int pairs = benchtools::PairsArgument(argc, argv);

    const QString csv = temp.filePath(QStringLiteral("table.csv"));
    QString error;
    if (!benchgen::WriteTableCsv(csv, rows, 2019, &error)) fail(error);
    say(QStringLiteral("table: %1 rows x 96 columns, passes the data check; %2 pairs, each side a fresh process")
            .arg(rows)
            .arg(pairs));

    std::vector<double> check, parse, write, schema, whole, xmllintMs;
    QString report, file;
    const auto ours = [&] {
        const double ms = benchtools::RunChild(
            {QStringLiteral("--child"), csv, QStringLiteral("--out"), temp.filePath(QStringLiteral("out"))}, &error, nullptr,
            &report);
        if (ms < 0) fail(QStringLiteral("export run: ") + error);
        check.push_back(benchtools::ReportValue(report, QStringLiteral("check")));
        parse.push_back(benchtools::ReportValue(report, QStringLiteral("normalise")));
        write.push_back(benchtools::ReportValue(report, QStringLiteral("write")));
        schema.push_back(benchtools::ReportValue(report, QStringLiteral("schema")));
        whole.push_back(ms);
        for (const QString& line : report.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("file "))) {
                if (!file.isEmpty()) QFile::remove(file);
                file = line.mid(5).trimmed();
            }
        return ms;
    };
    // The first file is made before the pairs, so that xmllint always has the one ours wrote last.
    ours();
    check.clear(), parse.clear(), write.clear(), schema.clear(), whole.clear();
    const auto reference = [&] {
        const double ms = benchtools::RunProgram(
            QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"), mxSchemaCheck::SchemaPath(), file},
            &error);
        if (ms < 0) fail(QStringLiteral("xmllint: ") + error);
        xmllintMs.push_back(ms);
        return ms;
    };
    benchtools::PairedRuns(pairs, reference, ours);
    const auto stage = [&](const char* what, const std::vector<double>& v) {
        const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        say(QStringLiteral("%1 %2 (min %3, max %4)")
                .arg(QString::fromLatin1(what).leftJustified(16), benchtools::Ms(benchtools::Median(v)),
                     benchtools::Ms(*lo), benchtools::Ms(*hi)));
    };
    say(QStringLiteral("findings of the check: %1").arg(int(benchtools::ReportValue(report, QStringLiteral("errors")))));
    stage("data check", check);
    stage("normalising", parse);
    stage("writing", write);
    stage("whole run", whole);
    say(QStringLiteral("schema check    %1").arg(benchtools::PairedLine(benchtools::StatsOf(schema, xmllintMs),
                                                                         QStringLiteral("xmllint --noout --schema"), 1.1)));
    const double afterMiB = benchtools::ReportValue(report, QStringLiteral("after")) / 1024.0;
    say(QStringLiteral("memory: peak during the run %1 MiB; held with the table after the run %2 MiB (%3 MiB before "
                       "it)   aim under 120 MB at 300,000 rows: %4")
            .arg(benchtools::ReportValue(report, QStringLiteral("peak")) / 1024.0, 0, 'f', 1)
            .arg(afterMiB, 0, 'f', 1)
            .arg(benchtools::ReportValue(report, QStringLiteral("before")) / 1024.0, 0, 'f', 1)
            .arg(rows != 300000 ? QStringLiteral("(run with 300000 rows)")
                                : afterMiB * 1.048576 < 120 ? QStringLiteral("met") : QStringLiteral("not met")));
    QString said;
    for (const QString& line : report.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("said "))) said = line.mid(5);
    say(QStringLiteral("ours said: %1").arg(said));
    mxDicts::CloseDictsDataBase();
    return 0;
}
