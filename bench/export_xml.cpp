// The XML export (normalising the table and writing the notification file) against xmllint, in pairs:
//   bench_export_xml [ROWS=100000] [--pairs N=5] [--scale K=3] [--keep FOLDER]
// The generated table passes the data check (the generator's default). Every run of ours is a fresh
// process of this program (it loads the table untimed, then times normalising and writing), paired with
// a fresh `xmllint --format` of the file it wrote; the same runs give normalising against the CSV load of
// the same table in that process, writing against xmllint --format, and the export against
// `xmllint --noout --schema` with the program's schema. Then exports of ROWS and K x ROWS rows run in
// pairs, for the cost per row (aim: K x ROWS at most 1.03 K times ROWS). Each ratio is printed on its own
// line with what it divides by, and beside its aim where it has one; memory held after an export is
// compared with before it (aim: within 10 MB).
#include "sample_taxpayer.h"
#include "bench_tools.h"
#include "table_generator.h"

#include "data/document/raw_table.h"
#include "data/taxpayer/org_data.h"
#include "export/exporter536.h"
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

// The child run: load aCsv (timed apart), normalise and write into aOut; report the times.
int ChildExport(const QString& aCsv, const QString& aOut) {
    RawTable table;
    table.Initialize();
    QString msg;
    const double loadMs = TimedMs([&] {
        if (!table.LoadFromFile(aCsv, msg)) Fail("load: " + msg);
    });
    DataProcessor processor;
    processor.Table = &table;
    const qint64 before = ResidentMemoryKiB();
    ResetPeakMemory();
    const double parseMs = TimedMs([&] { processor.ParseTableForExport(); });
    Exporter536 exporter;
    const double writeMs = TimedMs([&] { exporter.ExportDocument(SampleTaxpayer(2019, QStringLiteral("46.90")), aOut); });
    const qint64 peak = PeakMemoryKiB();
    const qint64 after = ResidentMemoryKiB();
    const QString file = exporter.ExportedFiles().value(0);
    if (file.isEmpty()) Fail("the export wrote nothing");
    Say(QStringLiteral("file %1").arg(file));
    Say(QStringLiteral("load %1").arg(loadMs));
    Say(QStringLiteral("normalise %1").arg(parseMs));
    Say(QStringLiteral("write %1").arg(writeMs));
    Say(QStringLiteral("deals %1").arg(processor.fExportCounters.DealId));
    Say(QStringLiteral("participants %1").arg(processor.fExportCounters.PartId));
    Say(QStringLiteral("peak %1").arg(peak));
    Say(QStringLiteral("held %1").arg(after - before));
    ChildSays(parseMs + writeMs);
    return 0;
}

struct ExportRun {
    double ms = 0, loadMs = 0, parseMs = 0, writeMs = 0;
    qint64 peakKiB = 0, heldKiB = 0;
    int deals = 0, participants = 0;
    QString file;
};

ExportRun RunExport(const QString& aCsv, const QString& aOut) {
    QString error, report;
    ExportRun r;
    r.ms = RunChild({QStringLiteral("--child-export"), aCsv, aOut}, &error, nullptr, &report);
    if (r.ms < 0) Fail("export: " + error);
    r.loadMs = ReportValue(report, QStringLiteral("load"));
    r.parseMs = ReportValue(report, QStringLiteral("normalise"));
    r.writeMs = ReportValue(report, QStringLiteral("write"));
    r.peakKiB = qint64(ReportValue(report, QStringLiteral("peak")));
    r.heldKiB = qint64(ReportValue(report, QStringLiteral("held")));
    r.deals = int(ReportValue(report, QStringLiteral("deals")));
    r.participants = int(ReportValue(report, QStringLiteral("participants")));
    for (const QString& line : report.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("file "))) r.file = line.mid(5).trimmed();
    return r;
}

}  // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir tmp;
    const QString work = UseOwnFolders(argc, argv, tmp.path());
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    if (HasFlag(argc, argv, "--child-export") && argc >= 4) {
        int i = 1;
        while (qstrcmp(argv[i], "--child-export") != 0) ++i;
        return ChildExport(QString::fromLocal8Bit(argv[i + 1]), QString::fromLocal8Bit(argv[i + 2]));
    }
    const int rows = RowsArgument(argc, argv);
    const int pairs = PairsArgument(argc, argv);
    const QString scaleText = Argument(argc, argv, "--scale");
    const int scale = scaleText.isEmpty() ? 3 : scaleText.toInt();
    const QString schema = QCoreApplication::applicationDirPath() + "/../bin/UT_UVKNRSD_1_531_00_05_01_04.xsd";

    const QString csv = work + "/table.csv", out = work + "/out";
    QDir().mkpath(out);
    QString error;
    if (!benchgen::WriteTableCsv(csv, rows, 2019, &error)) Fail(error);
    Say(QStringLiteral("table: %1 rows x 96 columns, %2 KiB, passes the data check; %3 pairs, each side a fresh process")
            .arg(rows)
            .arg(QFileInfo(csv).size() / 1024)
            .arg(pairs));

    // Our export and xmllint --format of what it wrote, in turn.
    std::vector<double> exportMs, formatMs, parseMs, loadMs, writeMs;
    QString file;
    ExportRun first;
    for (int i = 0; i < pairs; ++i) {
        const ExportRun r = RunExport(csv, out);
        if (i == 0) first = r;
        if (!file.isEmpty()) QFile::remove(r.file);  // each run writes a file of its own name
        else file = r.file;
        const double f = RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--format"), file}, &error);
        if (f < 0) Fail("xmllint --format: " + error);
        exportMs.push_back(r.ms);
        formatMs.push_back(f);
        parseMs.push_back(r.parseMs);
        loadMs.push_back(r.loadMs);
        writeMs.push_back(r.writeMs);
    }
    std::vector<double> schemaMs;
    for (int i = 0; i < pairs; ++i) {
        const double s = RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"), schema, file}, &error);
        if (s < 0) Fail("xmllint --schema (the file must be valid): " + error);
        schemaMs.push_back(s);
    }
    Say(QStringLiteral("file: %1 KiB, %2 deals, %3 participants, %4 subjects")
            .arg(QFileInfo(file).size() / 1024)
            .arg(first.deals)
            .arg(first.participants)
            .arg(rows));
    Say(QStringLiteral("export (normalise + write) / xmllint --format of its file:   %1")
            .arg(PairedLine(StatsOf(exportMs, formatMs), QStringLiteral("xmllint --format"), 1.2)));
    Say(QStringLiteral("normalise / CSV load of the same table (same process):       %1")
            .arg(PairedLine(StatsOf(parseMs, loadMs), QStringLiteral("CSV load"))));
    Say(QStringLiteral("write / xmllint --format of its file:                        %1")
            .arg(PairedLine(StatsOf(writeMs, formatMs), QStringLiteral("xmllint --format"))));
    Say(QStringLiteral("export / xmllint --noout --schema (program's schema):        %1")
            .arg(PairedLine(StatsOf(exportMs, schemaMs), QStringLiteral("xmllint --schema"))));
    const double held = double(first.heldKiB) / 1024.0;
    Say(QStringLiteral("memory: peak during the export %1 KiB; held after it %2%3 MiB   aim within 10 MB: %4")
            .arg(first.peakKiB)
            .arg(held >= 0 ? "+" : "")
            .arg(held, 0, 'f', 1)
            .arg(held * 1.048576 <= 10 ? "met" : "not met"));

    // The cost per row: ROWS and scale x ROWS in turn.
    if (scale > 1) {
        const QString big = work + "/table_big.csv";
        if (!benchgen::WriteTableCsv(big, rows * scale, 2019, &error)) Fail(error);
        std::vector<double> small, large;
        qint64 largePeak = 0;
        for (int i = 0; i < pairs; ++i) {
            const ExportRun s = RunExport(csv, out);
            QFile::remove(s.file);
            const ExportRun l = RunExport(big, out);
            QFile::remove(l.file);
            small.push_back(s.ms);
            large.push_back(l.ms);
            largePeak = std::max(largePeak, l.peakKiB);
        }
        Say(QStringLiteral("export of %1 rows / export of %2 rows:   %3   (the rows grow %4 times)")
                .arg(rows * scale)
                .arg(rows)
                .arg(PairedLine(StatsOf(large, small), QStringLiteral("export"), 1.0333 * scale))
                .arg(scale));
        Say(QStringLiteral("memory: peak during the export of %1 rows %2 KiB").arg(rows * scale).arg(largePeak));
    }
    return 0;
}
