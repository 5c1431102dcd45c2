// The data check against the load of the same table, side by side in one run:
//   bench_check_data [ROWS=100000] [--dicts ZvDealDicts.mdb]
// loads a generated CSV table, checks it as generated, then made clean (listed codes, one number
// per participant), then with faults planted in every hundredth row, and prints the times, the ratio of each check to the load, the error counts and
// the peak memory.
#include "bench_tools.h"
#include "table_generator.h"

#include "data/dicts/dicts.h"
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/engine/working_database.h"
#include "data/taxpayer/org_data.h"
#include "data/taxpayer/org_data_check.h"
#include "processing/data_processor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace benchtools;

namespace {

// The first listed code of a classifier that the form's rule for its column also takes.
QString listedCode(const mxDicts::DictRecordset& rs, const std::function<bool(const QString&)>& fits) {
    for (int i = 0; i < rs.RecordCount(); ++i)
        if (fits(rs.row(i).code)) return rs.row(i).code;
    Fail("no usable code in a classifier");
}

// The generator's table made clean: codes it invented replaced by listed ones, and each distinct
// participant given one number throughout the document.
void makeClean(RawTable& t) {
    QString err;
    const auto digits = [](int n) {
        return [n](const QString& c) { return c.size() == n && std::all_of(c.begin(), c.end(), [](QChar ch) { return ch.isDigit(); }); };
    };
    const QString tnved = listedCode(mxDicts::GetTnvedRS(), digits(10));
    const QString okpd2 = listedCode(mxDicts::GetOkpRS(), digits(6));
    const QString okved = listedCode(mxDicts::GetOkvedRS(), [&](const QString& c) { return mxUtils::CheckOkved(c, err); });
    const QString okei = listedCode(mxDicts::GetOkeiRS(), [](const QString& c) { return c.size() == 3; });
    struct Fix {
        int col;
        bool (*check)(const QString&, QString&);
        QString code;
    };
    const Fix fixes[] = {{38, mxDicts::CheckTnvedByDict, tnved}, {39, mxDicts::CheckOkpByDict, okpd2},
                         {40, mxDicts::CheckOkvedByDict, okved}, {54, mxDicts::CheckOkeiByDict, okei}};
    // The form numbers participants up to 9999: beyond that, rows take over one of the first ones.
    QHash<QString, int> participants;
    std::vector<QStringList> pool;  // columns 59..91 of participant n at n - 1
    dbe::Transaction transaction(mxUtils::WDB().RowsDataBase());
    RawRow row;
    for (int r = 1; r <= t.RowsCount(); ++r) {
        if (!t.GetRow(r, row)) Fail("row read");
        for (const Fix& f : fixes) {
            const QString code = row.Cell(f.col).trimmed();
            if (!code.isEmpty() && !f.check(code, err)) t.SetCell(r, f.col, f.code);
        }
        const bool organisation = !row.Cell(61).trimmed().isEmpty() || !row.Cell(62).trimmed().isEmpty();
        QStringList key{organisation ? QStringLiteral("2") : QStringLiteral("1")};
        for (int c = organisation ? 59 : 67; c <= (organisation ? 66 : 91); ++c) key << row.Cell(c).trimmed();
        const QString joined = key.join(QChar(1));
        int number = participants.value(joined, 0);
        if (number == 0) {
            if (pool.size() < 9999) {
                number = int(pool.size()) + 1;
                participants.insert(joined, number);
                QStringList cells;
                for (int c = 59; c <= 91; ++c) cells << row.Cell(c);
                pool.push_back(cells);
            } else {
                number = r % 9999 + 1;
                for (int c = 59; c <= 91; ++c) t.SetCell(r, c, pool[size_t(number - 1)].at(c - 59));
            }
        }
        t.SetCell(r, 41, QString::number(number));
    }
    transaction.Commit();
}

// Faults of several rule groups in every hundredth row: a deal code out of range, an impossible
// contract date, a short organisation INN, an unlisted country, a different deal value.
void plantFaults(RawTable& t) {
    dbe::Transaction transaction(mxUtils::WDB().RowsDataBase());
    for (int r = 100; r <= t.RowsCount(); r += 100) {
        t.SetCell(r, 13, QStringLiteral("033"));
        t.SetCell(r, 43, QStringLiteral("31.02.2019"));
        t.SetCell(r, 62, QStringLiteral("12345"));
        t.SetCell(r, 44, QStringLiteral("999"));
        t.SetCell(r, 20, QStringLiteral("иначе"));
    }
    transaction.Commit();
}

struct CheckRun {
    double ms = 0;
    qint64 peakKiB = 0;
    int errors = 0;
};

// The most frequent findings, so that a generator and the rules that disagree show at once.
void printTopFindings(RawTable& t) {
    QHash<QString, int> counts;
    t.errStorage()->ForEachError([&](int32_t, int32_t, int32_t col, const QString& text) {
        ++counts[QStringLiteral("%1: %2").arg(col).arg(text.left(100))];
    });
    QList<QPair<int, QString>> top;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) top << qMakePair(it.value(), it.key());
    std::sort(top.begin(), top.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (int i = 0; i < top.size() && i < 8; ++i) Say(QStringLiteral("    %1 x %2").arg(top[i].first).arg(top[i].second));
}

CheckRun runCheck(RawTable& t) {
    CheckRun run;
    ResetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    DataProcessor p;
    p.Table = &t;
    p.CheckData();
    run.ms = timer.nsecsElapsed() / 1e6;
    run.peakKiB = PeakMemoryKiB();
    run.errors = t.errStorage()->ErrorsCount();
    return run;
}

}  // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir tmp;
    const QString work = tmp.path();
    QDir().mkpath(work + "/config");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work + "/config"));
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    int rows = 100000;
    QString dicts = QCoreApplication::applicationDirPath() + "/../bin/ZvDealDicts.mdb";
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--dicts") == 0 && i + 1 < argc)
            dicts = QString::fromLocal8Bit(argv[++i]);
        else
            rows = QString::fromLocal8Bit(argv[i]).toInt();
    }
    mxDicts::ConnectToDictsDataBase(dicts);
    OrgData record = mxUtils::LoadOrgData();
    record.RepYear = 2019;
    mxUtils::SaveOrgData(record);

    const QString csv = work + "/table.csv";
    QString error;
    if (!benchgen::WriteTableCsv(csv, rows, 2019, &error)) Fail(error);
    Say(QStringLiteral("table: %1 rows x 96 columns").arg(rows));

    RawTable table;
    table.Initialize();
    QString msg;
    ResetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    if (!table.LoadFromFile(csv, msg)) Fail("load: " + msg);
    const double loadMs = timer.nsecsElapsed() / 1e6;
    const qint64 loadPeak = PeakMemoryKiB();
    Say(QStringLiteral("load CSV            %1   peak memory %2 KiB").arg(Ms(loadMs)).arg(loadPeak));

    // One check of the table as it stands, reported beside the load.
    const auto check = [&](const char* label) {
        const CheckRun run = runCheck(table);
        Say(QStringLiteral("check, %1 %2   ratio to load %3   errors %4   peak memory %5 KiB%6")
                .arg(QString::fromLatin1(label).leftJustified(12), Ms(run.ms), Ratio(run.ms, loadMs))
                .arg(run.errors)
                .arg(run.peakKiB)
                .arg(run.errors > 10000 ? QStringLiteral("   (stopped at the error limit)") : QString()));
        printTopFindings(table);
    };
    check("as generated");
    makeClean(table);
    check("clean");
    plantFaults(table);
    check("faults");
    mxDicts::CloseDictsDataBase();
    return 0;
}
