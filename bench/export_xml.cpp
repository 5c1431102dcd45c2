// The XML export (normalising the table and writing the notification file) against xmllint, in pairs:
//   bench_export_xml [ROWS=100000] [--pairs N=5] [--scale K=3] [--keep FOLDER]
// The generated table passes the data check (the generator's default). Each run of ours loads the table
// (timed apart), then normalises and writes it, paired with `xmllint --format` of a file it wrote: our
// first runs each in a fresh process of this program, as xmllint is one, our warm ones repeated in this
// process. The same runs give normalising against the CSV load of the same table in that process,
// writing against xmllint --format, and the export against `xmllint --noout --schema` with the program's
// schema. Then exports of ROWS and K x ROWS rows run in pairs, for the cost per row (aim: K x ROWS at
// most 1.03 K times ROWS), each side's first run in a fresh process of its own. Each ratio is printed
// on its own line with what it divides by, and beside its aim where it has one; memory held after an
// export is compared with before it (aim: within 10 MB).
#include "sample_taxpayer.h"
#include "bench_tools.h"
#include "first_and_warm.h"
#include "table_generator.h"

#include "data/document/raw_table.h"
#include "data/taxpayer/org_data.h"
#include "export/exporter536.h"
#include "processing/data_processor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>

using namespace benchtools;

namespace {

// One export of aCsv into aOut, as the program runs it on a loaded table: the load, the normalising and
// the writing timed apart and noted with the memory and the counts; gives the time of normalising and
// writing. The file is removed unless rFile takes its name.
double ExportOnce(RawTable& rTable, const QString& aCsv, const QString& aOut, QString* rFile = nullptr) {
    rTable.Initialize();
    QString msg;
    const double loadMs = TimedMs([&] {
        if (!rTable.LoadFromFile(aCsv, msg)) Fail("load: " + msg);
    });
    DataProcessor processor;
    processor.Table = &rTable;
    const qint64 before = ResidentMemoryKiB();
    ResetPeakMemory();
    const double parseMs = TimedMs([&] { processor.ParseTableForExport(); });
    Exporter536 exporter;
    const double writeMs = TimedMs([&] { exporter.ExportDocument(SampleTaxpayer(2019, QStringLiteral("46.90")), aOut); });
    Note(QStringLiteral("peak"), PeakMemoryKiB());
    Note(QStringLiteral("held"), ResidentMemoryKiB() - before);
    const QString file = exporter.ExportedFiles().value(0);
    if (file.isEmpty()) Fail("the export wrote nothing");
    Note(QStringLiteral("load"), loadMs);
    Note(QStringLiteral("normalise"), parseMs);
    Note(QStringLiteral("write"), writeMs);
    Note(QStringLiteral("deals"), processor.fExportCounters.DealId);
    Note(QStringLiteral("participants"), processor.fExportCounters.PartId);
    if (rFile) *rFile = file;
    else QFile::remove(file);
    return parseMs + writeMs;
}

double First(const std::vector<double>& aValues) { return aValues.empty() ? 0 : aValues.front(); }

}  // namespace

int main(int argc, char* argv[]) {
    const BenchProcess process(argc, argv);
    const QString work = process.Work();
    const int rows = RowsArgument(argc, argv);
    const int pairs = PairsArgument(argc, argv);
    const QString scaleText = Argument(argc, argv, "--scale");
    const int scale = scaleText.isEmpty() ? 3 : scaleText.toInt();
    const QString schema = QCoreApplication::applicationDirPath() + "/../bin/UT_UVKNRSD_1_531_00_05_01_04.xsd";

    const QString csv = work + "/table.csv", big = work + "/table_big.csv", out = work + "/out";
    QDir().mkpath(out);
    QString error;
    RawTable table;
    // The file that xmllint reads: one export of the table, made here before the pairs; its schema
    // check by xmllint, as often as there are pairs.
    QString file;
    std::vector<double> schemaMs;
    if (!IsFirstRunChild()) {
        if (!benchgen::WriteTableCsv(csv, rows, 2019, &error)) Fail(error);
        if (scale > 1 && !benchgen::WriteTableCsv(big, rows * scale, 2019, &error)) Fail(error);
        ExportOnce(table, csv, out, &file);
        for (int i = 0; i < pairs; ++i) {
            const double s = RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"), schema, file}, &error);
            if (s < 0) Fail("xmllint --schema (the file must be valid): " + error);
            schemaMs.push_back(s);
        }
    }
    Say(QStringLiteral("table: %1 rows x 96 columns, %2 KiB, passes the data check; %3 pairs, ours first in a fresh "
                       "process and warm")
            .arg(rows)
            .arg(QFileInfo(csv).size() / 1024)
            .arg(pairs));

    // Our export and xmllint --format of the file, in turn.
    const auto format = [&] {
        const double ms = RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--format"), file}, &error);
        if (ms < 0) Fail("xmllint --format: " + error);
        return ms;
    };
    const FirstAndWarm exports = Measure(pairs, {QStringLiteral("export"), format, [&] { return ExportOnce(table, csv, out); },
                                                 FirstReference::Outside});
    const Runs& first = exports.first;
    Say(QStringLiteral("file: %1 KiB, %2 deals, %3 participants, %4 subjects")
            .arg(QFileInfo(file).size() / 1024)
            .arg(First(first.Ours(QStringLiteral("deals"))))
            .arg(First(first.Ours(QStringLiteral("participants"))))
            .arg(rows));
    SayPaired(QStringLiteral("export (normalise + write) / xmllint --format of its file:   "), exports,
              QStringLiteral("xmllint --format"), 1.2);
    ForEachKind(exports, [&](const QString& aKind, const Runs& aRuns) {
        Say(QStringLiteral("normalise / CSV load of the same table (same process), %1  %2")
                .arg(aKind, PairedLine(StatsOf(aRuns.Ours(QStringLiteral("normalise")), aRuns.Ours(QStringLiteral("load"))),
                                       QStringLiteral("CSV load"))));
        Say(QStringLiteral("write / xmllint --format of its file, %1                   %2")
                .arg(aKind, PairedLine(StatsOf(aRuns.Ours(QStringLiteral("write")), aRuns.stats.reference),
                                       QStringLiteral("xmllint --format"))));
        Say(QStringLiteral("export / xmllint --noout --schema (program's schema), %1   %2")
                .arg(aKind, PairedLine(StatsOf(aRuns.stats.ours, schemaMs), QStringLiteral("xmllint --schema"))));
    });
    const double held = First(first.Ours(QStringLiteral("held"))) / 1024.0;
    Say(QStringLiteral("memory of a first export: peak during it %1 KiB; held after it %2%3 MiB   aim within 10 MB: %4")
            .arg(qint64(First(first.Ours(QStringLiteral("peak")))))
            .arg(held >= 0 ? "+" : "")
            .arg(held, 0, 'f', 1)
            .arg(held * 1.048576 <= 10 ? "met" : "not met"));

    // The cost per row: ROWS and scale x ROWS in turn.
    if (scale > 1) {
        const FirstAndWarm scaled = Measure(pairs, {QStringLiteral("scale"), [&] { return ExportOnce(table, csv, out); },
                                                    [&] { return ExportOnce(table, big, out); }, FirstReference::Apart});
        SayPaired(QStringLiteral("export of %1 rows / export of %2 rows (the rows grow %3 times):   ").arg(rows * scale).arg(rows).arg(scale),
                  scaled, QStringLiteral("export"), 1.0333 * scale);
        const std::vector<double> peaks = scaled.first.Ours(QStringLiteral("peak"));
        Say(QStringLiteral("memory: peak during a first export of %1 rows %2 KiB")
                .arg(rows * scale)
                .arg(qint64(peaks.empty() ? 0 : *std::max_element(peaks.begin(), peaks.end()))));
    }
    return 0;
}
