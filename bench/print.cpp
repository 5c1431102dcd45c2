// "print_doc" (the temporary export and our print module painting every page into a PDF file)
// against the export alone of the same table (bench_export_xml's path: normalising and writing), in
// pairs:
//   bench_print [ROWS=100000] [--pairs N=3] [--keep FOLDER]
// Each side is a fresh process that loads the generated table untimed, then times its work. Printed:
// the ratio beside its aim (at most 3 times the export), pages per second, pages per table row, and
// the peak memory the printing adds to the loaded table (aim: under 100 MB whatever the page count).
#include "sample_taxpayer.h"
#include "bench_tools.h"
#include "table_generator.h"

#include "data/document/raw_table.h"
#include "data/taxpayer/org_data.h"
#include "export/exporter536.h"
#include "processing/data_processor.h"
#include "printing/print_module.h"
#include "printing/ui/own_print_module.h"
#include "shared/files.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

using namespace benchtools;

namespace {

const OrgData& Taxpayer() {
    static const OrgData org = SampleTaxpayer(2019, QStringLiteral("46.90"));
    return org;
}

// The child run: load aCsv, then either the export into aOut or print_doc into the PDF file aOut.
int Child(bool aPrint, const QString& aCsv, const QString& aOut) {
    RawTable table;
    table.Initialize();
    QString msg;
    if (!table.LoadFromFile(aCsv, msg)) Fail("load: " + msg);
    mxUtils::SaveOrgData(Taxpayer());
    // The template lies in the program folder beside the benchmarks' one.
    mxPrintModule::SetTemplatesFolder(QCoreApplication::applicationDirPath() + "/../bin");
    DataProcessor processor;
    processor.Table = &table;
    int pages = 0;
    if (aPrint)
        mxPrintModule::Register({[&aOut, &pages]() -> std::unique_ptr<IPrintModule> {
                                     // The module reports its pages as it goes away.
                                     class Counted : public OwnPrintModule {
                                     public:
                                         Counted(const QString& aPdf, int& rPages) : OwnPrintModule(aPdf), m_pages(rPages) {}
                                         ~Counted() override { m_pages = std::max(m_pages, PagesPrinted()); }
                                     private:
                                         int& m_pages;
                                     };
                                     return std::make_unique<Counted>(aOut, pages);
                                 },
                                 {}});
    const qint64 before = ResidentMemoryKiB();
    ResetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    if (aPrint) {
        processor.PrintDocument();
    } else {
        processor.ParseTableForExport();
        Exporter536 exporter;
        exporter.ExportDocument(Taxpayer(), aOut);
        QFile::remove(exporter.ExportedFiles().value(0));
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    Say(QStringLiteral("pages %1").arg(pages));
    Say(QStringLiteral("added %1").arg(PeakMemoryKiB() - before));
    ChildSays(ms);
    return 0;
}

struct Run {
    double ms = 0;
    int pages = 0;
    qint64 addedKiB = 0;
};

Run RunSide(bool aPrint, const QString& aCsv, const QString& aOut) {
    QString error, report;
    Run r;
    r.ms = RunChild({QString::fromLatin1(aPrint ? "--child-print" : "--child-export"), aCsv, aOut}, &error, nullptr, &report);
    if (r.ms < 0) Fail(error);
    r.pages = int(ReportValue(report, QStringLiteral("pages")));
    r.addedKiB = qint64(ReportValue(report, QStringLiteral("added")));
    return r;
}

}  // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir tmp;
    const QString work = UseOwnFolders(argc, argv, tmp.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    for (const char* flag : {"--child-print", "--child-export"}) {
        if (HasFlag(argc, argv, flag) && argc >= 4) {
            int i = 1;
            while (qstrcmp(argv[i], flag) != 0) ++i;
            return Child(qstrcmp(flag, "--child-print") == 0, QString::fromLocal8Bit(argv[i + 1]),
                         QString::fromLocal8Bit(argv[i + 2]));
        }
    }
    const int rows = RowsArgument(argc, argv);
    const int pairs = PairsArgument(argc, argv, 3);
    const QString csv = work + "/table.csv", out = work + "/out", pdf = work + "/print.pdf";
    QDir().mkpath(out);
    QString error;
    if (!benchgen::WriteTableCsv(csv, rows, 2019, &error)) Fail(error);
    Say(QStringLiteral("table: %1 rows x 96 columns, %2 KiB; %3 pairs, each side a fresh process")
            .arg(rows)
            .arg(QFileInfo(csv).size() / 1024)
            .arg(pairs));

    std::vector<double> printMs, exportMs;
    Run printed;
    for (int i = 0; i < pairs; ++i) {
        exportMs.push_back(RunSide(false, csv, out).ms);
        const Run r = RunSide(true, csv, pdf);
        printMs.push_back(r.ms);
        printed.pages = r.pages;
        printed.addedKiB = std::max(printed.addedKiB, r.addedKiB);
    }
    const double medianMs = Median(printMs);
    Say(QStringLiteral("PDF: %1 pages, %2 KiB; %3 pages per table row   aim under 0.30: %4")
            .arg(printed.pages)
            .arg(QFileInfo(pdf).size() / 1024)
            .arg(double(printed.pages) / rows, 0, 'f', 3)
            .arg(double(printed.pages) / rows < 0.3 ? "met" : "not met"));
    Say(QStringLiteral("print_doc / export of the same table:   %1")
            .arg(PairedLine(StatsOf(printMs, exportMs), QStringLiteral("export"), 3.0)));
    Say(QStringLiteral("pages per second (print_doc, export included): %1")
            .arg(medianMs > 0 ? printed.pages * 1000.0 / medianMs : 0, 0, 'f', 0));
    const double addedMb = printed.addedKiB / 1024.0 * 1.048576;
    Say(QStringLiteral("memory: peak added by print_doc over the loaded table %1 MB   aim under 100 MB: %2")
            .arg(addedMb, 0, 'f', 1)
            .arg(addedMb < 100 ? "met" : "not met"));
    if (Argument(argc, argv, "--keep").isEmpty()) QFile::remove(pdf);
    return 0;
}
