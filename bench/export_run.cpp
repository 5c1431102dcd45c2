// The whole export run of a generated table (one that passes the data check), stage by stage (data
// check, normalising, writing, schema check), in pairs with `xmllint --noout --schema` of a file it
// wrote; the table is loaded untimed first. Our first runs are each a fresh process of this program, as
// xmllint is one; our warm runs are repeated in this process. Prints each stage's median with min and
// max, the schema stage against xmllint beside its aim (at most 1.1x), and the memory the process holds
// with the table after a first run against its aim (under 120 MB for 300,000 rows).
//
//   bench_export_run [ROWS=100000] [--pairs N=5]
#include "sample_taxpayer.h"
#include "bench_tools.h"
#include "first_and_warm.h"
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
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

using namespace benchtools;

namespace {

// Stage times from the run's own events: each stage ends where the next one's first event arrives.
struct Stages {
    QElapsedTimer clock;
    double checkEnd = 0, parseEnd = 0, writeEnd = 0, end = 0;
};

// One export run of the loaded table into aOut, as the command runs it: its time, its stages, memory
// and findings noted, what its schema check said last in rSaid. The file is removed unless rFile
// takes its name.
double ExportRun(RawTable& rTable, const QString& aOut, QString& rSaid, QString* rFile = nullptr) {
    const qint64 before = ResidentMemoryKiB();
    DataProcessor p;
    p.Table = &rTable;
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
    QObject::connect(&p, &DataProcessor::OnExportLog, &p, [&](int32_t kind, const QString& text) {
        if (s.writeEnd > 0 && kind != 0 && kind != 5) rSaid = text.trimmed();
    });
    ExportOptions options;
    options.ExportFolder = aOut;
    options.CheckBeforeExport = 1;
    options.CheckByXsd = 1;
    ResetPeakMemory();
    s.clock.start();
    p.ExportToXml(options);
    s.end = s.clock.nsecsElapsed() / 1e6;
    if (p.ExportedFiles.isEmpty()) Fail(QStringLiteral("nothing was written"));
    Note(QStringLiteral("errors"), rTable.errStorage()->ErrorsCount());
    Note(QStringLiteral("check"), s.checkEnd);
    Note(QStringLiteral("normalise"), s.parseEnd - s.checkEnd);
    Note(QStringLiteral("write"), s.writeEnd - s.parseEnd);
    Note(QStringLiteral("schema"), s.end - s.writeEnd);
    Note(QStringLiteral("peak"), PeakMemoryKiB());
    Note(QStringLiteral("before"), before);
    Note(QStringLiteral("after"), ResidentMemoryKiB());
    if (rFile) *rFile = p.ExportedFiles.first();
    else QFile::remove(p.ExportedFiles.first());
    return s.end;
}

double First(const std::vector<double>& aValues) { return aValues.empty() ? 0 : aValues.front(); }

}  // namespace

int main(int argc, char* argv[]) {
    // The run's settings (title page) and working databases go to folders of their own.
    QTemporaryDir temp;
    if (!temp.isValid()) Fail(QStringLiteral("no temporary folder"));
    const QString work = UseOwnFolders(argc, argv, temp.path());
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // The program folder's schema and classifiers, as the build installs them.
    mxSchemaCheck::SetSchemaPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/") +
                                 QString::fromLatin1(mxSchemaCheck::kSchemaFileName));
    mxUtils::SaveOrgData(SampleTaxpayer(2019));
    mxDicts::ConnectToDictsDataBase(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/ZvDealDicts.mdb"));
    const int rows = RowsArgument(argc, argv);
    const int pairs = PairsArgument(argc, argv);

    const QString csv = work + QStringLiteral("/table.csv"), out = temp.filePath(QStringLiteral("out"));
    QString error, said, file;
    RawTable table;
    table.Initialize();
    const auto load = [&] { LoadCsvTable(table, csv, rows); };
    // The file xmllint checks: one run's, made here before the pairs.
    if (!IsFirstRunChild()) {
        if (!benchgen::WriteTableCsv(csv, rows, 2019, &error)) Fail(error);
        load();
        ExportRun(table, out, said, &file);
    }
    Say(QStringLiteral("table: %1 rows x 96 columns, passes the data check; %2 pairs, ours first in a fresh process "
                       "and warm")
            .arg(rows)
            .arg(pairs));

    const auto reference = [&] {
        const double ms = RunProgram(
            QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"), mxSchemaCheck::SchemaPath(), file},
            &error);
        if (ms < 0) Fail(QStringLiteral("xmllint: ") + error);
        return ms;
    };
    const FirstAndWarm runs = Measure(pairs, {QStringLiteral("export-run"), reference, [&] { return ExportRun(table, out, said); },
                                              FirstReference::Outside, load});
    const auto stage = [](const QString& aWhat, const std::vector<double>& v) {
        if (v.empty()) return;
        const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        Say(QStringLiteral("%1 %2 (min %3, max %4)").arg(aWhat.leftJustified(22), Ms(Median(v)), Ms(*lo), Ms(*hi)));
    };
    Say(QStringLiteral("findings of the check: %1").arg(int(First(runs.warm.Ours(QStringLiteral("errors"))))));
    ForEachKind(runs, [&](const QString& aKind, const Runs& aRuns) {
        stage(QStringLiteral("data check, ") + aKind, aRuns.Ours(QStringLiteral("check")));
        stage(QStringLiteral("normalising, ") + aKind, aRuns.Ours(QStringLiteral("normalise")));
        stage(QStringLiteral("writing, ") + aKind, aRuns.Ours(QStringLiteral("write")));
        stage(QStringLiteral("whole run, ") + aKind, aRuns.stats.ours);
        Say(QStringLiteral("schema check, %1    %2")
                .arg(aKind, PairedLine(StatsOf(aRuns.Ours(QStringLiteral("schema")), aRuns.stats.reference),
                                       QStringLiteral("xmllint --noout --schema"), 1.1)));
    });
    const Runs& first = runs.first;
    const double afterMiB = First(first.Ours(QStringLiteral("after"))) / 1024.0;
    Say(QStringLiteral("memory of a first run: peak during it %1 MiB; held with the table after it %2 MiB (%3 MiB "
                       "before it)   aim under 120 MB at 300,000 rows: %4")
            .arg(First(first.Ours(QStringLiteral("peak"))) / 1024.0, 0, 'f', 1)
            .arg(afterMiB, 0, 'f', 1)
            .arg(First(first.Ours(QStringLiteral("before"))) / 1024.0, 0, 'f', 1)
            .arg(rows != 300000 ? QStringLiteral("(run with 300000 rows)")
                                : afterMiB * 1.048576 < 120 ? QStringLiteral("met") : QStringLiteral("not met")));
    Say(QStringLiteral("ours said: %1").arg(said));
    mxDicts::CloseDictsDataBase();
    return 0;
}
