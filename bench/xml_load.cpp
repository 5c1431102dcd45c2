// Loading a notification XML file into the document against xmllint, in paired runs:
//   bench_xml_load [ROWS=100000] [--pairs N=5] [--file FILE]
// A generated table of ROWS rows (one that passes the data check) with a sample title page is exported
// to a notification file (in a child run of this program), unless FILE is given. Then
// RawTable::LoadFromXMLFile of that file (rows stored in the document), each time in a fresh process of
// this program as xmllint is one, runs in turn with `xmllint --noout` and with `xmllint --stream --noout`
// of the same file. Prints the median ratio with min and max of each beside its aim, in wall time and
// in processor time (of the load alone in our process, of the whole run for xmllint), and peak memory.
#include "sample_taxpayer.h"
#include "bench_tools.h"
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

QString Arg(int argc, char* argv[], const char* name) {
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], name) == 0) return QString::fromLocal8Bit(argv[i + 1]);
    return QString();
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
    const QString work = tmp.path();
    QDir().mkpath(work + QStringLiteral("/config"));
    // The title page a load stores goes to a settings folder of its own, never the user's.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work + QStringLiteral("/config")));
    // Working databases of this process alone (a child run is another process).
    QDir().mkpath(work + QStringLiteral("/tmp"));
    qputenv("TMPDIR", QFile::encodeName(work + QStringLiteral("/tmp")));
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));

    const QString make = Arg(argc, argv, "--make");
    const int rows = RowsArgument(argc, argv);
    if (!make.isEmpty()) return MakeFile(work, make, rows);
    const QString childLoad = Arg(argc, argv, "--child-load");
    if (!childLoad.isEmpty()) {
        // One load in a process of its own: its wall and processor time, and its rows.
        RawTable table;
        table.Initialize();
        QString message;
        ResetPeakMemory();
        const double cpu = CpuMs(RUSAGE_SELF);
        QElapsedTimer t;
        t.start();
        if (!table.LoadFromXMLFile(childLoad, message)) Fail(QStringLiteral("load: ") + message);
        const double ms = t.nsecsElapsed() / 1e6;
        Say(QStringLiteral("cpu %1").arg(CpuMs(RUSAGE_SELF) - cpu));
        Say(QStringLiteral("rows %1").arg(table.RowsCount()));
        Say(QStringLiteral("peak %1").arg(PeakMemoryKiB()));
        ChildSays(ms);
        return 0;
    }

    const int pairs = PairsArgument(argc, argv);
    QString file = Arg(argc, argv, "--file");
    QString error;
    if (file.isEmpty()) {
        file = work + QStringLiteral("/notification.xml");
        QElapsedTimer t;
        t.start();
        if (RunProgram(QCoreApplication::applicationFilePath(),
                       {QString::number(rows), QStringLiteral("--make"), file}, &error) < 0)
            Fail(QStringLiteral("making the file: ") + error);
        Say(QStringLiteral("file made in %1").arg(Ms(t.nsecsElapsed() / 1e6)));
    }
    Say(QStringLiteral("file: %1, %2 MiB").arg(file).arg(double(QFileInfo(file).size()) / 1048576.0, 0, 'f', 1));

    qint64 oursPeak = 0;
    int rowsLoaded = 0;
    // Each run keeps its processor time too: on a busy machine it varies less than the wall time.
    double oursCpu = 0, referenceCpu = 0;
    const auto ours = [&]() -> double {
        QString report;
        const double ms = RunChild({QStringLiteral("--child-load"), file}, &error, nullptr, &report);
        if (ms < 0) Fail(QStringLiteral("load: ") + error);
        oursCpu = ReportValue(report, QStringLiteral("cpu"));
        oursPeak = qMax(oursPeak, qint64(ReportValue(report, QStringLiteral("peak"))));
        rowsLoaded = int(ReportValue(report, QStringLiteral("rows")));
        return ms;
    };
    const auto xmllint = [&](const QStringList& args) {
        return [&, args]() -> double {
            const double ms = RunProgram(QStringLiteral("xmllint"), args + QStringList{file}, &error, &referenceCpu);
            if (ms < 0) Fail(QStringLiteral("xmllint: ") + error);
            return ms;
        };
    };
    // The same pairs counted in processor time: each side's run hands over its last processor time.
    const auto cpuOf = [](const std::function<double()>& run, const double& cpu) {
        return [run, &cpu]() -> double {
            run();
            return cpu;
        };
    };
    const auto noout = xmllint({QStringLiteral("--noout")});
    const auto stream = xmllint({QStringLiteral("--stream"), QStringLiteral("--noout")});

    // Warm the file cache and both sides once.
    noout();
    ours();
    Say(QStringLiteral("rows loaded: %1").arg(rowsLoaded));

    const PairedStats full = PairedRuns(pairs, noout, ours);
    const qint64 xmllintPeak = ChildrenPeakMemoryKiB();
    const PairedStats streamed = PairedRuns(pairs, stream, ours);
    const PairedStats fullCpu = PairedRuns(pairs, cpuOf(noout, referenceCpu), cpuOf(ours, oursCpu));
    const PairedStats streamedCpu = PairedRuns(pairs, cpuOf(stream, referenceCpu), cpuOf(ours, oursCpu));
    Say(QStringLiteral("wall time:"));
    Say(QStringLiteral("load vs xmllint --noout          %1").arg(PairedLine(full, QStringLiteral("xmllint"), 1.0)));
    Say(QStringLiteral("load vs xmllint --stream --noout %1").arg(PairedLine(streamed, QStringLiteral("xmllint"))));
    Say(QStringLiteral("processor time (user + system):"));
    Say(QStringLiteral("load vs xmllint --noout          %1").arg(PairedLine(fullCpu, QStringLiteral("xmllint"))));
    Say(QStringLiteral("load vs xmllint --stream --noout %1").arg(PairedLine(streamedCpu, QStringLiteral("xmllint"))));
    Say(QStringLiteral("peak memory: ours %1 KiB (a process that loads), xmllint --noout %2 KiB")
            .arg(oursPeak)
            .arg(xmllintPeak));
    return 0;
}
