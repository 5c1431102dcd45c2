#pragma once
// The data paths that store cells, run on a table holding values longer than the short-fields
// widths and coded cells written with a leading zero ("01", "02"): the files of each kind, the
// paste, the column fill, the rounding, the deal copy, the check, the union, the sums, the export
// and the notification read back. Both working-data modes run these cases (tst_field_modes_long,
// tst_field_modes_short) against one set of expected results, written by the long-fields run with
// VELMORA_WRITE_GOLDEN set: the short-fields mode gives exactly what the long-fields mode gives.
#include "data/dicts/dicts.h"
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/engine/working_database.h"
#include "export/exporter536.h"
#include "mainwindow/clipboard_processor.h"
#include "mainwindow/clipboard_processor_text.h"
#include "processing/col_oper_item.h"
#include "processing/data_processor.h"
#include "shared/common_helper.h"
#include "shared/cp1251.h"
#include "shared/mx_globals.h"
#include "shared/registry_tools.h"
#include "shared/settings_keys.h"
#include "sample_taxpayer.h"
#include "test_sandbox.h"

#include <QFile>
#include <QTemporaryDir>

namespace fieldmodes {

inline QString Fixture(const QString& aName) { return QStringLiteral(VELMORA_TEST_DATA "/") + aName; }

inline QByteArray ReadBytes(const QString& aPath) {
    QFile f(aPath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool WriteBytes(const QString& aPath, const QByteArray& aBytes) {
    QFile f(aPath);
    return f.open(QIODevice::WriteOnly) && f.write(aBytes) == aBytes.size();
}

// The table file of the cases.
inline QString Table() { return Fixture(QStringLiteral("field_modes.csv")); }

}  // namespace fieldmodes

class TestFieldModes : public QObject {
    Q_OBJECT
    const int m_mode;  // "DataBaseUseMemoMode": 1 long fields, 2 short fields
    QTemporaryDir m_dir;
    RawTable t;

    QString Out(const QString& aName) const { return m_dir.filePath(aName); }

    QByteArray SavedCsv(RawTable& aTable, const QString& aName = QStringLiteral("saved.csv")) {
        QString message;
        if (!aTable.SaveToFile(Out(aName), message)) {
            qWarning().noquote() << message;
            return QByteArray();
        }
        return fieldmodes::ReadBytes(Out(aName));
    }

    // The table saved as CSV, in UTF-8 to stand beside a message.
    QByteArray SavedText() { return cp1251::Decode(SavedCsv(t)).toUtf8(); }

    // aGot equals the expected result in aGolden; the long-fields run writes it when asked to.
    void ExpectGolden(const QByteArray& aGot, const QString& aGolden) {
        const QString golden = fieldmodes::Fixture(aGolden);
        if (m_mode == 1 && qEnvironmentVariableIsSet("VELMORA_WRITE_GOLDEN"))
            QVERIFY(fieldmodes::WriteBytes(golden, aGot));
        const QString got = Out(QStringLiteral("got_") + aGolden);
        fieldmodes::WriteBytes(got, aGot);
        QVERIFY2(aGot == fieldmodes::ReadBytes(golden),
                 qPrintable(QStringLiteral("%1 differs from %2").arg(got, golden)));
    }

    // "row:col:text" of every stored error in row order.
    QByteArray Findings() {
        QStringList got;
        for (int r = 1; r <= t.RowsCount(); ++r)
            for (const ErrItem& e : t.errStorage()->GetRowErrors(t.RowNumToRowID(r), true))
                got << QStringLiteral("%1:%2:%3").arg(r).arg(e.ColNum).arg(e.Text);
        return got.join(QLatin1Char('\n')).toUtf8() + '\n';
    }

    QString ShownTexts() {
        QStringList l;
        for (const auto& s : testsupport::Ui().shown) l << s.title + QStringLiteral(": ") + s.text;
        testsupport::Ui().shown.clear();
        return l.join(QLatin1Char('\n'));
    }

public:
    explicit TestFieldModes(int aMode) : m_mode(aMode) {}

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // Read once, when the working database is made.
        QVERIFY(mRegistryTools::SetRegistryValue_Long(HKEY_CURRENT_USER, WorkingDataBase::kSettingsKey,
                                                      WorkingDataBase::kMemoModeValue, m_mode));
        QCOMPARE(mxUtils::WDB().GetDataBaseUseMemoMode(), m_mode);
        QVERIFY(StoreReportingYear(2019));
        mxDicts::ConnectToDictsDataBase();
    }
    void cleanupTestCase() { mxDicts::CloseDictsDataBase(); }

    void init() {
        t.Initialize();
        QString message;
        QVERIFY2(t.LoadFromFile(fieldmodes::Table(), message), qPrintable(message));
        QCOMPARE(t.RowsCount(), 6);
        testsupport::Ui().shown.clear();
    }

    // The loaded table keeps every value: the coded cells as written, the longer values whole.
    void loadKeepsEveryValue() {
        QCOMPARE(t.GetCell(1, 36), QStringLiteral("01"));
        QCOMPARE(t.GetCell(2, 36), QStringLiteral("1"));
        QCOMPARE(t.GetCell(1, 38), QStringLiteral("44032118001234"));
        QCOMPARE(t.GetCell(3, 16).size(), 301);
        QCOMPARE(t.GetCell(3, 32), QStringLiteral("12345678901234,56"));
        QCOMPARE(t.GetCell(3, 59), QStringLiteral("02"));
        QCOMPARE(t.GetCell(5, 1), QStringLiteral("1234567"));
        QCOMPARE(t.GetCell(5, 80), QStringLiteral("01"));
        QCOMPARE(t.GetCell(6, 41), QStringLiteral("00001"));
    }

    // Saved as each kind of table file and loaded from it again, the table saves as the file it came from.
    void fileKindsKeepEveryValue_data() {
        QTest::addColumn<QString>("extension");
        for (const char* e : {"csv", "txt", "xlsx", "xls", "xlsm"}) QTest::newRow(e) << QString::fromLatin1(e);
    }
    void fileKindsKeepEveryValue() {
        QFETCH(QString, extension);
        const QString file = Out(QStringLiteral("table.") + extension);
        QString message;
        QVERIFY2(t.SaveToFile(file, message), qPrintable(message));
        RawTable back;
        back.Initialize();
        QVERIFY2(back.LoadFromFile(file, message), qPrintable(message));
        QCOMPARE(SavedCsv(back), fieldmodes::ReadBytes(fieldmodes::Table()));
    }

    // The table file's rows as a block on the clipboard pasted into an empty table, the table's own
    // rows copied and pasted over them, and one longer value into a cell.
    void pasteKeepsEveryValue() {
        MemoryClipboardText clip;
        ClipboardProcessor p(clip);
        const QString rows = cp1251::Decode(fieldmodes::ReadBytes(fieldmodes::Table()));
        clip.WriteText(QString(rows).replace(QLatin1Char(';'), QLatin1Char('\t')));
        RawTable pasted;
        pasted.Initialize();
        p.PasteFromClipboard(pasted, nullptr);
        QCOMPARE(SavedCsv(pasted), fieldmodes::ReadBytes(fieldmodes::Table()));

        p.CopyBlockToClipboard(t, TSelectionInfo::Block(1, 1, 6, 96, 6));
        pasted.Initialize();
        p.PasteFromClipboard(pasted, nullptr);
        QCOMPARE(SavedCsv(pasted), fieldmodes::ReadBytes(fieldmodes::Table()));

        const QString city = QStringLiteral("Город ") + QString(70, QChar(u'я'));
        clip.WriteText(city);
        TSelectionInfo cell;
        cell.Left = 47;
        cell.Top = 6;
        cell.TotalRowsCount = 6;
        p.PasteFromClipboard(t, &cell);
        QCOMPARE(t.GetCell(6, 47), city);
        QCOMPARE(ShownTexts(), QString());
    }

    // Rows whose subject type is "01" take a longer code and city.
    void columnFillKeepsEveryValue() {
        TColOperItems conds, opers;
        TColOperItem cond;
        cond.Column = 36;
        cond.Condition = 0;  // equal
        cond.StrValue = QStringLiteral("01");
        conds.push_back(cond);
        TColOperItem code, city;
        code.Column = 38;
        code.StrValue = QStringLiteral("12345678901234");
        city.Column = 47;
        city.StrValue = QString(70, QChar(u'ё'));
        opers.push_back(code);
        opers.push_back(city);
        DataProcessor p;
        p.Table = &t;
        p.GroupSearchAndReplace(conds, opers);
        QCOMPARE(t.GetCell(1, 38), QStringLiteral("12345678901234"));
        QCOMPARE(t.GetCell(1, 47), QString(70, QChar(u'ё')));
        ExpectGolden(SavedCsv(t), QStringLiteral("field_modes_fill.csv"));
    }

    // An amount of more than 15 characters rounds as written.
    void roundingKeepsEveryValue() {
        DataProcessor p;
        p.Table = &t;
        p.RoundSum(32, 3);
        QCOMPARE(t.GetCell(3, 32), QStringLiteral("12345678901235"));
    }

    // A comment of more than 255 characters is copied to the deal's other row whole (as read: trimmed).
    void dealCopyKeepsEveryValue() {
        const QString comment = t.GetCell(3, 16).trimmed();
        QCOMPARE(comment.size(), 300);
        DataProcessor p;
        p.Table = &t;
        p.GroupEdit1A(16, 3);
        QCOMPARE(t.GetCell(4, 16), comment);
    }

    void checkFindsTheSame() {
        DataProcessor p;
        p.Table = &t;
        p.CheckData();
        ExpectGolden(Findings(), QStringLiteral("field_modes_findings.txt"));
    }

    // Rows 1 and 2 differ only in "01" / "1" and in quantity, total and date: they are joined.
    void unionJoinsTheSame() {
        DataProcessor p;
        p.Table = &t;
        p.UnionDeals(1);
        QCOMPARE(t.RowsCount(), 5);
        QCOMPARE(t.GetCell(1, 36), QStringLiteral("01"));
        ExpectGolden(SavedText() + ShownTexts().toUtf8(), QStringLiteral("field_modes_union.txt"));
    }

    void sumsAddTheSame() {
        DataProcessor p;
        p.Table = &t;
        p.SummByDeal(1);
        ExpectGolden(SavedText() + ShownTexts().toUtf8(), QStringLiteral("field_modes_sums.txt"));
    }

    // The export writes the same file, and that file read back gives the same table.
    void exportAndReadBackGiveTheSame() {
        DataProcessor p;
        p.Table = &t;
        p.ParseTableForExport();
        Exporter536 e;
        e.CurrentDate = [] { return QDate(2020, 3, 5); };
        e.NewGuid = [] { return QUuid(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}")); };
        const QString folder = Out(QStringLiteral("export"));
        QVERIFY(QDir().mkpath(folder));
        e.ExportDocument(SampleTaxpayer(2019), folder);
        QCOMPARE(e.ExportedFiles().size(), 1);
        const QString xml = e.ExportedFiles().front();
        QByteArray bytes = fieldmodes::ReadBytes(xml);
        ExpectGolden(bytes.replace(cp1251::Encode(mxGlobals::GetVersion()), QByteArrayLiteral("{VERSION}")),
                     QStringLiteral("field_modes_export.xml"));

        RawTable back;
        back.Initialize();
        QString message;
        QVERIFY2(back.LoadFromXMLFile(xml, message), qPrintable(message));
        ExpectGolden(SavedCsv(back), QStringLiteral("field_modes_read_back.csv"));
    }
};

// The test program of one mode.
#define VELMORA_FIELD_MODES_MAIN(aMode)                                                                      \
    int main(int argc, char* argv[]) {                                                                       \
        testsupport::PrepareSandbox();                                                                       \
        QCoreApplication app(argc, argv);                                                                    \
        testsupport::PrepareApplication();                                                                   \
        TestFieldModes tc(aMode);                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
