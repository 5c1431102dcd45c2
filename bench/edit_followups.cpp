// Rounding amounts and copying deal values at working scale, side by side with the CSV load of the
// same table:
//   bench_edit_followups [ROWS=100000] [--pairs N]
// The table: the generated one with deals of five rows and half of the rows' six amounts given
// kopecks. Each pair loads it (the reference) and then runs ours: the rounding of all six fields in
// every row (and once more over the rounded table, with nothing left to write); and, after another
// load, 1,000 copies of an edited deal value to the rest of its deal
// (whole document), spread over the table. The first pairs each run in a fresh process, the warm ones
// repeated in this process. Prints both paired ratios beside their aims.
#include "bench_tools.h"
#include "first_and_warm.h"
#include "table_generator.h"

#include "data/document/raw_table.h"
#include "processing/amount_rounding.h"
#include "processing/data_processor.h"
#include "processing/program_options.h"
#include "shared/common_helper.h"
#include "shared/settings_keys.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

using namespace benchtools;

namespace {

constexpr int kDealRows = 5;
constexpr int kCopies = 1000;

void SetOption(const QString& aName, int aValue) {
    CommonHelper::instance().WriteSettingValue(SettingsKeys::Product(), aName, Value(int32_t(aValue)));
}

// The generated table reshaped: deal numbers in runs of five rows, kopecks on every other row.
void MakeTable(const QString& aCsv, int aRows) {
    QString error, msg;
    const QString generated = aCsv + QStringLiteral(".gen.csv");
    if (!benchgen::WriteTableCsv(generated, aRows, 2019, &error)) Fail(error);
    RawTable t;
    t.Initialize();
    if (!t.LoadFromFile(generated, msg)) Fail("load: " + msg);
    const int level = t.BeginBatch();
    for (int r = 1; r <= t.RowsCount(); ++r) {
        t.SetCell(r, 1, QString::number((r - 1) / kDealRows + 1));
        if (r % 2) continue;
        for (const auto& f : amountRounding::kFields) {
            const QString cell = t.GetCell(r, f.Column);
            if (!cell.isEmpty()) t.SetCell(r, f.Column, cell + QStringLiteral(",%1").arg(r % 100, 2, 10, QLatin1Char('0')));
        }
    }
    t.EndBatch(level);
    if (!t.SaveToFile(aCsv, msg)) Fail("save: " + msg);
    QFile::remove(generated);
}

}  // namespace

int main(int argc, char* argv[]) {
    const BenchProcess process(argc, argv);
    const QString work = process.Work();
    const int rows = RowsArgument(argc, argv);
    const int pairs = PairsArgument(argc, argv);

    const QString csv = work + "/table.csv";
    if (!IsFirstRunChild()) MakeTable(csv, rows);
    for (const auto& f : amountRounding::kFields) SetOption(amountRounding::SettingName(f), 1);
    SetOption(programOptions::kAutoEdit1AOnlyNeighbor, 0);
    SetOption(programOptions::kAutoReCheckRow, 0);
    Say(QStringLiteral("table: %1 rows x 96 columns, deals of %2 rows; %3 pairs of runs").arg(rows).arg(kDealRows).arg(pairs));

    RawTable table;
    table.Initialize();
    const auto load = [&] { return TimedMs([&] { LoadCsvTable(table, csv, rows); }); };
    const auto roundAll = [&] {
        QElapsedTimer timer;
        timer.start();
        DataProcessor p;
        p.Table = &table;
        p.RoundSumAll();
        return timer.nsecsElapsed() / 1e6;
    };
    const int deals = (rows + kDealRows - 1) / kDealRows;
    const auto copies = [&] {
        QElapsedTimer timer;
        timer.start();
        for (int k = 0; k < kCopies; ++k) {
            // As after an edit: the edited row holds the new value, the main window's processor copies it.
            const int row = int((int64_t(k) * deals / kCopies) * kDealRows + 1 + k % kDealRows);
            if (row > table.RowsCount()) continue;
            table.SetCell(row, 12, QStringLiteral("%1").arg(k % 2));
            DataProcessor p;
            p.Table = &table;
            p.GroupEdit1A(12, row);
        }
        return timer.nsecsElapsed() / 1e6;
    };

    ResetPeakMemory();
    const FirstAndWarm rounding = Measure(pairs, {QStringLiteral("rounding"), load, roundAll});
    // The same pass once more over the rounded table (warm): all read, nothing to write.
    const double roundAgainMs = roundAll();
    int kopecksLeft = 0;
    for (int r = 1; r <= table.RowsCount(); ++r) kopecksLeft += table.GetCell(r, 57).contains(QLatin1Char(','));
    const FirstAndWarm copying = Measure(pairs, {QStringLiteral("copies"), load, copies});
    int copied = 0;
    for (int r = 1; r <= table.RowsCount(); ++r) copied += table.GetCell(r, 12) == QStringLiteral("1");
    SayPaired(QStringLiteral("round all six fields   "), rounding, QStringLiteral("CSV load"), 1.0);
    Say(QStringLiteral("round all six fields, nothing left to round (warm): ours %1   CSV load %2 (median)")
            .arg(Ms(roundAgainMs), Ms(rounding.warm.stats.referenceMs)));
    SayPaired(QStringLiteral("1000 copies (whole)    "), copying, QStringLiteral("CSV load"), 0.5);
    Say(QStringLiteral("rows with kopecks left after rounding: %1; rows holding a copied 1: %2   peak memory %3 KiB")
            .arg(kopecksLeft)
            .arg(copied)
            .arg(PeakMemoryKiB()));
    return 0;
}
