// "print_doc" (the temporary export and our print module painting every page into a PDF file)
// against the export alone of the same table (bench_export_xml's path: normalising and writing), in
// pairs:
//   bench_print [ROWS=100000] [--pairs N=3] [--keep FOLDER]
// Each side's first runs are each a fresh process that loads the generated table untimed, then times
// its work; its warm runs are repeated in this process on the table loaded once. Printed:
// the ratio beside its aim (at most 3 times the export), pages per second, pages per table row, and
// the peak memory the printing adds to the loaded table (aim: under 100 MB whatever the page count).
#include "sample_taxpayer.h"
#include "bench_tools.h"
#include "first_and_warm.h"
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

// The module reports its pages as it goes away.
class CountedPrintModule : public OwnPrintModule {
public:
    CountedPrintModule(const QString& aPdf, int& rPages) : OwnPrintModule(aPdf), m_pages(rPages) {}
    ~CountedPrintModule() override { m_pages = std::max(m_pages, PagesPrinted()); }

private:
    int& m_pages;
};

}  // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir tmp;
    const QString work = UseOwnFolders(argc, argv, tmp.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const int rows = RowsArgument(argc, argv);
    const int pairs = PairsArgument(argc, argv, 3);
    const QString csv = work + "/table.csv", out = work + "/out", pdf = work + "/print.pdf";
    QDir().mkpath(out);
    QString error;
    if (!IsFirstRunChild() && !benchgen::WriteTableCsv(csv, rows, 2019, &error)) Fail(error);
    Say(QStringLiteral("table: %1 rows x 96 columns, %2 KiB; %3 pairs, each side's first run in a fresh process and warm")
            .arg(rows)
            .arg(QFileInfo(csv).size() / 1024)
            .arg(pairs));

    mxUtils::SaveOrgData(Taxpayer());
    // The template lies in the program folder beside the benchmarks' one.
    mxPrintModule::SetTemplatesFolder(QCoreApplication::applicationDirPath() + "/../bin");
    int pages = 0;
    mxPrintModule::Register({[&pdf, &pages]() -> std::unique_ptr<IPrintModule> {
                                 return std::make_unique<CountedPrintModule>(pdf, pages);
                             },
                             {}});
    RawTable table;
    table.Initialize();
    // Each side's run on the loaded table: its time, the memory it added noted.
    const auto timed = [&](const std::function<void()>& aWork) {
        const qint64 before = ResidentMemoryKiB();
        ResetPeakMemory();
        const double ms = TimedMs(aWork);
        Note(QStringLiteral("added"), PeakMemoryKiB() - before);
        return ms;
    };
    const auto exportAlone = [&] {
        return timed([&] {
            DataProcessor processor;
            processor.Table = &table;
            processor.ParseTableForExport();
            Exporter536 exporter;
            exporter.ExportDocument(Taxpayer(), out);
            QFile::remove(exporter.ExportedFiles().value(0));
        });
    };
    const auto print = [&] {
        pages = 0;
        const double ms = timed([&] {
            DataProcessor processor;
            processor.Table = &table;
            processor.PrintDocument();
        });
        Note(QStringLiteral("pages"), pages);
        return ms;
    };
    const FirstAndWarm runs = Measure(pairs, {QStringLiteral("print"), exportAlone, print, FirstReference::Apart,
                                              [&] { LoadCsvTable(table, csv, rows); }});

    const std::vector<double> printedPages = runs.first.Ours(QStringLiteral("pages")), added = runs.first.Ours(QStringLiteral("added"));
    const int printed = printedPages.empty() ? 0 : int(printedPages.back());
    Say(QStringLiteral("PDF: %1 pages, %2 KiB; %3 pages per table row   aim under 0.30: %4")
            .arg(printed)
            .arg(QFileInfo(pdf).size() / 1024)
            .arg(double(printed) / rows, 0, 'f', 3)
            .arg(double(printed) / rows < 0.3 ? "met" : "not met"));
    SayPaired(QStringLiteral("print_doc / export of the same table:   "), runs, QStringLiteral("export"), 3.0);
    ForEachKind(runs, [&](const QString& aKind, const Runs& aRuns) {
        Say(QStringLiteral("pages per second (print_doc, export included), %1: %2")
                .arg(aKind)
                .arg(aRuns.stats.oursMs > 0 ? printed * 1000.0 / aRuns.stats.oursMs : 0, 0, 'f', 0));
    });
    const double addedMb = (added.empty() ? 0 : *std::max_element(added.begin(), added.end())) / 1024.0 * 1.048576;
    Say(QStringLiteral("memory: peak added by a first print_doc over the loaded table %1 MB   aim under 100 MB: %2")
            .arg(addedMb, 0, 'f', 1)
            .arg(addedMb < 100 ? "met" : "not met"));
    if (Argument(argc, argv, "--keep").isEmpty()) QFile::remove(pdf);
    return 0;
}
