#include "data/engine/db_engine.h"
#include "data/engine/db_engine_cursor.h"
#include "data/engine/engine_failures.h"
#include "data/engine/working_vfs.h"
#include "shared/conversions.h"
#include "shared/program_error.h"
#include "damaged_page.h"
#include "deep_folder.h"
#include "refused_calls.h"
#include "refused_writes.h"
#include "temp_folder_disk.h"
#include "test_sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <functional>
#include <utility>
#include <vector>

using namespace dbe;

namespace {

// The fixture table: a primary index on ID and a non-unique index on (Grp, Name), with rows
// added so that equal keys arrive out of ID order.
struct Row {
    int id;
    int grp;
    const char* name;
};
const Row kRows[] = {{5, 2, "b"}, {1, 1, "x"}, {3, 2, "a"}, {4, 2, "b"}, {2, 2, "b"}, {6, 3, "c"}};

std::unique_ptr<Database> MakeFixture(const QString& path) {
    auto db = Database::CreateDatabase(path, kLocaleRussian, OpenMode::Scratch);
    TableDef td(QStringLiteral("Items"));
    td.AppendField(FieldDef::Long(QStringLiteral("ID")));
    td.AppendField(FieldDef::Long(QStringLiteral("Grp")));
    td.AppendField(FieldDef::Text(QStringLiteral("Name"), 10));
    td.AppendField(FieldDef::Memo(QStringLiteral("Note")));
    td.AppendIndex({QStringLiteral("ID"), {QStringLiteral("ID")}, true, true});
    td.AppendIndex({QStringLiteral("ByGrp"), {QStringLiteral("Grp"), QStringLiteral("Name")}, false, false});
    db->AppendTableDef(td);
    auto rs = db->OpenTable(QStringLiteral("Items"), QStringLiteral("ID"));
    for (const Row& r : kRows) {
        rs->AddNew();
        rs->SetValue(QStringLiteral("ID"), r.id);
        rs->SetValue(QStringLiteral("Grp"), r.grp);
        rs->SetValue(QStringLiteral("Name"), QString::fromUtf8(r.name));
        rs->Update();
    }
    return db;
}

int Id(const TableCursor& rs) { return mErrorHandling::ToLongOrDefault(rs.GetValue(QStringLiteral("ID")), -1); }

// The IDs from the current record to the end.
QList<int> WalkToEnd(TableCursor& rs) {
    QList<int> ids;
    for (; !rs.Eof(); rs.MoveNext()) ids << Id(rs);
    return ids;
}

// The table "Rows" in the host's file and "Marks" in the attached one (ID, Note), each with the
// records 1..aRecords holding aNote.
void MakeRowsAndMarks(Database& aHost, Database& aAttached, int aRecords, const QString& aNote) {
    for (Database* db : {&aHost, &aAttached}) {
        const QString table = db == &aHost ? QStringLiteral("Rows") : QStringLiteral("Marks");
        TableDef td(table);
        td.AppendField(FieldDef::Long(QStringLiteral("ID")));
        td.AppendField(FieldDef::Memo(QStringLiteral("Note")));
        td.AppendIndex({QStringLiteral("ID"), {QStringLiteral("ID")}, true, true});
        db->AppendTableDef(td);
        for (int id = 1; id <= aRecords; ++id)
            db->Execute(QStringLiteral("insert into %1 (ID, Note) values (?1, ?2)").arg(table), {id, aNote});
    }
}

// A host file with "Rows" and, attached from a folder of its own, a file with "Marks" (MakeRowsAndMarks).
struct RowsAndMarksFiles {
    RowsAndMarksFiles(const QString& aHostPath, int aRecords, const QString& aNote)
        : hostPath(aHostPath), attachedPath(marksDir.filePath(QStringLiteral("marks.mdb"))),
          host(Database::CreateDatabase(hostPath, kLocaleRussian, OpenMode::Scratch)),
          second(host->AttachNewDatabase(attachedPath, QStringLiteral("second"), kLocaleRussian, OpenMode::Scratch)) {
        MakeRowsAndMarks(*host, *second, aRecords, aNote);
    }
    QTemporaryDir marksDir;
    const QString hostPath, attachedPath;
    std::unique_ptr<Database> host, second;
};

int ErrorNumberOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const ProgramError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace

class TestDbEngine : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    int m_files = 0;

    QString newPath() { return m_dir.filePath(QStringLiteral("db%1.mdb").arg(++m_files)); }

private slots:
    // Before any database opens: they open on the refusing file layer.
    void initTestCase() { testsupport::RefusedWrites::Install(); }
    void init() { m_db = MakeFixture(newPath()); }
    void cleanup() { m_db.reset(); }

    void seekAndWalkInIndexOrder_data() {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("comparison");
        QTest::addColumn<QVariantList>("keys");
        QTest::addColumn<QList<int>>("walk");  // empty: no match
        QTest::newRow("primary") << "ID" << "=" << QVariantList{3} << QList<int>{3, 4, 5, 6};
        QTest::newRow("leading field only") << "ByGrp" << "=" << QVariantList{2} << QList<int>{3, 5, 4, 2, 6};
        QTest::newRow("ties in order added") << "ByGrp" << "=" << QVariantList{2, "b"} << QList<int>{5, 4, 2, 6};
        QTest::newRow("number key as text") << "ByGrp" << "=" << QVariantList{"3"} << QList<int>{6};
        QTest::newRow("no match") << "ByGrp" << "=" << QVariantList{2, "zz"} << QList<int>{};
        QTest::newRow("at least") << "ByGrp" << ">=" << QVariantList{2, "ab"} << QList<int>{5, 4, 2, 6};
        QTest::newRow("greater") << "ID" << ">" << QVariantList{4} << QList<int>{5, 6};
        QTest::newRow("at most: last of the ties") << "ByGrp" << "<=" << QVariantList{2, "b"} << QList<int>{2, 6};
        QTest::newRow("less") << "ID" << "<" << QVariantList{1} << QList<int>{};
    }
    void seekAndWalkInIndexOrder() {
        QFETCH(QString, index);
        QFETCH(QString, comparison);
        QFETCH(QVariantList, keys);
        QFETCH(QList<int>, walk);
        auto rs = m_db->OpenTable(QStringLiteral("Items"), index);
        QList<Value> k;
        for (const QVariant& v : keys) k << Value::fromVariant(v);
        rs->Seek(comparison, k);
        QCOMPARE(rs->NoMatch(), walk.isEmpty());
        if (walk.isEmpty()) {
            QVERIFY(rs->Eof());
            QCOMPARE(ErrorNumberOf([&] { rs->GetValue(0); }), int(kErrNoCurrentRecord));
            return;
        }
        QCOMPARE(WalkToEnd(*rs), walk);
        QCOMPARE(ErrorNumberOf([&] { rs->MoveNext(); }), int(kErrNoCurrentRecord));
    }

    void moves() {
        auto rs = m_db->OpenTable(QStringLiteral("Items"), QStringLiteral("ByGrp"));
        QCOMPARE(Id(*rs), 1);  // opened on the first record
        rs->Move(3);
        QCOMPARE(Id(*rs), 4);
        rs->Move(-2);
        QCOMPARE(Id(*rs), 3);
        rs->MoveLast();
        QCOMPARE(Id(*rs), 6);
        rs->MovePrevious();
        QCOMPARE(Id(*rs), 2);
        rs->MoveFirst();
        rs->Move(10);
        QVERIFY(rs->Eof());
        rs->MovePrevious();
        QCOMPARE(Id(*rs), 6);
        QCOMPARE(rs->RecordCount(), 6);
    }

    void deleteThenMoveNextReachesFollower() {
        auto rs = m_db->OpenTable(QStringLiteral("Items"), QStringLiteral("ByGrp"));
        rs->Seek(QStringLiteral("="), {2, QStringLiteral("b")});
        rs->MoveNext();  // on 4, between 5 and 2
        rs->Delete();
        QCOMPARE(ErrorNumberOf([&] { rs->GetValue(QStringLiteral("ID")); }), int(kErrRecordDeleted));
        rs->MoveNext();
        QCOMPARE(Id(*rs), 2);
        // Deleting every record of a walk as it goes.
        rs->Seek(QStringLiteral("="), {2});
        while (!rs->Eof() && rs->GetValue(QStringLiteral("Grp")).number() == 2) {
            rs->Delete();
            rs->MoveNext();
        }
        QCOMPARE(Id(*rs), 6);
        QCOMPARE(rs->RecordCount(), 2);
    }

    // A cursor half-way through a walk sees what others removed as soon as it moves on.
    void cursorSeesDeletesMadeElsewhere() {
        auto walker = m_db->OpenTable(QStringLiteral("Items"), QStringLiteral("ID"));
        walker->MoveNext();  // on 2, the walk is open
        auto other = m_db->OpenTable(QStringLiteral("Items"), QStringLiteral("ID"));
        other->Seek(QStringLiteral("="), {3});
        other->Delete();
        walker->MoveNext();
        QCOMPARE(Id(*walker), 4);
        QCOMPARE(m_db->Execute(QStringLiteral("delete from Items where Grp = ?1"), {2}), int64_t(3));
        walker->MoveFirst();
        QCOMPARE(WalkToEnd(*walker), (QList<int>{1, 6}));
        QCOMPARE(walker->RecordCount(), 2);
    }

    void addEditKeepPositions() {
        auto rs = m_db->OpenTable(QStringLiteral("Items"), QStringLiteral("ID"));
        rs->Seek(QStringLiteral("="), {2});
        rs->AddNew();
        rs->SetValue(QStringLiteral("ID"), 10);
        rs->Update();
        QCOMPARE(Id(*rs), 2);  // the cursor stays where it was
        rs->MoveToLastModified();
        QCOMPARE(Id(*rs), 10);
        QCOMPARE(rs->GetValue(QStringLiteral("Name")).text(), QString());  // the default
        QCOMPARE(rs->GetValue(QStringLiteral("Grp")).number(), 0.0);
        // Changing the key moves the record within the index; the walk goes on from there.
        rs->Seek(QStringLiteral("="), {3});
        rs->Edit();
        rs->SetValue(QStringLiteral("id"), 7);  // names ignore letter case
        rs->Update();
        QCOMPARE(Id(*rs), 7);
        QCOMPARE(WalkToEnd(*rs), (QList<int>{7, 10}));
    }

    void fieldRules() {
        auto rs = m_db->OpenTable(QStringLiteral("Items"), QStringLiteral("ID"));
        QCOMPARE(ErrorNumberOf([&] { rs->SetValue(QStringLiteral("Name"), QStringLiteral("x")); }), int(kErrNotEditing));
        rs->AddNew();
        QCOMPARE(ErrorNumberOf([&] { rs->SetValue(QStringLiteral("Name"), QStringLiteral("12345678901")); }),
                 int(kErrFieldTooSmall));
        rs->SetValue(QStringLiteral("Name"), QStringLiteral("ёжик в тум"));  // 10 characters fit
        QCOMPARE(ErrorNumberOf([&] { rs->SetValue(QStringLiteral("Grp"), QStringLiteral("два")); }), int(kErrConversion));
        QCOMPARE(ErrorNumberOf([&] { rs->SetValue(QStringLiteral("Nope"), 1); }), int(kErrItemNotFound));
        rs->SetValue(QStringLiteral("ID"), Value::null());
        QCOMPARE(ErrorNumberOf([&] { rs->Update(); }), int(kErrRequired));
        rs->SetValue(QStringLiteral("ID"), 1);
        QCOMPARE(ErrorNumberOf([&] { rs->Update(); }), int(kErrDuplicateKey));
        rs->CancelUpdate();
        QCOMPARE(rs->RecordCount(), 6);
        const FieldDef name = m_db->GetField(QStringLiteral("Items"), QStringLiteral("Name"));
        QCOMPARE(int(name.Type), int(FieldType::Text));
        QCOMPARE(name.Size, 10);
        QVERIFY(name.Required);
        QCOMPARE(int(m_db->GetField(QStringLiteral("Items"), QStringLiteral("Note")).Type), int(FieldType::Memo));
    }

    void definitionsRefused_data() {
        QTest::addColumn<QString>("index");
        QTest::addColumn<int>("textSize");
        QTest::newRow("memo in an index") << "Note" << 10;
        QTest::newRow("unknown field in an index") << "Nope" << 10;
        QTest::newRow("text wider than 255") << "ID" << 256;
    }
    void definitionsRefused() {
        QFETCH(QString, index);
        QFETCH(int, textSize);
        TableDef td(QStringLiteral("Bad"));
        td.AppendField(FieldDef::Long(QStringLiteral("ID")));
        td.AppendField(FieldDef::Text(QStringLiteral("T"), textSize));
        td.AppendField(FieldDef::Memo(QStringLiteral("Note")));
        td.AppendIndex({QStringLiteral("I"), {index}, false, false});
        QCOMPARE(ErrorNumberOf([&] { m_db->AppendTableDef(td); }), int(kErrBadDefinition));
        QVERIFY(!m_db->TableExists(QStringLiteral("Bad")));
    }

    // Values are bound, never spliced into the statement.
    void valuesAreBound() {
        const QString evil = QStringLiteral("x'); drop table Items; --");
        m_db->Execute(QStringLiteral("update Items set Note = ?1 where ID = ?2"), {evil, 1});
        auto sel = m_db->OpenSelect(QStringLiteral("select Note from Items where Note = ?1"), {evil});
        QVERIFY(!sel->Eof());
        QCOMPARE(sel->GetText(QStringLiteral("Note")), evil);
        QVERIFY(m_db->TableExists(QStringLiteral("Items")));
    }

    // Short texts bound one after another each keep their own value.
    void severalTextsBound() {
        auto sel = m_db->OpenSelect(QStringLiteral("select ?1 as a, ?2 as b, ?3 as c"),
                                    {QStringLiteral("один"), QStringLiteral("b"), QStringLiteral("третий")});
        QCOMPARE(sel->GetText(QStringLiteral("a")) + QLatin1Char('|') + sel->GetText(QStringLiteral("b")) +
                     QLatin1Char('|') + sel->GetText(QStringLiteral("c")),
                 QStringLiteral("один|b|третий"));
    }

    void selectCursorCountsWhatItRead() {
        auto sel = m_db->OpenSelect(QStringLiteral("select ID from Items where Grp = ?1 order by ID"), {2});
        QCOMPARE(sel->RecordCount(), 1);
        sel->MoveLast();
        QCOMPARE(sel->RecordCount(), 4);
        QCOMPARE(sel->GetValue(0).number(), 5.0);
        sel->MoveFirst();
        sel->Move(2);
        QCOMPARE(sel->GetValue(QStringLiteral("id")).number(), 4.0);
        sel->Move(-1);
        QCOMPARE(sel->GetValue(0).number(), 3.0);
        auto empty = m_db->OpenSelect(QStringLiteral("select ID from Items where Grp = ?1"), {99});
        QVERIFY(empty->Eof() && empty->Bof());
        QCOMPARE(ErrorNumberOf([&] { empty->MoveLast(); }), int(kErrNoCurrentRecord));
        QCOMPARE(empty->RecordCount(), 0);
    }

    // Records held in memory join a table both ways: scanned in order with the table's records
    // looked up, or looked up by id from the table's scan. Ids not in the table write nothing;
    // fields past the width read null; a width beyond eight is refused.
    void memoryRowsJoinATable_data() {
        QTest::addColumn<QString>("update");
        QTest::newRow("scan of the records")
            << "update Items set Name = w.v1, Note = ifnull(w.v3, 'null') from MemoryRows as w where Items.ID = w.id";
        QTest::newRow("records looked up by id")
            << "update Items set Name = (select v1 from MemoryRows where id = Items.ID), Note = 'null' "
               "where exists (select 1 from MemoryRows where id = Items.ID)";
    }
    void memoryRowsJoinATable() {
        QFETCH(QString, update);
        const int32_t ids[] = {2, 4, 5, 9};
        const int32_t valueOf[] = {1, 0, 1, 0};
        const std::string texts[] = {"четыре", "x", "пять", "y"};
        MemoryRows rows;
        rows.Ids = ids;
        rows.ValueOf = valueOf;
        rows.Count = 4;
        rows.Texts = texts;
        rows.Stride = 2;
        rows.Width = 1;
        QCOMPARE(m_db->Execute(update, rows), 3);
        auto sel = m_db->OpenSelect(QStringLiteral("select ID, Name, Note from Items order by ID"));
        QStringList got;
        for (; !sel->Eof(); sel->MoveNext())
            got << sel->GetText(QStringLiteral("ID")) + QLatin1Char('=') + sel->GetText(QStringLiteral("Name")) +
                       QLatin1Char('/') + sel->GetText(QStringLiteral("Note"));
        QCOMPARE(got.join(QLatin1Char(' ')), QStringLiteral("1=x/ 2=пять/null 3=a/ 4=четыре/null 5=пять/null 6=c/"));
        // Outside a statement of Execute the table has no records; a text id names none.
        auto none = m_db->OpenSelect(QStringLiteral("select count(*) as n from MemoryRows"));
        QCOMPARE(none->GetValue(0).number(), 0.0);
        QCOMPARE(m_db->Execute(QStringLiteral("delete from Items where ID in (select id from MemoryRows where id = '2')"),
                               rows),
                 0);
        rows.Width = 9;
        rows.Stride = 9;
        QCOMPARE(ErrorNumberOf([&] { m_db->Execute(update, rows); }), int(kErrInvalidOperation));
    }

    void transactions() {
        int rollbacks = 0;
        auto subscription = m_db->OnRollback([&] { ++rollbacks; });
        auto walker = m_db->OpenTable(QStringLiteral("Items"), QStringLiteral("ID"));
        walker->MoveNext();  // a walk stays open across the commit
        {
            Transaction outer(*m_db);
            m_db->Execute(QStringLiteral("delete from Items where ID = ?1"), {1});
            {
                Transaction inner(*m_db);
                m_db->Execute(QStringLiteral("delete from Items where ID = ?1"), {2});
            }  // not committed: only the inner level goes back
            QCOMPARE(rollbacks, 1);
            outer.Commit();
        }
        QCOMPARE(m_db->TransactionDepth(), 0);
        walker->MoveFirst();
        QCOMPARE(WalkToEnd(*walker), (QList<int>{2, 3, 4, 5, 6}));
        {
            Transaction tx(*m_db);
            m_db->Execute(QStringLiteral("delete from Items"));
        }
        QCOMPARE(rollbacks, 2);
        QCOMPARE(walker->RecordCount(), 5);
        subscription.reset();
        m_db->BeginTrans();
        m_db->Rollback();
        QCOMPARE(rollbacks, 2);
        QCOMPARE(ErrorNumberOf([&] { m_db->CommitTrans(); }), int(kErrNoTransaction));
    }

    // A file attached to the connection shares its transactions: a commit whose writes to either file
    // are refused leaves both files as they were, and a walk left open meanwhile reads on once the
    // disk takes writes again (SQLite puts a file back only after every read of it has ended).
    void attachedFileCommitsWithItsHost_data() {
        QTest::addColumn<int>("refused");  // 0 none, 1 the host's file, 2 the attached one
        QTest::newRow("both written") << 0;
        QTest::newRow("host file refused") << 1;
        QTest::newRow("attached file refused") << 2;
    }
    void attachedFileCommitsWithItsHost() {
        QFETCH(int, refused);
        const QString path = newPath();
        std::unique_ptr<Database> marks = m_db->AttachNewDatabase(path, QStringLiteral("second"), kLocaleRussian,
                                                                  OpenMode::Scratch);
        QCOMPARE(marks->Name(), path);
        TableDef td(QStringLiteral("Marks"));
        td.AppendField(FieldDef::Long(QStringLiteral("ID")));
        td.AppendIndex({QStringLiteral("ID"), {QStringLiteral("ID")}, true, true});
        marks->AppendTableDef(td);
        QVERIFY(marks->TableExists(QStringLiteral("Marks")));
        QVERIFY(!m_db->TableExists(QStringLiteral("Marks")));
        // A walk of a table the transaction leaves alone stays open across the commit.
        TableDef other(QStringLiteral("Other"));
        other.AppendField(FieldDef::Long(QStringLiteral("ID")));
        other.AppendIndex({QStringLiteral("ID"), {QStringLiteral("ID")}, true, true});
        m_db->AppendTableDef(other);
        m_db->Execute(QStringLiteral("insert into Other (ID) values (1), (2)"));
        auto walker = m_db->OpenTable(QStringLiteral("Other"), QStringLiteral("ID"));
        int raised = 0;
        {
            Transaction tx(*marks);
            m_db->Execute(QStringLiteral("delete from Items where ID = ?1"), {1});
            // A reader aside of a file the transaction wrote would see half of it; the other file
            // is as last committed.
            QVERIFY(!m_db->OpenUnlockedReader());
            QVERIFY(marks->OpenUnlockedReader());
            marks->Execute(QStringLiteral("insert into Marks (ID) values (7)"));
            std::unique_ptr<testsupport::RefusedWrites> refusal;
            if (refused > 0)
                refusal = std::make_unique<testsupport::RefusedWrites>(
                    QFileInfo(refused == 1 ? m_db->Name() : path).fileName(),
                    testsupport::RefusedWrites::Files::FileOnly, 0, -1);
            raised = ErrorNumberOf([&] { tx.Commit(); });
        }
        QCOMPARE(raised != 0, refused > 0);
        const int items = refused > 0 ? 6 : 5, marked = refused > 0 ? 0 : 1;
        QCOMPARE(m_db->OpenSelect(QStringLiteral("select count(*) from Items"))->GetValue(0).number(), double(items));
        QCOMPARE(marks->OpenSelect(QStringLiteral("select count(*) from Marks"))->GetValue(0).number(), double(marked));
        QCOMPARE(WalkToEnd(*walker), (QList<int>{1, 2}));
    }

    // A commit over two files is one: whichever call of either file, its journal or the
    // super-journal is refused (a write, a failing write, a truncation, a sync, a creation, a
    // removal), once or from then on, wherever it falls in the transaction or its commit, both files
    // hold the transaction's writes or neither does, read back on the connection and by a new one.
    // At synchronous OFF SQLite makes no super-journal and commits the files one after the other: a
    // refused truncation of the second journal, the end of its commit, leaves the first file
    // changed alone.
    // The same at long paths: the super-journal is named after the host file plus 12 characters,
    // and SQLite reads that name back from a journal only up to its file layer's path limit (else a
    // journal left behind after the commit is played back); the longest are those at which the
    // system can just make the attached file's journal.
    void commitOverTwoFilesIsOne_data() {
        using testsupport::RefusedWrites;
        QTest::addColumn<int>("role");  // 0, 1: the host's file and journal; 2, 3: the attached one's; 4 super-journal
        QTest::addColumn<int>("call");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("syncOff");
        QTest::addColumn<int>("hostLength");  // of the host file's path; 0: a short one
        const char* roles[] = {"host file", "host journal", "attached file", "attached journal", "super-journal"};
        // The attached file's name is one longer than the host's.
        const int longest = detail::LongestDatabasePath() - int(sizeof("/marks.mdb") - sizeof("/rows.mdb"));
        for (const int length : {0, 502, longest})
            for (int role = 0; role < 5; ++role)
                for (const auto& [call, name] : RefusedWrites::Calls())
                    for (const int count : {1, -1})
                        QTest::addRow("%s%s, %s refused %s",
                                      length ? qPrintable(QStringLiteral("host path of %1, ").arg(length)) : "",
                                      roles[role], name, count == 1 ? "once" : "from then on")
                            << role << int(call) << count << false << length;
        QTest::newRow("synchronous off, attached journal's truncation refused")
            << 3 << int(RefusedWrites::Truncate) << 1 << true << 0;
    }
    void commitOverTwoFilesIsOne() {
        using testsupport::RefusedWrites;
        QFETCH(int, role);
        QFETCH(int, call);
        QFETCH(int, count);
        QFETCH(bool, syncOff);
        QFETCH(int, hostLength);
        m_db.reset();
        const QString folder = hostLength == 0 ? m_dir.path()
                                               : testsupport::DeepFolder(m_dir.filePath(QStringLiteral("deep")),
                                                            hostLength - int(QStringLiteral("/rows.mdb").size()));
        QVERIFY(!folder.isEmpty());
        bool split = false, reached = false;
        for (int skip = 0;; ++skip) {
            const QString hostPath = folder + QStringLiteral("/rows.mdb"), attachedPath = folder + QStringLiteral("/marks.mdb");
            for (const QString& path : {hostPath, attachedPath}) {
                QFile::remove(path);
                QFile::remove(path + QStringLiteral("-journal"));
            }
            std::unique_ptr<Database> host, attached;
            QCOMPARE(ErrorNumberOf([&] {
                         host = Database::CreateDatabase(hostPath, kLocaleRussian, OpenMode::Scratch);
                         attached = host->AttachNewDatabase(attachedPath, QStringLiteral("second"), kLocaleRussian,
                                                            OpenMode::Scratch);
                     }),
                     0);
            if (syncOff) {
                host->Execute(QStringLiteral("PRAGMA main.synchronous = OFF"));
                host->Execute(QStringLiteral("PRAGMA second.synchronous = OFF"));
            }
            // Pages enough in both files that the transaction spans several of each.
            MakeRowsAndMarks(*host, *attached, 40, QString(3000, QLatin1Char('x')));
            const QString hostFile = QFileInfo(hostPath).fileName(), attachedFile = QFileInfo(attachedPath).fileName();
            const QString name = role < 2 || role == 4 ? hostFile : attachedFile;
            const RefusedWrites::Files files = role == 4   ? RefusedWrites::Files::SuperJournal
                                               : role % 2 ? RefusedWrites::Files::JournalOnly
                                                          : RefusedWrites::Files::FileOnly;
            bool failed = false;
            int seen = 0;
            {
                auto refusal = std::make_unique<RefusedWrites>(name, files, skip, count, call);
                failed = ErrorNumberOf([&] {
                             Transaction tx(*host);
                             host->Execute(QStringLiteral("delete from Rows where ID > 20"));
                             attached->Execute(QStringLiteral("delete from Marks where ID <= 20"));
                             attached->Execute(QStringLiteral("update Marks set Note = 'y' where ID = 30"));
                             tx.Commit();
                         }) != 0;
                seen = RefusedWrites::Seen();
            }
            if (seen <= skip) {
                // The call came no more often than that: the transaction went through untouched.
                QVERIFY(!failed);
                break;
            }
            reached = true;
            // As the connection reads it once the disk takes every call again, then as the files hold it.
            const auto counts = [](Database& db, const QString& table) {
                return int(db.OpenSelect(QStringLiteral("select count(*) from ") + table)->GetValue(0).number());
            };
            const std::pair<int, int> onConnection{counts(*host, QStringLiteral("Rows")),
                                                   counts(*attached, QStringLiteral("Marks"))};
            attached.reset();
            host.reset();
            // Writable: a journal left hot is rolled back as SQLite does at a file's next opening.
            // Beyond SQLite's default path limit through the working files' layer.
            auto reader = Database::OpenDatabase(hostPath, false, false, hostLength ? OpenMode::Scratch : OpenMode::Normal);
            reader->Execute(QStringLiteral("ATTACH DATABASE ?1 AS second"), {attachedPath});
            const std::pair<int, int> inFiles{counts(*reader, QStringLiteral("Rows")),
                                              counts(*reader, QStringLiteral("second.Marks"))};
            reader.reset();
            const std::pair<int, int> before{40, 40}, after{20, 20};
            const bool whole = inFiles == after && onConnection == after;
            const bool none = inFiles == before && onConnection == before;
            if (syncOff) {
                split = split || (!whole && !none);
                continue;
            }
            QVERIFY2(whole || none, qPrintable(QStringLiteral("call %1: on the connection %2/%3, in the files %4/%5")
                                                   .arg(skip)
                                                   .arg(onConnection.first)
                                                   .arg(onConnection.second)
                                                   .arg(inFiles.first)
                                                   .arg(inFiles.second)));
            // A transaction reported as failed left nothing; one reported as done left everything.
            QCOMPARE(none, failed);
        }
        if (syncOff) {
            QVERIFY2(split, "every failure left both files alike");
            return;
        }
        // What a commit over both files asks of the disk: it writes every file and truncates the
        // journals; its super-journal lives in memory, and it waits for no sync.
        if (call == RefusedWrites::Sync || role == 4) QVERIFY(!reached);
        const bool made = (role != 4 && (call == RefusedWrites::Write || call == RefusedWrites::WriteError)) ||
                          ((role == 1 || role == 3) && call == RefusedWrites::Truncate);
        if (made) QVERIFY(reached);
    }

    // A failed call of a working file is told with the file it concerned (a journal's database) and
    // with the system's word at that call: a full disk is a shortage of room in that file's folder,
    // an I/O error the disk's failure there, with its errno.
    void failureNamesItsFile_data() {
        using testsupport::RefusedWrites;
        QTest::addColumn<bool>("attached");
        QTest::addColumn<int>("call");
        QTest::addColumn<int>("shortage");
        const int room = int(ProgramError::Shortage::Room), failure = int(ProgramError::Shortage::Failure);
        QTest::newRow("host's journal full") << false << int(RefusedWrites::Write) << room;
        QTest::newRow("attached file's journal full") << true << int(RefusedWrites::Write) << room;
        QTest::newRow("attached file's journal failing") << true << int(RefusedWrites::WriteError) << failure;
        QTest::newRow("attached file's journal not truncated") << true << int(RefusedWrites::Truncate) << failure;
    }
    void failureNamesItsFile() {
        using testsupport::RefusedWrites;
        QFETCH(bool, attached);
        QFETCH(int, call);
        QFETCH(int, shortage);
        m_db.reset();
        RowsAndMarksFiles files(newPath(), 1, QString());
        auto& [marksDir, hostPath, attachedPath, host, second] = files;
        const QString path = attached ? attachedPath : hostPath;
        const RefusedWrites refused(QFileInfo(path).fileName(), RefusedWrites::Files::JournalOnly, 0, 1, call);
        try {
            Transaction tx(*host);
            // Only the attached file written: its own commit, the truncation of its journal, is the
            // last word (over both files, the super-journal's removal is).
            if (call != RefusedWrites::Truncate) host->Execute(QStringLiteral("update Rows set ID = 2"));
            second->Execute(QStringLiteral("update Marks set ID = 2"));
            tx.Commit();
            QFAIL("the commit went through");
        } catch (const ProgramError& e) {
            QVERIFY2(e.description().contains(QLatin1Char('"') + QFileInfo(path).fileName() + QLatin1Char('"')),
                     qPrintable(e.description()));
            QCOMPARE(int(e.shortage()), shortage);
            QCOMPARE(e.shortageFolder(), QFileInfo(path).absolutePath());
            QCOMPARE(e.systemError(), e.shortage() == ProgramError::Shortage::Room ? ENOSPC : EIO);
        }
    }

    // A read the disk refuses (EIO): on a working file, the connection's and that of the reader beside
    // it, once or for good, it is the disk's failure with that read's errno and the file's folder,
    // never a damaged file; once the disk answers, the file reads whole.
    void readRefusedIsTheDisks_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("count");
        for (const char* file : {"host", "attached", "reader"})
            for (const int count : {1, -1})
                QTest::addRow("%s file, %s", file, count == 1 ? "once" : "for good") << QString::fromLatin1(file) << count;
    }
    void readRefusedIsTheDisks() {
        using testsupport::RefusedWrites;
        QFETCH(QString, file);
        QFETCH(int, count);
        m_db.reset();
        const QString bulky(3000, QLatin1Char('x'));
        RowsAndMarksFiles files(newPath(), 60, bulky);
        auto& [marksDir, hostPath, attachedPath, host, second] = files;
        // Pages not in the cache: the read reaches the disk.
        for (const char* pragma : {"PRAGMA main.cache_size = 1", "PRAGMA second.cache_size = 1", "PRAGMA shrink_memory"})
            host->Execute(QString::fromLatin1(pragma));
        std::unique_ptr<Database> reader;
        if (file == QLatin1String("reader")) reader = host->OpenUnlockedReader();
        Database& db = reader ? *reader : file == QLatin1String("attached") ? *second : *host;
        const QString path = file == QLatin1String("attached") ? attachedPath : hostPath;
        const QString sum = QStringLiteral("select sum(length(Note)) from ") +
                            (file == QLatin1String("attached") ? QStringLiteral("Marks") : QStringLiteral("Rows"));
        {
            const RefusedWrites refused(QFileInfo(path).fileName(), RefusedWrites::Files::FileOnly, 0, count,
                                        RefusedWrites::Read);
            try {
                db.OpenSelect(sum)->GetValue(0);
                QFAIL("the read went through");
            } catch (const ProgramError& e) {
                QVERIFY2(!e.description().contains(QStringLiteral("повреждён")), qPrintable(e.description()));
                QVERIFY2(e.description().contains(QLatin1Char('"') + QFileInfo(path).fileName() + QLatin1Char('"')),
                         qPrintable(e.description()));
                QCOMPARE(int(e.shortage()), int(ProgramError::Shortage::Failure));
                QCOMPARE(e.systemError(), EIO);
                QCOMPARE(e.shortageFolder(), QFileInfo(path).absolutePath());
            }
            QVERIFY(refused.refused() > 0);
            QVERIFY(!db.DamageReported());
        }
        QCOMPARE(db.OpenSelect(sum)->GetValue(0).number(), 60.0 * bulky.size());
    }

    // A page of one file overwritten on the disk: SQLite finds the damage without any system call
    // failing, and the failure names the file whose content was wrong, whichever file of the
    // connection the statement was run through, alone or over both files.
    void damageNamesItsFile_data() {
        QTest::addColumn<bool>("attached");  // the damaged file
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("perRecord");  // run once per record (?1), in one transaction
        const QString both = QStringLiteral(
            "select (select sum(length(Note)) from Rows) + (select sum(length(Note)) from Marks)");
        QTest::newRow("marks' file, all marks cleared") << true << QStringLiteral("delete from Marks") << false;
        QTest::newRow("marks' file, the marks of rows cleared")
            << true << QStringLiteral("delete from Marks where ID = ?1") << true;
        QTest::newRow("marks' file, read with the rows") << true << both << false;
        QTest::newRow("rows' file, rows read") << false << QStringLiteral("select sum(length(Note)) from Rows") << false;
        QTest::newRow("rows' file, rows deleted") << false << QStringLiteral("delete from Rows where ID = ?1") << true;
        QTest::newRow("rows' file, read with the marks") << false << both << false;
    }
    void damageNamesItsFile() {
        QFETCH(bool, attached);
        QFETCH(QString, sql);
        QFETCH(bool, perRecord);
        m_db.reset();
        constexpr int kRecords = 60;
        RowsAndMarksFiles files(newPath(), kRecords, QString(3000, QLatin1Char('x')));
        auto& [marksDir, hostPath, attachedPath, host, second] = files;
        for (const char* pragma : {"PRAGMA main.cache_size = 1", "PRAGMA second.cache_size = 1", "PRAGMA shrink_memory"})
            host->Execute(QString::fromLatin1(pragma));
        const QString damaged = QFileInfo(attached ? attachedPath : hostPath).fileName();
        const QString whole = QFileInfo(attached ? hostPath : attachedPath).fileName();
        const QList<qint64> leaves = testsupport::LeafPages(*host, attached ? QStringLiteral("second") : QStringLiteral("main"),
                                                            attached ? QStringLiteral("Marks") : QStringLiteral("Rows"));
        QVERIFY(leaves.size() > 2);
        const testsupport::DamagedPage page(attached ? attachedPath : hostPath, leaves[leaves.size() / 2]);
        QVERIFY(page.Done());
        host->Execute(QStringLiteral("PRAGMA shrink_memory"));
        Database& db = sql.contains(QLatin1String("Marks")) && !sql.contains(QLatin1String("Rows")) ? *second : *host;
        try {
            if (perRecord) {
                Transaction tx(db);
                for (int id = 1; id <= kRecords; ++id) db.Execute(sql, {id});
                tx.Commit();
            } else {
                db.Execute(sql);
            }
            QFAIL("the damaged page was not read");
        } catch (const ProgramError& e) {
            QCOMPARE(e.number(), int(kErrSqliteBase + SQLITE_CORRUPT));
            QVERIFY2(e.description().contains(QStringLiteral("повреждён")) &&
                         e.description().contains(QLatin1Char('"') + damaged + QLatin1Char('"')) &&
                         !e.description().contains(QLatin1Char('"') + whole + QLatin1Char('"')),
                     qPrintable(e.description()));
            QCOMPARE(int(e.shortage()), int(ProgramError::Shortage::None));
        }
        QVERIFY(db.DamageReported());
    }

    // What the working layer sets right: SQLite's own unix layer answers a read that the system
    // refused with EIO as a damaged file system, and SQLite reports it as a damaged database.
    void sqliteTellsARefusedReadAsDamage() {
        using testsupport::RefusedWrites;
        m_db.reset();
        const QString path = newPath();
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 "unix"),
                 SQLITE_OK);
        sqlite3_extended_result_codes(db, 1);
        QCOMPARE(sqlite3_exec(db,
                              "create table t (a); insert into t select randomblob(3000) from "
                              "(with recursive n(i) as (select 1 union all select i + 1 from n where i < 60) select i from n);"
                              "pragma cache_size = 1; pragma shrink_memory;",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db, "select sum(length(a)) from t", -1, &st, nullptr), SQLITE_OK);
        int rc = SQLITE_OK;
        {
            const RefusedWrites refused(QFileInfo(path).fileName(), RefusedWrites::Files::FileOnly, 0, -1,
                                        RefusedWrites::Read);
            rc = sqlite3_step(st);
            QVERIFY(refused.refused() > 0);
        }
        const int extended = sqlite3_extended_errcode(db);
        sqlite3_finalize(st);
        sqlite3_close(db);
        QCOMPARE(rc, SQLITE_CORRUPT);
        QCOMPARE(extended, SQLITE_CORRUPT);
    }

    // A working file whose path the layer does not take (its super-journal's name with the zeros
    // SQLite writes after it, or its journal, would not fit) is refused before any system call: a path
    // too long, without a system's reason, never the one an earlier call left. One byte shorter opens.
    void pathLongerThanTheLayerTakes() {
        m_db.reset();
        const int longest = detail::LongestDatabasePath();
        const QString folder = testsupport::DeepFolder(m_dir.filePath(QStringLiteral("long")), longest - int(sizeof("/a.mdb") - 1));
        QVERIFY(!folder.isEmpty());
        const QString taken = folder + QStringLiteral("/a.mdb");
        QCOMPARE(QFile::encodeName(taken).size(), longest);
        auto db = Database::CreateDatabase(taken, kLocaleRussian, OpenMode::Scratch);
        // Its reader beside it too (the check's, the union's).
        QVERIFY(db->OpenUnlockedReader());
        // Beyond what SQLite itself takes (its journal's name past the limit), one byte too long, and
        // short but through a link to that folder (SQLite follows it).
        const QString link = m_dir.filePath(QStringLiteral("link"));
        QVERIFY(QFile::link(folder, link));
        for (const QString& refused : {folder + QStringLiteral("/abcdefgh.mdb"), folder + QStringLiteral("/ab.mdb"),
                                       link + QStringLiteral("/ab.mdb")})
        for (const bool attach : {false, true}) {
            errno = ENOENT;  // as an earlier call may leave it
            const mErrorHandling::OperationScope operation(QStringLiteral("Открыть"));
            try {
                if (attach)
                    db->AttachNewDatabase(refused, QStringLiteral("second"), kLocaleRussian, OpenMode::Scratch);
                else
                    Database::CreateDatabase(refused, kLocaleRussian, OpenMode::Scratch);
                QFAIL("a path too long was taken");
            } catch (const ProgramError& e) {
                QCOMPARE(int(e.shortage()), int(ProgramError::Shortage::Failure));
                QCOMPARE(e.systemError(), 0);
                QCOMPARE(e.cause(), ENAMETOOLONG);
                QCOMPARE(e.shortageFolder(), QFileInfo(refused).absolutePath());
                const QString text = mErrorHandling::ShortageText(e, e.operation());
                QVERIFY2(text.contains(QStringLiteral("путь к папке рабочих данных программы слишком длинный")) &&
                             text.contains(QStringLiteral("TMPDIR")) && !text.contains(QStringLiteral("Причина")),
                         qPrintable(text));
            }
            QVERIFY(!QFileInfo::exists(refused));
        }
    }

    // A reader beside a working connection opens over a journal that still holds content, at any
    // path the layer takes: SQLite opens such a journal to look at it, and the default layer would
    // copy the database's path into a buffer of 512 bytes on the way (an abort beyond it). The
    // reader, which may not play a journal back, says so and leaves the journal as it is; the
    // connection reads what its commits left.
    void readerBesideAJournalWithContent_data() {
        QTest::addColumn<int>("hostLength");  // of the host file's path; 0: a short one
        QTest::addColumn<bool>("refusedTruncation");  // else a copy of a live journal put back
        const int longest = detail::LongestDatabasePath() - int(sizeof("/marks.mdb") - sizeof("/rows.mdb"));
        for (const int length : {0, 600, longest})
            for (const bool refused : {true, false})
                QTest::addRow("host path of %d, %s", length, refused ? "journal truncation refused" : "live journal copied")
                    << length << refused;
    }
    void readerBesideAJournalWithContent() {
        using testsupport::RefusedWrites;
        QFETCH(int, hostLength);
        QFETCH(bool, refusedTruncation);
        m_db.reset();
        const QString folder = hostLength == 0 ? m_dir.path()
                                               : testsupport::DeepFolder(m_dir.filePath(QStringLiteral("journal%1").arg(hostLength)),
                                                                         hostLength - int(sizeof("/rows.mdb") - 1));
        QVERIFY(!folder.isEmpty());
        const QString hostPath = folder + QStringLiteral("/rows.mdb");
        QFile::remove(hostPath);
        RowsAndMarksFiles files(hostPath, 40, QString(3000, QLatin1Char('x')));
        auto& [marksDir, path, attachedPath, host, second] = files;
        QFile journal(hostPath + QStringLiteral("-journal"));
        int rows = 40;
        if (refusedTruncation) {
            // Over both files: the commit is done once its super-journal goes, and SQLite passes over
            // the journal it could not truncate afterwards.
            const RefusedWrites refused(QFileInfo(hostPath).fileName(), RefusedWrites::Files::JournalOnly, 0, 1,
                                        RefusedWrites::Truncate);
            Transaction tx(*host);
            host->Execute(QStringLiteral("delete from Rows where ID > 20"));
            second->Execute(QStringLiteral("delete from Marks where ID > 20"));
            tx.Commit();
            QCOMPARE(refused.refused(), 1);
            rows = 20;
        } else {
            QByteArray live;
            {
                Transaction tx(*host);
                host->Execute(QStringLiteral("delete from Rows where ID > 20"));
                QVERIFY(journal.open(QIODevice::ReadOnly));
                live = journal.readAll();
                journal.close();
                tx.Rollback();
            }
            QVERIFY(journal.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(journal.write(live), live.size());
            journal.close();
        }
        QVERIFY(journal.open(QIODevice::ReadOnly));
        const QByteArray content = journal.readAll();
        journal.close();
        QVERIFY(!content.isEmpty() && content.front() != '\0');

        std::unique_ptr<Database> reader;
        const int number = ErrorNumberOf([&] {
            reader = host->OpenUnlockedReader();
            QVERIFY(reader);
            reader->OpenSelect(QStringLiteral("select count(*) from Rows"))->GetValue(0);
        });
        QCOMPARE(number, int(kErrSqliteBase + SQLITE_READONLY));
        reader.reset();
        QVERIFY(journal.open(QIODevice::ReadOnly));
        QCOMPARE(journal.readAll(), content);
        journal.close();
        QCOMPARE(host->OpenSelect(QStringLiteral("select count(*) from Rows"))->GetValue(0).number(), double(rows));
    }

    // A reader without locks beside a database in write-ahead log mode (as the reference books run it,
    // held exclusively, or shared through its memory file): the layer beneath the reader has no shared
    // memory to read the log through, so the reader is refused as SQLite refuses such a file, with no
    // system reason and no damage told, and the connection reads and writes on.
    void unlockedReaderOfALoggedDatabase_data() {
        QTest::addColumn<bool>("exclusive");
        QTest::newRow("held exclusively") << true;
        QTest::newRow("shared") << false;
    }
    void unlockedReaderOfALoggedDatabase() {
        QFETCH(bool, exclusive);
        m_db.reset();
        const QString path = newPath();
        MakeFixture(path).reset();
        auto db = Database::OpenDatabase(path, exclusive, false);
        db->Execute(QStringLiteral("PRAGMA journal_mode = WAL"));
        db->Execute(QStringLiteral("insert into Items (ID, Grp, Name) values (7, 3, 'd')"));
        QVERIFY(QFileInfo::exists(path + QStringLiteral("-wal")));
        try {
            const std::unique_ptr<Database> reader = db->OpenUnlockedReader();
            QVERIFY(reader);
            QFAIL("a reader without shared memory read the logged file");
        } catch (const ProgramError& e) {
            QCOMPARE(e.number(), kErrSqliteBase + SQLITE_CANTOPEN);
            QCOMPARE(int(e.shortage()), int(ProgramError::Shortage::None));
            QCOMPARE(e.systemError(), 0);
            QVERIFY2(e.description().contains(QLatin1Char('"') + QFileInfo(path).fileName() + QLatin1Char('"')),
                     qPrintable(e.description()));
        }
        QVERIFY(!db->DamageReported());
        db->Execute(QStringLiteral("insert into Items (ID, Grp, Name) values (8, 3, 'e')"));
        QCOMPARE(db->OpenTable(QStringLiteral("Items"), QStringLiteral("ID"))->RecordCount(), 8);
    }

    // A temporary file SQLite asks of either face of the layer (a sort or a temporary table that
    // spills to the disk) is opened in its temporary folder, whatever the folder's length: the default
    // layer names it in a buffer of its own limit (512 bytes). It leaves no file behind.
    void temporaryFileInALongFolder_data() {
        QTest::addColumn<bool>("reader");
        QTest::addColumn<int>("folderLength");
        // The longest: its name as long as the longest working file's path.
        const int longest = detail::LongestDatabasePath() - int(sizeof("/etilqs_") - 1) - 16;
        for (const bool reader : {false, true})
            for (const int length : {600, longest})
                QTest::addRow("%s, folder of %d", reader ? "reader" : "connection", length) << reader << length;
    }
    void temporaryFileInALongFolder() {
        QFETCH(bool, reader);
        QFETCH(int, folderLength);
        const QString folder = testsupport::DeepFolder(m_dir.filePath(QStringLiteral("temp")), folderLength);
        QVERIFY(!folder.isEmpty());
        // The folder SQLite names first (it reads TMPDIR once, when it starts up).
        sqlite3_temp_directory = sqlite3_mprintf("%s", QFile::encodeName(folder).constData());
        sqlite3_vfs* vfs = sqlite3_vfs_find(reader ? detail::WorkingReaderVfs() : detail::WorkingVfs());
        QVERIFY(vfs);
        std::vector<char> space(size_t(vfs->szOsFile));
        auto* file = reinterpret_cast<sqlite3_file*>(space.data());
        int out = 0;
        const int rc = vfs->xOpen(vfs, nullptr, file,
                                  SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE |
                                      SQLITE_OPEN_EXCLUSIVE | SQLITE_OPEN_DELETEONCLOSE,
                                  &out);
        sqlite3_free(std::exchange(sqlite3_temp_directory, nullptr));
        QCOMPARE(rc, SQLITE_OK);
        const QByteArray written(8192, 'q');
        QByteArray read(written.size(), '\0');
        QCOMPARE(file->pMethods->xWrite(file, written.constData(), int(written.size()), 4096), SQLITE_OK);
        QCOMPARE(file->pMethods->xRead(file, read.data(), int(read.size()), 4096), SQLITE_OK);
        QCOMPARE(read, written);
        QCOMPARE(file->pMethods->xClose(file), SQLITE_OK);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    // A failure that no call of the file layer caused carries no system error: SQLite's own word for
    // it (sqlite3_system_errno) is whatever errno held when it asked, an earlier call's. Here SQLite
    // itself cannot make the path whole (longer than its buffer), or its journal's path would be too
    // long for the pager, asked directly: the path too long is the cause, a refusal of the disk for
    // the working files and the others alike, never the disk's failing or the program's fault.
    void failureNoCallCausedHasNoSystemError_data() {
        QTest::addColumn<bool>("working");
        QTest::addColumn<int>("length");  // of the attached file's path; 0: past the working layer's buffer
        QTest::newRow("working, past the buffer") << true << 0;
        QTest::newRow("other, past the buffer") << false << 600;
        QTest::newRow("other, journal past the buffer") << false << 510;
    }
    void failureNoCallCausedHasNoSystemError() {
        QFETCH(bool, working);
        QFETCH(int, length);
        m_db.reset();
        RowsAndMarksFiles files(newPath(), 1, QString());
        std::unique_ptr<Database> other;
        if (!working) other = Database::CreateDatabase(newPath(), kLocaleRussian);
        Database& host = working ? *files.host : *other;
        const QString base = m_dir.filePath(QStringLiteral("far"));
        const QString far = length == 0 ? base + QLatin1Char('/') + QString(4200, QLatin1Char('f')) + QStringLiteral("/x.mdb")
                                        : base + QLatin1Char('/') + QString(length - int(base.size()) - 1, QLatin1Char('f'));
        try {
            errno = EIO;  // as an earlier call may leave it
            host.Execute(QStringLiteral("ATTACH DATABASE ?1 AS far"), {far});
            QFAIL("a path past SQLite's buffer was attached");
        } catch (const ProgramError& e) {
            QCOMPARE(e.systemError(), 0);
            QCOMPARE(int(e.shortage()), int(ProgramError::Shortage::Failure));
            QCOMPARE(e.cause(), ENAMETOOLONG);
        }
        QCOMPARE(files.host->OpenSelect(QStringLiteral("select count(*) from Rows"))->GetValue(0).number(), 1.0);
    }

    // A journal a write left behind (a run that ended in the middle of it): a look at it that the
    // system refuses is refused, never taken for no journal, which would read the file as the write
    // left it; once the look is answered, the journal is played back and the file holds what it held.
    void refusedLookAtAJournalLeftBehind_data() {
        QTest::addColumn<bool>("working");
        QTest::newRow("working file") << true;
        QTest::newRow("other file") << false;
    }
    void refusedLookAtAJournalLeftBehind() {
        QFETCH(bool, working);
        m_db.reset();
        const OpenMode mode = working ? OpenMode::Scratch : OpenMode::Normal;
        const QString path = newPath(), left = newPath();
        {
            auto db = Database::CreateDatabase(path, kLocaleRussian, mode);
            db->Execute(QStringLiteral("create table T (ID integer primary key, V text)"));
            db->Execute(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000) "
                                       "insert into T select i, 'before' || i from n"));
            // A write larger than the cache: pages reach the file before the commit.
            db->Execute(QStringLiteral("PRAGMA cache_size = 10"));
            dbe::Transaction tx(*db);
            db->Execute(QStringLiteral("update T set V = 'after' || ID || printf('%.200c', 'x')"));
            QVERIFY(QFileInfo(path + QStringLiteral("-journal")).size() > 0);
            // What the run that ended left: the file as the write left it, and its journal.
            QVERIFY(QFile::copy(path, left) && QFile::copy(path + QStringLiteral("-journal"), left + QStringLiteral("-journal")));
        }
        const QString count = QStringLiteral("select count(*) from T where V = 'before' || ID");
        try {
            const testsupport::RefusedCalls refused(left + QStringLiteral("-journal"), testsupport::RefusedCalls::Look,
                                                    0, 1 << 20, EIO);
            auto db = Database::OpenDatabase(left, true, false, mode);
            const double kept = db->OpenSelect(count)->GetValue(0).number();
            QFAIL(qPrintable(QStringLiteral("read without its journal: %1 of 2000 records as they were").arg(kept)));
        } catch (const ProgramError& e) {
            QCOMPARE(int(e.shortage()), int(ProgramError::Shortage::Failure));
            QCOMPARE(e.systemError(), EIO);
            QCOMPARE(e.failedFile(), left + QStringLiteral("-journal"));
        }
        auto db = Database::OpenDatabase(left, true, false, mode);
        QCOMPARE(db->OpenSelect(count)->GetValue(0).number(), 2000.0);
    }

    // Text comparison of the Russian locale: letter case does not count, Ё follows Е.
    void russianTextOrder() {
        int id = 100;
        for (const char* name : {"Жуков", "ёлкин", "Ежов", "абв"})
            m_db->Execute(QStringLiteral("insert into Items (ID, Grp, Name, Note) values (?1, 9, ?2, '')"),
                          {++id, QString::fromUtf8(name)});
        auto rs = m_db->OpenTable(QStringLiteral("Items"), QStringLiteral("ByGrp"));
        rs->Seek(QStringLiteral("="), {9});
        QStringList names;
        for (; !rs->Eof(); rs->MoveNext()) names << rs->GetText(QStringLiteral("Name"));
        QCOMPARE(names, (QStringList{"абв", "Ежов", "ёлкин", "Жуков"}));
        rs->Seek(QStringLiteral("="), {9, QStringLiteral("ЕЖОВ")});
        QVERIFY(!rs->NoMatch());
        QCOMPARE(rs->GetText(QStringLiteral("Name")), QStringLiteral("Ежов"));
    }

    void openingRules() {
        const QString path = m_db->Name();
        QCOMPARE(ErrorNumberOf([&] { Database::CreateDatabase(path, kLocaleRussian); }), int(kErrDatabaseExists));
        // Another exclusive user of the file is refused while this one holds it.
        QCOMPARE(ErrorNumberOf([&] { Database::OpenDatabase(path, true, false); }), kErrSqliteBase + SQLITE_BUSY);
        auto rs = m_db->OpenTable(QStringLiteral("Items"), QStringLiteral("ID"));
        m_db->Close();
        QCOMPARE(ErrorNumberOf([&] { rs->MoveNext(); }), int(kErrObjectClosed));
        m_db.reset();

        auto ro = Database::OpenDatabase(path, true, true);
        QCOMPARE(ro->OpenTable(QStringLiteral("Items"), QStringLiteral("ID"))->RecordCount(), 6);
        QCOMPARE(ErrorNumberOf([&] { ro->Execute(QStringLiteral("delete from Items")); }), kErrSqliteBase + SQLITE_READONLY);
        ro.reset();

        QFile junk(newPath());
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
        junk.close();
        QCOMPARE(ErrorNumberOf([&] { Database::OpenDatabase(junk.fileName(), true, false); }), kErrSqliteBase + SQLITE_NOTADB);
        QCOMPARE(ErrorNumberOf([&] { Database::OpenDatabase(m_dir.filePath(QStringLiteral("missing.mdb")), true, false); }),
                 kErrSqliteBase + SQLITE_CANTOPEN);
    }

    // A file the system will not make (its disk has no file entry left) is refused with ENOSPC; SQLite's
    // layer then tries it for reading alone, which fails for another reason (the file is not there).
    // Every connection, working or not, tells the refusal: a full disk in the file's folder.
    void creationRefusedKeepsItsReason_data() {
        QTest::addColumn<bool>("working");
        QTest::newRow("working database") << true;
        QTest::newRow("other database") << false;
    }
    void creationRefusedKeepsItsReason() {
        QFETCH(bool, working);
        m_db.reset();
        const QString folder = m_dir.filePath(working ? QStringLiteral("no-entries-working") : QStringLiteral("no-entries"));
        testsupport::TempFolderDisk disk(folder, 1 << 20, 16);
        if (!disk.IsMounted()) QSKIP("No tmpfs can be mounted here.");
        const QString path = folder + QStringLiteral("/a.mdb");
        {
            auto db = Database::CreateDatabase(path, kLocaleRussian, working ? OpenMode::Scratch : OpenMode::Normal);
            disk.TakeEveryEntry();
            try {
                db->AttachNewDatabase(folder + QStringLiteral("/b.mdb"), QStringLiteral("second"), kLocaleRussian,
                                      working ? OpenMode::Scratch : OpenMode::Normal);
                QFAIL("the file was made");
            } catch (const ProgramError& e) {
                QCOMPARE(int(e.shortage()), int(ProgramError::Shortage::Room));
                QCOMPARE(e.systemError(), ENOSPC);
                QCOMPARE(e.shortageFolder(), folder);
            }
        }
    }

    // An opening the system refused for want of open files or memory is the system's shortage, told
    // as such for the working files and the other databases alike (close other programs), never as
    // the disk's failure nor as a fault of the program.
    void openingWithoutTheSystemsResources_data() {
        QTest::addColumn<bool>("working");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("words");
        QTest::newRow("working file, no open file left") << true << EMFILE << "в системе слишком много открытых файлов.";
        QTest::newRow("working file, no memory left") << true << ENOMEM << "системе не хватает памяти.";
        QTest::newRow("other file, no open file left") << false << EMFILE << "в системе слишком много открытых файлов.";
        QTest::newRow("other file, no memory left") << false << ENOMEM << "системе не хватает памяти.";
    }
    void openingWithoutTheSystemsResources() {
        QFETCH(bool, working);
        QFETCH(int, error);
        QFETCH(QString, words);
        m_db.reset();
        const QString path = newPath();
        const OpenMode mode = working ? OpenMode::Scratch : OpenMode::Normal;
        Database::CreateDatabase(path, kLocaleRussian, mode).reset();
        try {
            const testsupport::RefusedCalls refused(path, testsupport::RefusedCalls::Open, 0, 1, error);
            auto db = Database::OpenDatabase(path, true, false, mode);
            QFAIL("the file opened");
        } catch (const ProgramError& e) {
            QCOMPARE(int(e.shortage()), int(ProgramError::Shortage::Resources));
            QCOMPARE(e.systemError(), error);
            QCOMPARE(e.shortageFolder(), QFileInfo(path).absolutePath());
            dbe::RefusedDatabase other;
            other.notDone = QStringLiteral("Не удалось открыть базу данных");
            other.place = QStringLiteral("Папка базы данных");
            other.retry = QStringLiteral("повторите действие");
            const QString told = working ? mErrorHandling::ShortageText(e, QStringLiteral("Открыть"))
                                         : dbe::RefusalText(e, other);
            QVERIFY2(told.contains(QStringLiteral(": ") + words) &&
                         told.endsWith(QStringLiteral("Закройте другие программы и повторите действие.")),
                     qPrintable(told));
        }
        auto db = Database::OpenDatabase(path, true, false, mode);
        QVERIFY(db);
    }

    // A database that fails for want of room or rights marks the failure with its folder and the
    // operation that ran, a working one (Scratch) as any other; other failures are not marked.
    void shortageMarked_data() {
        QTest::addColumn<bool>("working");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("shortage");
        const int room = int(ProgramError::Shortage::Room), rights = int(ProgramError::Shortage::Rights),
                  none = int(ProgramError::Shortage::None);
        QTest::newRow("working data, the file may not grow") << true << "room" << room;
        QTest::newRow("working data, writes refused") << true << "rights" << rights;
        QTest::newRow("working data, a repeated key") << true << "key" << none;
        QTest::newRow("other database, the file may not grow") << false << "room" << room;
        QTest::newRow("other database, writes refused") << false << "rights" << rights;
        QTest::newRow("other database, a repeated key") << false << "key" << none;
    }
    void shortageMarked() {
        QFETCH(bool, working);
        QFETCH(QString, failure);
        QFETCH(int, shortage);
        m_db.reset();
        const QString path = newPath();
        auto db = Database::CreateDatabase(path, kLocaleRussian, working ? OpenMode::Scratch : OpenMode::Normal);
        TableDef td(QStringLiteral("Items"));
        td.AppendField(FieldDef::Long(QStringLiteral("ID")));
        td.AppendField(FieldDef::Memo(QStringLiteral("Note")));
        td.AppendIndex({QStringLiteral("ID"), {QStringLiteral("ID")}, true, true});
        db->AppendTableDef(td);
        db->Execute(QStringLiteral("insert into Items (ID, Note) values (1, '')"));
        if (failure == QLatin1String("room")) db->Execute(QStringLiteral("PRAGMA max_page_count = 1"));
        if (failure == QLatin1String("rights")) db->Execute(QStringLiteral("PRAGMA query_only = 1"));
        const mErrorHandling::OperationScope operation(QStringLiteral("Объединить одинаковые предметы сделок"));
        try {
            if (failure == QLatin1String("key"))
                db->Execute(QStringLiteral("insert into Items (ID, Note) values (1, '')"));
            else
                db->Execute(QStringLiteral("insert into Items (ID, Note) values (2, ?1)"), {QString(100000, QLatin1Char('x'))});
            QFAIL("the write went through");
        } catch (const ProgramError& e) {
            QCOMPARE(int(e.shortage()), shortage);
            if (shortage == int(ProgramError::Shortage::None)) return;
            QCOMPARE(e.shortageFolder(), QFileInfo(path).absolutePath());
            QCOMPARE(e.operation(), QStringLiteral("Объединить одинаковые предметы сделок"));
        }
    }
};

VELMORA_TEST_MAIN(TestDbEngine)
#include "tst_db_engine.moc"
