#include "data/document/raw_table.h"
#include "shared/files.h"
#include "shared/program_error.h"
#include "refused_reads.h"
#include "test_sandbox.h"
#include "tst_raw_table_support.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <tuple>

#include <unistd.h>

using namespace rawtabletest;

namespace {

// 150 rows of windows-1251 CSV with what the number and date columns meet: canonical numbers,
// numbers that must stay texts, dates real and impossible, quoted texts.
QByteArray MixedCsv() {
    QByteArray bytes;
    for (int r = 1; r <= 150; ++r) {
        QList<QByteArray> cells(96);
        cells[0] = "\xCE\xCE\xCE \"\"\xD0\xEE\xEC\xE0\xF8\xEA\xE0\"\""; // ООО "Ромашка"
        cells[0] = "\"" + cells[0] + "; " + QByteArray::number(r) + "\"";
        cells[2] = r % 2 ? "7707083893" : "0123456789";
        cells[20] = QByteArray::number(r * 1000);
        cells[31] = r % 3 ? "1234,5" : "1234,50";
        cells[42] = r % 4 ? "31.12.2019" : "31.02.2019";
        cells[54] = "-" + QByteArray::number(r) + ",25";
        cells[57] = "01.0" + QByteArray::number(1 + r % 9) + ".2020";
        cells[71] = r % 5 ? "" : "1.2.2019";
        cells[95] = "\xEA\xEE\xEB\xEE\xED\xEA\xE0 96"; // колонка 96
        bytes += cells.toList().join(';') + "\r\n";
    }
    return bytes;
}

} // namespace

class TestExcelTableFiles : public QObject {
    Q_OBJECT
    RawTable t;
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void init() { t.Initialize(); }

    // CSV -> workbook -> CSV gives the same bytes: no cell changes on the way.
    void roundTripThroughAWorkbook_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("xlsx") << "t.xlsx";
        QTest::newRow("xlsm") << "t.XLSM";
        QTest::newRow("xls") << "t.xls";
    }
    void roundTripThroughAWorkbook() {
        QFETCH(QString, name);
        const QByteArray csv = MixedCsv();
        WriteFile(path("in.csv"), csv);
        QString msg;
        QVERIFY(t.LoadFromFile(path("in.csv"), msg));
        EventLog log(t);
        QVERIFY2(t.SaveToFile(path(name), msg), qPrintable(msg));
        // The bar goes through the rows, then through packing the workbook.
        QCOMPARE(log.withoutCounts().first(), QStringLiteral("5:Сохранение файла..."));
        QCOMPARE(log.withoutCounts().last(), QStringLiteral("7"));
        QVERIFY(log.rates.size() >= 5);
        QVERIFY(std::is_sorted(log.rates.begin(), log.rates.end()));
        QVERIFY(log.rates[1] < 0.5);
        QCOMPARE(log.rates.last(), 1.0);
        QVERIFY(ReadFile(path(name)).startsWith("PK\x03\x04")); // .xlsx content under every name

        t.Initialize();
        log.clear();
        QVERIFY2(t.LoadFromFile(path(name), msg), qPrintable(msg));
        QCOMPARE(log.withoutCounts(),
                 (QStringList{"5:Загрузка файла ...", "6", "6", "6", "8", "7", "1", "2"}));
        QCOMPARE(log.rates.last(), 1.0);
        QCOMPARE(t.RowsCount(), 150);
        QCOMPARE(t.FileName, path(name));
        QVERIFY(t.SaveToFile(path("out.csv"), msg));
        QCOMPARE(ReadFile(path("out.csv")), csv);
    }

    // A workbook gives back every cell as the table has it, but for what a cell cannot hold: a cell
    // longer than that is cut between whole characters, the save's warning names it, and the table
    // keeps it whole.
    void unusualCellsThroughAWorkbook() {
        const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        const QString escapes = QStringLiteral("_x005F_x0041_");
        const QString atTheLimit(32767, QChar(u'y'));
        const QString forty(40000, QChar(u'я'));
        const QString flagAtTheLimit = QString(32765, QChar(u'x')) + QStringLiteral("🇷🇺");
        // Of a cell's size as read back, though the escape its underscore needs makes it longer in the sheet.
        const QString escapedBeyond = QStringLiteral("_x0041_") + QString(32760, QChar(u'z'));
        const QList<std::tuple<int, int, QString>> cells{
            {1, 1, nul},    {1, 2, escapes}, {1, 3, atTheLimit}, {2, 5, forty}, {3, 1, flagAtTheLimit},
            {3, 96, escapedBeyond}};
        t.AddNewLines(3);
        for (const auto& [row, col, text] : cells) t.SetCell(row, col, text);
        QString msg;
        QVERIFY2(t.SaveToFile(path("unusual.xlsx"), msg), qPrintable(msg));
        const QString warning = t.SaveWarning();
        QVERIFY2(warning.contains(QStringLiteral("32 767")), qPrintable(warning));
        QVERIFY2(warning.contains(QStringLiteral("строка 2, кол. 5; строка 3, кол. 1.")), qPrintable(warning));
        QVERIFY2(!warning.contains(QStringLiteral("строка 1,")), qPrintable(warning));
        for (const auto& [row, col, text] : cells) QVERIFY(t.GetCell(row, col) == text);

        t.Initialize();
        QVERIFY2(t.LoadFromFile(path("unusual.xlsx"), msg), qPrintable(msg));
        QVERIFY(t.GetCell(1, 1) == nul);
        QCOMPARE(t.GetCell(1, 2), escapes);
        QVERIFY(t.GetCell(1, 3) == atTheLimit);
        QVERIFY(t.GetCell(2, 5) == forty.left(32767));
        QVERIFY(t.GetCell(3, 1) == flagAtTheLimit.left(32765));  // the flag goes whole
        QVERIFY(t.GetCell(3, 96) == escapedBeyond);
    }

    // A workbook made by a spreadsheet program loads like any table file; its empty rows are skipped.
    void loadsAnXlsFile() {
        QString msg;
        QVERIFY2(t.LoadFromFile(QStringLiteral(VELMORA_TEST_DATA "/excel_formulas.xls"), msg),
                 qPrintable(msg));
        QCOMPARE(t.RowsCount(), 2);
        QCOMPARE(RowText(t, 1, 4), QStringLiteral("21|42|31.12.2019|01.01.2020"));
        QCOMPARE(t.GetCell(2, 1), QStringLiteral("2,625"));
    }

    // A workbook that cannot be opened fails the load, stops the progress display and keeps the rows.
    void unopenableWorkbookStopsTheProgress_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text as .xlsx") << "bad.xlsx" << QByteArray("not a workbook\r\n");
        QTest::newRow("zip without a sheet")
            << "bad.xlsm" << QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
        QTest::newRow("empty .xls") << "bad.xls" << QByteArray();
        QTest::newRow("garbage .xls") << "bad.xls" << QByteArray(1024, '\xD0');
    }
    void unopenableWorkbookStopsTheProgress() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        t.AddNewLines(2);
        t.SetCell(2, 1, "kept");
        t.SetModified(false);
        WriteFile(path(name), bytes);
        EventLog log(t);
        QString msg;
        bool loaded = true;
        try {
            loaded = t.LoadFromFile(path(name), msg);
        } catch (const ProgramError&) {
            loaded = false;
        }
        QVERIFY(!loaded);
        QCOMPARE(log.events.value(0), QStringLiteral("5:Загрузка файла ..."));
        QCOMPARE(log.events.last(), QStringLiteral("7"));
        QCOMPARE(t.RowsCount(), 2);
        QCOMPARE(t.GetCell(2, 1), QStringLiteral("kept"));
    }

    // A workbook whose read the disk refuses, wherever the read falls (the first bytes that tell its
    // kind, the zip archive's directory, the .xls file's body), is told as a refused read under the
    // command's name (the system's reason, the folder, what to do), never as a file that is no
    // workbook; the table stays as it was.
    void workbookWhoseReadIsRefusedIsToldAsThat_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("given");  // bytes the disk gives before it fails
        QTest::newRow("xlsx, its first bytes") << "book.xlsx" << qint64(0);
        QTest::newRow("xlsx, the archive's directory") << "book.xlsx" << qint64(8);
        QTest::newRow("xls, its first bytes") << "book.xls" << qint64(0);
        QTest::newRow("xls, its body") << "book.xls" << qint64(8);
    }
    void workbookWhoseReadIsRefusedIsToldAsThat() {
        QFETCH(QString, name);
        QFETCH(qint64, given);
        QString msg;
        if (name.endsWith(QLatin1String(".xls"))) {
            QFile::remove(path(name));
            QVERIFY(QFile::copy(QStringLiteral(VELMORA_TEST_DATA "/excel_formulas.xls"), path(name)));
        } else {
            WriteFile(path("in.csv"), MixedCsv());
            QVERIFY(t.LoadFromFile(path("in.csv"), msg));
            QVERIFY2(t.SaveToFile(path(name), msg), qPrintable(msg));
        }
        t.Initialize();
        t.AddNewLines(2);
        t.SetCell(2, 1, "kept");
        std::optional<ProgramError> refusal;
        {
            const mErrorHandling::OperationScope operation(QStringLiteral("Открыть"));
            const testsupport::RefusedReads disk(name, EIO, given);
            try {
                t.LoadFromFile(path(name), msg);
            } catch (const ProgramError& e) {
                refusal = e;
            }
            QVERIFY(disk.refused > 0);
        }
        QVERIFY2(refusal, qPrintable(msg));
        QCOMPARE(refusal->userTitle(), QStringLiteral("Открыть"));
        QCOMPARE(refusal->userText(),
                 QStringLiteral("Действие \"Открыть\" не выполнено: диск не смог прочитать файл \"%1\".\r\nПричина: %2.\r\n"
                                "Папка: \"%3\"\r\nПроверьте диск, на котором лежит эта папка, и повторите действие.")
                     .arg(name, mApiErrors::SystemErrorText(EIO), QDir::toNativeSeparators(m_dir.path())));
        QCOMPARE(t.RowsCount(), 2);
        QCOMPARE(t.GetCell(2, 1), QStringLiteral("kept"));
    }

    // A target that cannot be replaced fails the save with a message; the old file stays.
    void lockedTarget() {
        t.AddNewLines(1);
        t.SetCell(1, 1, "x");
        QString msg;
        // A folder nobody may write into (for root, one of the kernel's read-only file system).
        const bool root = geteuid() == 0;
        const QString folder = root ? QStringLiteral("/proc") : path("locked");
        if (!root) {
            QDir().mkpath(folder);
            QVERIFY(t.SaveToFile(folder + "/t.xlsx", msg));
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        }
        const QByteArray old = ReadFile(folder + "/t.xlsx");
        EventLog log(t);
        QVERIFY(!t.SaveToFile(folder + "/t.xlsx", msg));
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY2(msg.contains(folder + "/t.xlsx"), qPrintable(msg));
        QCOMPARE(log.events, (QStringList{"5:Сохранение файла...", "7"}));
        QCOMPARE(ReadFile(folder + "/t.xlsx"), old);
    }

    // A disk that refuses a file that large while the workbook is built: the save fails at the first
    // refused write of the sheet's rows, told as this run's folder's refusal with the system's reason,
    // and the old file stays whole.
    void fullDiskKeepsTheOldFile() {
        t.AddNewLines(1);
        t.SetCell(1, 1, "old");
        QString msg;
        QDir().mkpath(path("full"));
        const QString file = path("full/t.xlsx");
        QVERIFY(t.SaveToFile(file, msg));
        const QByteArray old = ReadFile(file);
        t.AddNewLines(3000);
        for (int r = 1; r <= t.RowsCount(); ++r)
            t.SetCell(r, 2, QStringLiteral("строка %1 с длинным текстом для объёма").arg(r * 7919));
        std::optional<ProgramError> refusal;
        {
            FileSizeLimit limit(old.size() + 4096);
            QVERIFY(limit.isSet());
            try {
                t.SaveToFile(file, msg);
            } catch (const ProgramError& e) {
                refusal = e;
            }
        }
        QVERIFY(refusal);
        QVERIFY2(refusal->description().contains(QStringLiteral("Не удалось записать файл \"%1\"").arg(file)) &&
                     refusal->description().contains(mApiErrors::GetApiErrorText(EFBIG)),
                 qPrintable(refusal->description()));
        QCOMPARE(refusal->shortage(), ProgramError::Shortage::Failure);
        QCOMPARE(ReadFile(file), old);
        QVERIFY(QDir(path("full")).entryList(QStringList{".*"}, QDir::Files | QDir::Hidden).isEmpty());
    }
};

VELMORA_TEST_MAIN(TestExcelTableFiles)
#include "tst_excel_table_files.moc"
