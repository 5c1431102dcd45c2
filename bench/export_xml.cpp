// The XML export against xmllint, side by side in one run:
//   bench_export_xml [ROWS=100000] [--keep FOLDER]
// loads a generated table (the CSV load is the reference for normalising it), normalises it into
// the export working tables, writes the notification file, and times `xmllint --format` and
// `xmllint --noout --schema` of that file with our schema. Prints times, ratios and peak memory,
// and what reading the cells through the table processor costs alone.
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

#include <cstdio>

using namespace benchtools;

int main(int argc, char* argv[]) {
    QTemporaryDir tmp;
    QString work = tmp.path();
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--keep") == 0) work = QString::fromLocal8Bit(argv[i + 1]);
    QDir().mkpath(work + "/config");
    QDir().mkpath(work + "/out");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work + "/config"));
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const int rows = argc > 1 && argv[1][0] != '-' ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;

    const QString csv = work + "/table.csv";
    QString error;
    if (!benchgen::WriteTableCsv(csv, rows, 2019, &error)) Fail(error);
    Say(QStringLiteral("table: %1 rows x 96 columns, %2 KiB").arg(rows).arg(QFileInfo(csv).size() / 1024));

    QElapsedTimer timer;
    RawTable table;
    table.Initialize();
    QString msg;
    timer.start();
    if (!table.LoadFromFile(csv, msg)) Fail("load: " + msg);
    const double loadMs = timer.nsecsElapsed() / 1e6;

    DataProcessor processor;
    processor.Table = &table;
    // What reading every cell through the processor costs alone: the floor of normalising.
    timer.start();
    for (int r = 1; r <= table.RowsCount(); ++r) {
        processor.fCurrRow = r;
        processor.fCurrCol = 1;
        for (int c = 1; c <= 96; ++c) processor.GetNextCell();
    }
    const double readMs = timer.nsecsElapsed() / 1e6;
    ResetPeakMemory();
    timer.start();
    processor.ParseTableForExport();
    const double parseMs = timer.nsecsElapsed() / 1e6;
    const qint64 parsePeak = PeakMemoryKiB();

    Exporter536 exporter;
    ResetPeakMemory();
    timer.start();
    exporter.ExportDocument(SampleTaxpayer(2019, QStringLiteral("46.90")), work + "/out");
    const double writeMs = timer.nsecsElapsed() / 1e6;
    const qint64 writePeak = PeakMemoryKiB();
    const QString file = exporter.ExportedFiles().value(0);
    const qint64 fileKiB = QFileInfo(file).size() / 1024;

    const double formatMs = RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--format"), file}, &error);
    if (formatMs < 0) Fail("xmllint --format: " + error);
    const QString schema = QCoreApplication::applicationDirPath() + "/../bin/UT_UVKNRSD_1_531_00_05_01_04.xsd";
    const double schemaMs = RunProgram(QStringLiteral("xmllint"),
                                       {QStringLiteral("--noout"), QStringLiteral("--schema"), schema, file}, &error);
    if (schemaMs < 0) Fail("xmllint --schema: " + error);

    Say(QStringLiteral("normalise %1   CSV load %2   ratio %3   peak memory %4 KiB   (reading the cells alone %5)")
            .arg(Ms(parseMs), Ms(loadMs), Ratio(parseMs, loadMs))
            .arg(parsePeak)
            .arg(Ms(readMs)));
    Say(QStringLiteral("          %1 deals, %2 participants, %3 subjects")
            .arg(processor.fExportCounters.DealId)
            .arg(processor.fExportCounters.PartId)
            .arg(processor.fExportCounters.ObjId));
    Say(QStringLiteral("write     %1   file %2 KiB   peak memory %3 KiB").arg(Ms(writeMs)).arg(fileKiB).arg(writePeak));
    Say(QStringLiteral("export    %1   xmllint --format %2   ratio %3")
            .arg(Ms(parseMs + writeMs), Ms(formatMs), Ratio(parseMs + writeMs, formatMs)));
    Say(QStringLiteral("          xmllint --noout --schema %1 (valid)   ratio %2")
            .arg(Ms(schemaMs), Ratio(parseMs + writeMs, schemaMs)));
    return 0;
}
