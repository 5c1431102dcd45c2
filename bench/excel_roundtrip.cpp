// The document's .xlsx save and load against outside tools, in paired runs (reference and ours in
// turn), on a generated table of the shared generator:
//     bench_excel_roundtrip [ROWS=100000] [--pairs N=5] [--keep FOLDER] [--ours-only]
// (--ours-only: our save and load alone, N times each, for a profiler; the save's processor time beside it)
// save: RawTable::SaveToFile to .xlsx against Debian's python3-xlsxwriter (/usr/bin/python3) writing
//       the same cells in constant-memory mode from the table's UTF-8 CSV (a script in the work folder);
// load: RawTable::LoadFromFile of that workbook (rows stored in the document) against xlsx2csv
//       converting the same workbook to CSV.
// Our first runs are each a fresh process of this program, as the references are (a save first loads
// the CSV table, untimed); our warm runs are repeated in this process. Prints the median times, the
// median ratio with min and max beside the aims (save at most 1.0x, load at least 7 times faster), and
// our peak memory in a fresh process; the loaded document is saved as CSV again and compared byte for
// byte with the generated table.
#include "bench_tools.h"
#include "first_and_warm.h"
#include "table_generator.h"

#include "data/document/raw_table.h"
#include "data/files/excel_sax_part.h"
#include "data/files/excel_zip_package.h"
#include "data/files/file_adapter_factory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace benchtools;

namespace {

// The cells as the document's save writes them: whole numbers and money in number columns and
// dates in date columns when they read back the same, everything else as text.
const char* const kXlsxWriterScript = R"PY(
import csv, datetime, re, sys
import xlsxwriter

src, dst, types = sys.argv[1], sys.argv[2], sys.argv[3].split(",")
types += ["s"] * (96 - len(types))
wb = xlsxwriter.Workbook(dst, {"constant_memory": True, "strings_to_numbers": False})
ws = wb.add_worksheet("Лист1")
fmts = {"m": wb.add_format({"num_format": "0.00"}), "im": wb.add_format({"num_format": "0"}),
        "id": wb.add_format({"num_format": "0"}), "l": wb.add_format({"num_format": "0"}),
        "d": wb.add_format({"num_format": "dd/mm/yyyy"})}
text = wb.add_format({"num_format": "@"})
col_fmt = [fmts.get(t, text) for t in types]
for c, f in enumerate(col_fmt):
    ws.set_column(c, c, 8.43, f)
number = re.compile(r"-?(0|[1-9][0-9]{0,14})(,[0-9]*[1-9])?$")
date = re.compile(r"([0-9]{2})\.([0-9]{2})\.([0-9]{4})$")
with open(src, newline="", encoding="utf-8") as f:
    for r, row in enumerate(csv.reader(f, delimiter=";")):
        for c, v in enumerate(row[:96]):
            if not v:
                continue
            t = types[c] if c < len(types) else "s"
            if t in ("m", "im", "id", "l") and number.match(v):
                ws.write_number(r, c, float(v.replace(",", ".")), col_fmt[c])
            elif t == "d" and date.match(v):
                d, m, y = date.match(v).groups()
                try:
                    ws.write_datetime(r, c, datetime.datetime(int(y), int(m), int(d)), col_fmt[c])
                except ValueError:
                    ws.write_string(r, c, v, col_fmt[c])
            else:
                ws.write_string(r, c, v, col_fmt[c])
wb.close()
)PY";

double RunTool(const QString& program, const QStringList& args) {
    QElapsedTimer timer;
    timer.start();
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        return -1;
    }
    return timer.nsecsElapsed() / 1e6;
}

bool SameBytes(const QString& a, const QString& b) {
    QFile fa(a), fb(b);
    return fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly) && fa.readAll() == fb.readAll();
}

// One SAX pass over the workbook's sheet with no work per event: the floor of any reading.
double BareSheetPass(const QString& file) {
    struct Nothing final : excel::SaxSink {
        void StartElement(const char*, int, const xmlChar**) override {}
        void EndElement(const char*, bool) override {}
        void Characters(const char*, int) override {}
    } sink;
    QElapsedTimer timer;
    timer.start();
    const excel::ZipPackage package(file);
    excel::SaxPart part(package.OpenBytes(QStringLiteral("xl/worksheets/sheet1.xml")), sink);
    while (part.ParseNext()) {}
    return part.Failed() ? -1 : timer.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char* argv[]) {
    const BenchProcess process(argc, argv);
    const QString work = process.Work();
    const int rows = std::max(1, RowsArgument(argc, argv));
    const int pairs = PairsArgument(argc, argv);

    const QString csv = work + "/table.csv", utf8 = work + "/table.utf8.csv", script = work + "/xlsxwriter_save.py";
    const QString ours = work + "/table.xlsx", theirs = work + "/reference.xlsx";
    RawTable table;
    table.Initialize();
    QString msg;
    QString error;
    if (!IsFirstRunChild()) {
        if (!benchgen::WriteTableCsv(csv, rows, 2019, &error)) Fail(error);
        if (!benchgen::ConvertCsvToUtf8(csv, utf8, &error)) Fail(error);
        QFile scriptFile(script);
        if (!scriptFile.open(QIODevice::WriteOnly) || scriptFile.write(kXlsxWriterScript) < 0) Fail("cannot write " + script);
    }
    const QString python = QStringLiteral("/usr/bin/python3");
    const QString xlsx2csv = QStandardPaths::findExecutable(QStringLiteral("xlsx2csv"));
    if (!QFileInfo(python).isExecutable()) Fail("no /usr/bin/python3 (Debian packages python3, python3-xlsxwriter)");
    if (xlsx2csv.isEmpty()) Fail("no xlsx2csv (Debian package xlsx2csv)");
    const QString types = mxFileAdapters::ExcelColumnTypes().join(QLatin1Char(','));

    // What a save needs first: the CSV table loaded.
    const auto loadCsv = [&] {
        if (!table.LoadFromFile(csv, msg)) Fail("load of the CSV table: " + msg);
    };
    // Our run: its time, the peak memory it added noted.
    const auto timed = [&](const std::function<bool()>& run) {
        ResetPeakMemory();
        QElapsedTimer timer;
        timer.start();
        if (!run()) Fail(msg);
        const double ms = timer.nsecsElapsed() / 1e6;
        Note(QStringLiteral("peak"), PeakMemoryKiB());
        return ms;
    };
    if (QCoreApplication::arguments().contains(QStringLiteral("--ours-only"))) {
        loadCsv();
        for (int i = 0; i < pairs; ++i) {
            const double saveCpuBefore = ProcessorMs();
            const double saveMs = timed([&] { return table.SaveToFile(ours, msg); });
            const double saveCpuMs = ProcessorMs() - saveCpuBefore;
            const qint64 savePeak = PeakMemoryKiB();
            const double loadMs = timed([&] { return table.LoadFromFile(ours, msg); });
            Say(QStringLiteral("save %1 (processor %2), load %3, peak memory %4 / %5 MiB")
                    .arg(Ms(saveMs), Ms(saveCpuMs), Ms(loadMs))
                    .arg(savePeak / 1024.0, 0, 'f', 1)
                    .arg(PeakMemoryKiB() / 1024.0, 0, 'f', 1));
        }
        return 0;
    }
    Say(QStringLiteral("table: %1 rows x 96 columns, %2 pairs of runs each, ours first in a fresh process and warm")
            .arg(rows)
            .arg(pairs));
    const auto peakMiB = [](const FirstAndWarm& aRuns) {
        const std::vector<double> peaks = aRuns.first.Ours(QStringLiteral("peak"));
        return (peaks.empty() ? 0 : *std::max_element(peaks.begin(), peaks.end())) / 1024.0;
    };

    const FirstAndWarm save = Measure(pairs, {QStringLiteral("save"), [&] { return RunTool(python, {script, utf8, theirs, types}); },
                                              [&] { return timed([&] { return table.SaveToFile(ours, msg); }); },
                                              FirstReference::Outside, loadCsv});
    Say(QStringLiteral("workbooks: ours %1 KiB, xlsxwriter's %2 KiB")
            .arg(QFileInfo(ours).size() / 1024)
            .arg(QFileInfo(theirs).size() / 1024));
    SayPaired(QStringLiteral("save (.xlsx)   "), save, QStringLiteral("python3-xlsxwriter"), 1.0);
    Say(QStringLiteral("               our peak memory in a fresh process %1 MiB").arg(peakMiB(save), 0, 'f', 1));

    const FirstAndWarm load = Measure(
        pairs, {QStringLiteral("load"),
                [&] { return RunTool(xlsx2csv, {QStringLiteral("-d"), QStringLiteral(";"), ours, work + "/xlsx2csv.csv"}); },
                [&] {
                    const double ms = timed([&] { return table.LoadFromFile(ours, msg); });
                    if (table.RowsCount() != rows) Fail("the workbook gave other rows");
                    return ms;
                },
                FirstReference::Outside});
    SayPaired(QStringLiteral("load (.xlsx)   "), load, QStringLiteral("xlsx2csv"));
    ForEachKind(load, [](const QString& aKind, const Runs& aRuns) {
        const double speedup = aRuns.stats.ratio > 0 ? 1 / aRuns.stats.ratio : 0;
        Say(QStringLiteral("               %1  %2x faster (aim at least 7x: %3)")
                .arg(aKind)
                .arg(speedup, 0, 'f', 1)
                .arg(speedup >= 7 ? QStringLiteral("met") : QStringLiteral("not met")));
    });
    Say(QStringLiteral("               our peak memory in a fresh process %1 MiB").arg(peakMiB(load), 0, 'f', 1));
    Say(QStringLiteral("sheet SAX pass alone (no work per event): %1").arg(Ms(BareSheetPass(ours))));

    const QString back = work + "/back.csv";
    const bool same = table.SaveToFile(back, msg) && SameBytes(csv, back);
    Say(QStringLiteral("loaded workbook saved as CSV equals the generated table: %1").arg(same ? "yes" : "NO"));
    return same ? 0 : 1;
}
