/*
 * Checks WorkingDataBase's two working databases in the run's private folder: creation refused
 * while that folder's name is taken, both schemas against text fixtures for each memo-mode
 * setting, long values kept whole in the short-fields mode, how the setting is read, files
 * replaced at Initialize and removed with the object, journals, the export tables' queries, and
 * the error text of a failed statement. The setting lives under the current user's registry key,
 * so each test that changes it ends with SetMode(0), which deletes the value.
 * failedCreationIsNotKept must stay the first slot, because QtTest runs slots in declaration order
 * and mxUtils::WDB keeps its instance afterwards.
 */
#include "data/document/column_catalog.h"
#include "data/engine/working_database.h"
#include "shared/files.h"
#include "shared/program_error.h"
#include "shared/registry_tools.h"
#include "shared/run_folder.h"
#include "test_sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

// Mode 0 deletes the value instead of storing 0, so WorkingDataBase sees no setting and reports
// mode 1. A stored 0 behaves differently, and storedZeroIsReadAgain stores it by hand.
void SetMode(int mode) {
    if (mode == 0)
        mRegistryTools::DeleteRegistryValue(HKEY_CURRENT_USER, WorkingDataBase::kSettingsKey, WorkingDataBase::kMemoModeValue);
    else
        mRegistryTools::SetRegistryValue_Long(HKEY_CURRENT_USER, WorkingDataBase::kSettingsKey,
                                              WorkingDataBase::kMemoModeValue, mode);
}

// The schema as the database files hold it, in the order it was created: read from the file itself,
// beside the connection that holds it.
QString Dump(dbe::Database& aDb) {
    // The reader is a second Database owned by this unique_ptr and released when Dump returns, so
    // the text shows what reached the file and not what the caller's connection may still hold in
    // memory.
    const std::unique_ptr<dbe::Database> file = aDb.OpenUnlockedReader();
    dbe::Database& db = *file;
    QString out = QStringLiteral("== ") + QFileInfo(db.Name()).fileName() + QLatin1Char('\n');
    // The version is part of the compared text, so a changed user_version fails the fixture even
    // when every table is unchanged.
    auto version = db.OpenSelect(QStringLiteral("PRAGMA user_version"));
    out += QStringLiteral("user_version ") + version->GetText(QStringLiteral("user_version")) + QLatin1Char('\n');
    // Ordering by rowid keeps the statements in creation order, so two dumps of the same schema
    // produce the same text.
    auto rs = db.OpenSelect(QStringLiteral("SELECT sql FROM sqlite_master ORDER BY rowid"));
    for (; !rs->Eof(); rs->MoveNext()) out += rs->GetText(QStringLiteral("sql")) + QLatin1Char('\n');
    return out;
}

// This run's own folder in the private temporary folder.
QString Folder() {
    return mxRunFolder::Path();
}

// One record per call: AddNew, then each named value, then Update to store it. A column not named
// is not set.
void AddRecord(dbe::TableCursor& rs, const QList<std::pair<QString, Value>>& values) {
    rs.AddNew();
    for (const auto& [name, value] : values) rs.SetValue(name, value);
    rs.Update();
}

}  // namespace

class TestWorkingDatabase : public QObject {
    Q_OBJECT

private slots:
    // Runs first: mxUtils::WDB keeps its instance for the rest of this program.
    void failedCreationIsNotKept() {
        // The private folder's name taken by a file: nothing can be created.
        const QString folder = QDir::temp().filePath(QStringLiteral("velmora-%1").arg(::getuid()));
        // A folder of that name left by an earlier run is removed first, so the empty file below
        // can take its name and block creation.
        QDir(folder).removeRecursively();
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        try {
            mxUtils::WDB();
            QFAIL("created in spite of the blocked folder");
        } catch (const ProgramError& e) {
            // WDB's error wraps Initialize's error, and both carry code 110. Only the start of the
            // text is compared.
            QVERIFY2(e.description().startsWith(QStringLiteral("[Velmora::mxUtils.WDB (110)]\r\n"
                                                                "[Velmora::WorkingDataBase.Initialize (110)]\r\n")),
                     qPrintable(e.description()));
        }
        // The blocker goes before the second call. A failed instance kept by WDB would make this
        // call fail again or return the broken object.
        QVERIFY(QFile::remove(folder));
        WorkingDataBase& w = mxUtils::WDB();  // a second attempt, which now succeeds
        // A repeated call gives the same object, so the successful instance is the one that is
        // kept.
        QCOMPARE(&mxUtils::WDB(), &w);
        QCOMPARE(QFileInfo(w.RowsDataBasePath()).absolutePath(),
                 folder + QStringLiteral("/run-%1").arg(::getpid()));
        // 0x0077 covers the group and other read, write and execute flags. The owner's flags lie
        // in 0x7700 and are not checked.
        QCOMPARE(QFileInfo(folder).permissions() & 0x0077, QFileDevice::Permissions());  // nobody else
    }

    void schemaInBothModes_data() {
        QTest::addColumn<int>("setting");
        QTest::addColumn<QString>("expected");
        // All three settings expect the same fixture. Only the mode the object reports differs
        // between the rows.
        QTest::newRow("no setting: long text") << 0 << "db_schema_long_text.txt";
        // The short-fields mode keeps every value whole: its tables are those of the other mode.
        QTest::newRow("2: short fields") << 2 << "db_schema_long_text.txt";
        QTest::newRow("3: long text") << 3 << "db_schema_long_text.txt";
    }
    void schemaInBothModes() {
        QFETCH(int, setting);
        QFETCH(QString, expected);
        SetMode(setting);
        WorkingDataBase w;
        w.Initialize();
        // With no setting the object reports 1. Any other setting is reported as stored, so 2
        // gives 2 and 3 gives 3.
        QCOMPARE(w.GetDataBaseUseMemoMode(), setting == 0 ? 1 : setting);
        // The rows database comes first, then the second one. Each dump starts with its own file
        // name, so the order is part of the fixture.
        const QString dump = Dump(w.RowsDataBase()) + Dump(w.SecondDataBase());
        const QString fixture = testsupport::ReadFixture(expected);
        QVERIFY2(!fixture.isNull(), qPrintable(QStringLiteral("missing fixture ") + expected));
        QCOMPARE(dump, fixture);
        SetMode(0);
    }

    // In the short-fields mode a value longer than its column's data width is stored and read back
    // whole, in the rows and in the export's working tables alike.
    void shortFieldsModeKeepsLongerValues() {
        SetMode(2);
        WorkingDataBase w;
        w.Initialize();
        QCOMPARE(w.GetDataBaseUseMemoMode(), 2);
        auto rows = w.OpenRs_RawRows_ByID();
        rows->AddNew();
        rows->SetValue(QStringLiteral("ID"), 1);
        // One character more than the column's data width. For example, a width of 10 gives 11
        // copies of 'ж', so every column is exceeded by exactly one.
        auto beyond = [](int aCol) { return mxBigData::GetColumnProps(aCol)->DataWidth + 1; };
        for (int col = 1; col <= 96; ++col)
            rows->SetValue(QStringLiteral("F%1").arg(col), QString(beyond(col), QChar(u'ж')));
        rows->Update();
        // The values are read back through a fresh recordset found by Seek on ID 1, not from the
        // one that wrote them.
        auto again = w.OpenRs_RawRows_ByID();
        again->Seek(QStringLiteral("="), {Value(1)});
        QVERIFY(!again->NoMatch());
        for (int col = 1; col <= 96; ++col)
            QCOMPARE(again->GetText(QStringLiteral("F%1").arg(col)).size(), beyond(col));

        // The six fields cover all three export tables, two fields each. All of them get the same
        // 300-character value.
        const QString longer(300, QChar(u'щ'));
        const QList<std::pair<QString, QString>> fields{{QStringLiteral("Deals"), QStringLiteral("Dependent")},
                                                        {QStringLiteral("Deals"), QStringLiteral("ImpNumber")},
                                                        {QStringLiteral("DObjs"), QStringLiteral("ObjType")},
                                                        {QStringLiteral("DObjs"), QStringLiteral("Tnved")},
                                                        {QStringLiteral("Parts"), QStringLiteral("LpInn")},
                                                        {QStringLiteral("Parts"), QStringLiteral("NpAddrRegion")}};
        // Ids keep counting across tables, so Deals gets 1 and 2, DObjs 3 and 4, Parts 5 and 6.
        // Each Seek looks for the record just added.
        int id = 0;
        for (const auto& [table, field] : fields) {
            auto rs = w.SecondDataBase().OpenTable(table, QStringLiteral("ID"));
            AddRecord(*rs, {{QStringLiteral("ID"), ++id}, {field, longer}});
            rs->Seek(QStringLiteral("="), {Value(id)});
            QVERIFY(!rs->NoMatch());
            QCOMPARE(rs->GetText(field), longer);
        }
        SetMode(0);
    }

    void storedZeroIsReadAgain() {
        SetMode(0);
        mRegistryTools::SetRegistryValue_Long(HKEY_CURRENT_USER, WorkingDataBase::kSettingsKey,
                                              WorkingDataBase::kMemoModeValue, 0);
        WorkingDataBase w;
        // A stored 0 is reported as 0, not as the 1 of a missing value. It is not kept either: the
        // next call reads the registry again and sees 2.
        QCOMPARE(w.GetDataBaseUseMemoMode(), 0);
        SetMode(2);
        QCOMPARE(w.GetDataBaseUseMemoMode(), 2);
        SetMode(1);
        QCOMPARE(w.GetDataBaseUseMemoMode(), 2);  // kept once read
        SetMode(0);
    }

    void filesReplacedAtStartAndRemovedAtEnd() {
        const QString rows = QDir(Folder()).filePath(WorkingDataBase::kRowsFileName);
        const QString second = QDir(Folder()).filePath(WorkingDataBase::kSecondFileName);
        {
            // The previous run's files, whatever they hold, are replaced.
            QFile old(second);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("not a database");
        }
        {
            WorkingDataBase w;
            w.Initialize();
            // Both paths are the run folder joined with the class's fixed file names, the same
            // ones removed below.
            QCOMPARE(w.RowsDataBasePath(), rows);
            QCOMPARE(w.SecondDataBasePath(), second);
            auto rs = w.OpenRs_RawRows_ByID();
            AddRecord(*rs, {{QStringLiteral("ID"), 1}});
            w.Initialize();  // a second start on the same files begins empty
            QCOMPARE(w.OpenRs_RawRows_ByID()->RecordCount(), 0);
        }
        // The object was destroyed when the block ended, and both files went with it.
        QVERIFY(!QFile::exists(rows));
        QVERIFY(!QFile::exists(second));
    }

    // The journal beside a database holds the taxpayer's data as well: the end of a run removes it,
    // and one left by a run that ended inside a transaction reaches nothing of the next start.
    void journalsGoWithTheirDatabases() {
        const QString rows = QDir(Folder()).filePath(WorkingDataBase::kRowsFileName);
        // The journal is named after its database with "-journal" appended.
        const QString journal = rows + QStringLiteral("-journal");
        const QString savedDb = QDir(Folder()).filePath(QStringLiteral("crashed.mdb"));
        const QString savedJournal = savedDb + QStringLiteral("-journal");
        {
            WorkingDataBase w;
            w.Initialize();
            auto rs = w.OpenRs_RawRows_ByID();
            // 200 records give the DELETE below enough pages that the journal is not empty inside
            // the transaction.
            for (int id = 1; id <= 200; ++id) AddRecord(*rs, {{QStringLiteral("ID"), id}});
            dbe::Database& db = w.RowsDataBase();
            db.BeginTrans();
            db.Execute(QStringLiteral("DELETE FROM RawRows"));
            QVERIFY(QFileInfo(journal).size() > 0);
            QFile::remove(savedDb);
            QFile::remove(savedJournal);
            // Copies taken mid-transaction of the database and its journal stand for a run that
            // ended inside it. The Rollback afterwards leaves the real files whole.
            QVERIFY(QFile::copy(rows, savedDb));
            QVERIFY(QFile::copy(journal, savedJournal));
            db.Rollback();
        }
        // After a normal end, the journal is gone along with the database.
        QVERIFY(!QFile::exists(journal));
        QVERIFY(QFile::copy(savedDb, rows));
        QVERIFY(QFile::copy(savedJournal, journal));
        WorkingDataBase w;
        w.Initialize();
        // The crashed pair is put back first, yet the start begins empty: neither the 200 records
        // nor a rollback of the DELETE are seen.
        QCOMPARE(w.OpenRs_RawRows_ByID()->RecordCount(), 0);
        auto rs = w.OpenRs_RawRows_ByID();
        AddRecord(*rs, {{QStringLiteral("ID"), 7}});
        QCOMPARE(w.OpenRs_RawRows_ByID()->RecordCount(), 1);
        // Size 0 holds both for an emptied journal and for one that no longer exists, since
        // QFileInfo reports 0 for a missing file.
        QCOMPARE(QFileInfo(journal).size(), 0);
        QFile::remove(savedDb);
        QFile::remove(savedJournal);
    }

    void clearingAndQueries() {
        WorkingDataBase w;
        w.Initialize();
        // Clearing tables that are already empty raises no error.
        w.ClearExportingTables();  // empty tables: no error
        auto parts = w.OpenRs_Parts();
        AddRecord(*parts, {{"ID", 1}, {"PersonType", 2}, {"FirstRowNum", 3}});
        AddRecord(*parts, {{"ID", 2}, {"PersonType", 1}, {"FirstRowNum", 5}});
        AddRecord(*parts, {{"ID", 3}, {"PersonType", 2}, {"FirstRowNum", 7}});
        auto objs = w.OpenRs_DObjs();
        // deal 10: participant 1 twice, participants 2 and 3 once
        const int objRows[][3] = {{1, 10, 1}, {2, 10, 1}, {3, 10, 2}, {4, 11, 1}, {5, 10, 3}};
        for (const auto& o : objRows) AddRecord(*objs, {{"ID", o[0]}, {"DealID", o[1]}, {"PartID", o[2]}});

        // Deal 10 has participants 1, 2 and 3. Of these, PersonType 2 selects 1 and 3, and
        // participant 1 is listed once although two objects name it.
        auto orgs = w.OpenRs_Parts_For_Deal(10, 2);
        QVERIFY(!orgs->Eof());
        QCOMPARE(orgs->RecordCount(), 2);  // positioned on the last record: the count is exact
        orgs->MoveFirst();
        QList<int> ids;
        for (; !orgs->Eof(); orgs->MoveNext()) ids << orgs->GetValue(QStringLiteral("PartID")).number();
        std::sort(ids.begin(), ids.end());
        QCOMPARE(ids, (QList<int>{1, 3}));
        // Deal 11 has only participant 1, whose PersonType is 2. Asking for type 1 therefore gives
        // an empty recordset that is at both Eof and Bof.
        auto none = w.OpenRs_Parts_For_Deal(11, 1);
        QVERIFY(none->Eof() && none->Bof());
        QCOMPARE(none->RecordCount(), 0);

        auto subjects = w.OpenRs_Objs_For_DealAndPart(10, 1);
        // Deal 10 with participant 1 has objects 1 and 2. The first record after MoveFirst is
        // expected to be ID 1.
        QCOMPARE(subjects->RecordCount(), 2);
        subjects->MoveFirst();
        QCOMPARE(subjects->GetValue(QStringLiteral("ID")).number(), 1.0);

        auto byDeal = w.OpenRs_DObjs_ByDeal();
        // Seek on the deal index with key 10 is expected to land on object 1, the first object of
        // that deal.
        byDeal->Seek(QStringLiteral("="), {10});
        QCOMPARE(byDeal->GetValue(QStringLiteral("ID")).number(), 1.0);

        w.ClearExportingTables();
        QCOMPARE(w.OpenRs_DObjs()->RecordCount(), 0);
        QCOMPARE(w.OpenRs_Parts()->RecordCount(), 0);
    }

    void failedStatementNamesItsQuery() {
        WorkingDataBase w;
        w.Initialize();
        // With the rows database closed, the next statement fails, so the error path of ExecuteSql
        // can be read.
        w.RowsDataBase().Close();
        try {
            w.ClearRawRows();
            QFAIL("no error");
        } catch (const ProgramError& e) {
            // The text chains ClearRawRows, then ExecuteSql with code 100 and the failing SQL in
            // braces, written in lower case.
            QVERIFY2(e.description().startsWith(
                         QStringLiteral("[Velmora::WorkingDataBase.ClearRawRows]\r\n"
                                        "[Velmora::WorkingDataBase.ExecuteSql (100)] {Запрос, вызвавший ошибку: "
                                        "delete from RawRows}\r\n")),
                     qPrintable(e.description()));
        }
    }
};

VELMORA_TEST_MAIN(TestWorkingDatabase)
#include "tst_working_database.moc"
