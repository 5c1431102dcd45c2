// Loading a notification XML file into the document against xmllint, in paired runs:
//   bench_xml_load [ROWS=100000] [--pairs N=5] [--file FILE]
// A generated table of ROWS rows (one that passes the data check) with a sample title page is exported
// to a notification file (in a child run of this program), unless FILE is given. Then
// RawTable::LoadFromXMLFile of that file (rows stored in the document) runs in turn with
// `xmllint --noout` and with `xmllint --stream --noout` of the same file: our first runs each in a
// fresh process of this program, as xmllint is one, our warm ones repeated in this process. Prints the
// median ratio with min and max of each beside its aim, in wall time and in processor time (of the
// load alone in our process, of the whole run for xmllint), and peak memory.
#include "sample_taxpayer.h"
#include "bench_tools.h"
#include "first_and_warm.h"
#include "table_generator.h"

#include "data/document/raw_table.h"
#include "export/exporter536.h"
#include "processing/data_processor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

#include <sys/resource.h>

#include <cstdio>

using namespace benchtools;

namespace {

// User and system time of this process (or of its finished children) so far, in ms.
double CpuMs(int who) {
    rusage u{};
    getrusage(who, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// The child run: writes the notification file of a generated table to aTarget.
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
    QFile::remove(csv);
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir tmp;
    if (!tmp.isValid()) Fail(QStringLiteral("no temporary folder"));
    // The title page a load stores goes to a settings folder of its own, never the user's.
    const QString work = UseOwnFolders(argc, argv, tmp.path());
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));

    const QString make = Argument(argc, argv, "--make");
    const int rows = RowsArgument(argc, argv);
    if (!make.isEmpty()) return MakeFile(work, make, rows);

    const int pairs = PairsArgument(argc, argv);
    QString file = Argument(argc, argv, "--file");
    QString error;
    if (file.isEmpty()) {
        file = work + QStringLiteral("/notification.xml");
        if (!IsFirstRunChild()) {
            QElapsedTimer t;
            t.start();
            if (RunProgram(QCoreApplication::applicationFilePath(),
                           {QString::number(rows), QStringLiteral("--make"), file}, &error) < 0)
                Fail(QStringLiteral("making the file: ") + error);
            Say(QStringLiteral("file made in %1").arg(Ms(t.nsecsElapsed() / 1e6)));
        }
    }
    Say(QStringLiteral("file: %1, %2 MiB").arg(file).arg(double(QFileInfo(file).size()) / 1048576.0, 0, 'f', 1));

    // Each run notes its processor time too: on a busy machine it varies less than the wall time.
    RawTable table;
    table.Initialize();
    const auto ours = [&]() -> double {
        QString message;
        ResetPeakMemory();
        const double cpu = CpuMs(RUSAGE_SELF);
        QElapsedTimer t;
        t.start();
        if (!table.LoadFromXMLFile(file, message)) Fail(QStringLiteral("load: ") + message);
        const double ms = t.nsecsElapsed() / 1e6;
        Note(QStringLiteral("cpu"), CpuMs(RUSAGE_SELF) - cpu);
        Note(QStringLiteral("peak"), PeakMemoryKiB());
        return ms;
    };
    const auto xmllint = [&](const QStringList& args) {
        return [&, args]() -> double {
            double cpu = 0;
            const double ms = RunProgram(QStringLiteral("xmllint"), args + QStringList{file}, &error, &cpu);
            if (ms < 0) Fail(QStringLiteral("xmllint: ") + error);
            Note(QStringLiteral("cpu"), cpu);
            return ms;
        };
    };
    const auto noout = xmllint({QStringLiteral("--noout")});
    const auto stream = xmllint({QStringLiteral("--stream"), QStringLiteral("--noout")});

    // The file in the system's cache before the first pair.
    noout();
    const FirstAndWarm full = Measure(pairs, {QStringLiteral("noout"), noout, ours, FirstReference::Outside});
    const qint64 xmllintPeak = ChildrenPeakMemoryKiB();
    const FirstAndWarm streamed = Measure(pairs, {QStringLiteral("stream"), stream, ours, FirstReference::Outside});
    Say(QStringLiteral("rows loaded: %1").arg(table.RowsCount()));
    Say(QStringLiteral("wall time:"));
    SayPaired(QStringLiteral("load vs xmllint --noout          "), full, QStringLiteral("xmllint"), 1.0);
    SayPaired(QStringLiteral("load vs xmllint --stream --noout "), streamed, QStringLiteral("xmllint"));
    Say(QStringLiteral("processor time (user + system; of the load alone in our process, of the whole run for xmllint):"));
    const auto cpuPaired = [](const QString& aLabel, const FirstAndWarm& aRuns) {
        ForEachKind(aRuns, [&](const QString& aKind, const Runs& aOfKind) {
            Say(QStringLiteral("%1%2  %3")
                    .arg(aKind == QLatin1String("first") ? aLabel : QString(aLabel.size(), QLatin1Char(' ')), aKind,
                         PairedLine(StatsOf(aOfKind.Ours(QStringLiteral("cpu")), aOfKind.Reference(QStringLiteral("cpu"))),
                                    QStringLiteral("xmllint"))));
        });
    };
    cpuPaired(QStringLiteral("load vs xmllint --noout          "), full);
    cpuPaired(QStringLiteral("load vs xmllint --stream --noout "), streamed);
    const std::vector<double> peaks = full.first.Ours(QStringLiteral("peak"));
    Say(QStringLiteral("peak memory: ours %1 KiB (a fresh process that loads), xmllint --noout %2 KiB")
            .arg(qint64(peaks.empty() ? 0 : *std::max_element(peaks.begin(), peaks.end())))
            .arg(xmllintPeak));
    return 0;
}
