// The reference-book recordset: rowid order, counting and moving without walking, adds, edits and
// deletes as the lists make them, refused widths, and two recordsets of one table in step.
#include "heap_test_support.h"

#include "refbooks/heap_recordset.h"
#include "shared/program_error.h"

#include <QTemporaryDir>

using namespace heaptest;

namespace {

// Adds records whose first field (CondCode's table: SrcOksm) holds the texts.
void Add(HeapRecordset& rs, const QStringList& firsts) {
    for (const QString& t : firsts) {
        rs.AddNew();
        rs.SetValue(0, t);
        rs.Update();
    }
}

QStringList Firsts(HeapRecordset& rs) {
    QStringList l;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) l << rs.GetText(0);
    return l;
}

int ErrorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const ProgramError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace

class TestHeapRecordset : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    HeapRecordset& rs() { return *mxDictsHeap::DH070100RS(); }

private slots:
    void init() {
        static int n = 0;
        QVERIFY(OpenIn(dir.filePath(QStringLiteral("db%1").arg(++n))));
        QVERIFY(mxDictsHeap::DH070100RS());
    }
    void cleanupTestCase() { mxDictsHeap::Release(); }

    void emptyTable() {
        QVERIFY(rs().Eof() && rs().Bof());
        rs().MoveFirst();
        QVERIFY(rs().Eof() && rs().Bof());
        QCOMPARE(rs().RecordCount(), 0);
        QCOMPARE(rs().Rowid(), 0);
        QCOMPARE(ErrorOf([&] { rs().MoveNext(); }), int(dbe::kErrNoCurrentRecord));
        QCOMPARE(ErrorOf([&] { rs().GetText(0); }), int(dbe::kErrNoCurrentRecord));
        QCOMPARE(ErrorOf([&] { rs().Edit(); }), int(dbe::kErrNoCurrentRecord));
    }

    void fieldsInTheirOrder() {
        QCOMPARE(rs().FieldCount(), 10);
        QCOMPARE(rs().FieldName(0), QStringLiteral("SrcOksm"));
        QCOMPARE(rs().FieldName(9), QStringLiteral("CondCode"));
        QCOMPARE(rs().FieldIndex(QStringLiteral("loadcity")), 3);
        QCOMPARE(rs().FieldSize(3), 50);
        QCOMPARE(mxDictsHeap::DHObjsRS()->FieldSize(0), 0);  // Name is a memo
        QCOMPARE(rs().FieldIndex(QStringLiteral("Nope")), -1);
        QCOMPARE(ErrorOf([&] { rs().GetText(QStringLiteral("Nope")); }), int(dbe::kErrItemNotFound));
    }

    // Added records keep their order and identity; the current record stays where it was.
    void addKeepsOrderAndCurrent() {
        Add(rs(), {QStringLiteral("643")});
        rs().MoveFirst();
        const int64_t first = rs().Rowid();
        Add(rs(), {QStringLiteral("112"), QStringLiteral("398")});
        QCOMPARE(rs().Rowid(), first);
        QVERIFY(rs().LastModified() > first);
        QCOMPARE(rs().RecordCount(), 3);
        QCOMPARE(Firsts(rs()), QStringList({"643", "112", "398"}));
        // Unset fields are empty, not null.
        rs().MoveLast();
        QCOMPARE(rs().GetText(QStringLiteral("CondCode")), QString());
        QCOMPARE(rs().GetRecord().size(), 10);
    }

    void move_data() {
        QTest::addColumn<int>("from");   // 0-based place, -1 before the first
        QTest::addColumn<int>("by");
        QTest::addColumn<QString>("lands");  // the record's text, "EOF" or "BOF"
        QTest::newRow("first +2") << 0 << 2 << "c";
        QTest::newRow("before first +1") << -1 << 1 << "a";
        QTest::newRow("before first +5") << -1 << 5 << "e";
        QTest::newRow("last -4") << 4 << -4 << "a";
        QTest::newRow("past the end") << 3 << 2 << "EOF";
        QTest::newRow("before the start") << 1 << -2 << "BOF";
        QTest::newRow("0 stays") << 2 << 0 << "c";
    }
    void move() {
        QFETCH(int, from);
        QFETCH(int, by);
        QFETCH(QString, lands);
        Add(rs(), {"a", "b", "c", "d", "e"});
        rs().MoveFirst();
        if (from < 0) rs().MovePrevious();
        else if (from > 0) rs().Move(from);
        rs().Move(by);
        const QString at = rs().Eof() ? QStringLiteral("EOF") : rs().Bof() ? QStringLiteral("BOF") : rs().GetText(0);
        QCOMPARE(at, lands);
        if (!rs().Eof() && !rs().Bof()) QCOMPARE(rs().AbsolutePosition(), int(lands.at(0).unicode() - 'a'));
    }

    // After Delete, MoveNext reaches the follower; the other recordset of the table counts alike.
    void deleteAndTwoRecordsets() {
        Add(rs(), {"a", "b", "c"});
        auto other = mxDictsHeap::HDB().OpenRs(QStringLiteral("DH070100"));
        QCOMPARE(other->RecordCount(), 3);
        rs().MoveFirst();
        rs().MoveNext();
        const int64_t b = rs().Rowid();
        rs().Delete();
        QCOMPARE(ErrorOf([&] { rs().GetText(0); }), int(dbe::kErrNoCurrentRecord));
        rs().MoveNext();
        QCOMPARE(rs().GetText(0), QStringLiteral("c"));
        QCOMPARE(other->RecordCount(), 2);
        QVERIFY(!other->MoveToRowid(b));
        Add(*other, {"d"});
        QCOMPARE(rs().RecordCount(), 3);
        QCOMPARE(Firsts(rs()), QStringList({"a", "c", "d"}));
        QVERIFY(rs().MoveToRowid(other->LastModified()));
        QCOMPARE(rs().GetText(0), QStringLiteral("d"));
    }

    // Edit writes only the fields set; a value too long for its field is refused at once and the
    // record keeps what it had.
    void editAndRefusedWidth() {
        HeapRecordset& lp = *mxDictsHeap::DHPartsLpRS();
        lp.AddNew();
        lp.SetValue(QStringLiteral("LpInn"), QStringLiteral("7701234567"));
        lp.SetValue(QStringLiteral("LpName"), QString(5000, QLatin1Char('N')));
        lp.Update();
        QVERIFY(lp.MoveToRowid(lp.LastModified()));
        auto other = mxDictsHeap::HDB().OpenRs(QStringLiteral("DHPartsLp"));
        lp.Edit();
        lp.SetValue(QStringLiteral("LpKpp"), QStringLiteral("770101001"));
        QCOMPARE(ErrorOf([&] { lp.SetValue(QStringLiteral("LpInn"), QStringLiteral("77012345678")); }),
                 int(dbe::kErrFieldTooSmall));
        lp.Update();
        QVERIFY(other->MoveToRowid(lp.LastModified()));
        QCOMPARE(other->GetText(QStringLiteral("LpInn")), QStringLiteral("7701234567"));
        QCOMPARE(other->GetText(QStringLiteral("LpKpp")), QStringLiteral("770101001"));
        QCOMPARE(other->GetText(QStringLiteral("LpName")).size(), 5000);
        // CancelUpdate drops what was set.
        lp.Edit();
        lp.SetValue(QStringLiteral("LpKpp"), QStringLiteral("000000000"));
        QCOMPARE(lp.GetText(QStringLiteral("LpKpp")), QStringLiteral("000000000"));
        lp.CancelUpdate();
        QCOMPARE(lp.GetText(QStringLiteral("LpKpp")), QStringLiteral("770101001"));
        QCOMPARE(ErrorOf([&] { lp.Update(); }), int(dbe::kErrNotEditing));
    }

    // The issuing authority lands in NpPassportDate (by position) and may be long.
    void personAuthorityFits() {
        HeapRecordset& np = *mxDictsHeap::DHPartsNpRS();
        QCOMPARE(np.FieldCount(), 25);
        QCOMPARE(np.FieldName(11), QStringLiteral("NpPassportDate"));
        QCOMPARE(np.FieldSize(11), 255);
        QCOMPARE(np.FieldSize(12), 255);
        const QString authority = QStringLiteral("Отделом УФМС России по г. Москве по району Южное Тушино");
        np.AddNew();
        np.SetValue(11, authority);
        np.SetValue(12, QStringLiteral("01.02.2010"));
        np.Update();
        QVERIFY(np.MoveToRowid(np.LastModified()));
        QCOMPARE(np.GetText(QStringLiteral("NpPassportDate")), authority);
    }

    // Writes that did not come through a recordset are seen too: a statement, a rollback.
    void writesFromElsewhere() {
        Add(rs(), {"a", "b", "c"});
        Add(*mxDictsHeap::DHObjsRS(), {"x"});  // another table's write keeps this one's list
        mxDictsHeap::HDB().Database()->Execute(QStringLiteral("DELETE FROM DH070100 WHERE SrcOksm = 'b'"));
        QCOMPARE(rs().RecordCount(), 2);
        QCOMPARE(Firsts(rs()), QStringList({"a", "c"}));
    }

    // A rolled-back transaction takes its records away from the count too.
    void rollbackKeepsTheCountTrue() {
        Add(rs(), {"a"});
        dbe::Database& db = *mxDictsHeap::HDB().Database();
        {
            dbe::Transaction tx(db);
            Add(rs(), {"b", "c"});
            QCOMPARE(rs().RecordCount(), 3);
        }
        QCOMPARE(rs().RecordCount(), 1);
        QCOMPARE(Firsts(rs()), QStringList({"a"}));
    }

    void closedDatabaseFailsPlainly() {
        auto held = mxDictsHeap::HDB().OpenRs(QStringLiteral("DHObjs"));
        mxDictsHeap::Release();
        QCOMPARE(ErrorOf([&] { held->MoveFirst(); }), int(dbe::kErrObjectClosed));
        QCOMPARE(ErrorOf([&] { held->ReadAll([](int64_t, const std::string_view*) {}); }), int(dbe::kErrObjectClosed));
    }

    // The whole table in one pass gives what the walk gives: the records in order with their rowids,
    // after deletions and adds through another recordset and a write from elsewhere; the current record
    // stays.
    void readAllAsTheWalk() {
        Add(rs(), {"a", "b", "c", "d"});
        auto other = mxDictsHeap::HDB().OpenRs(QStringLiteral("DH070100"));
        other->MoveFirst();
        other->MoveNext();
        other->Delete();
        Add(*other, {"e"});
        mxDictsHeap::HDB().Database()->Execute(QStringLiteral("UPDATE DH070100 SET DealCity = 'Тверь'"));
        rs().MoveFirst();
        rs().MoveNext();
        const int64_t current = rs().Rowid();
        QList<int64_t> walkedIds;
        QList<QStringList> walked;
        for (rs().MoveFirst(); !rs().Eof(); rs().MoveNext()) {
            walkedIds << rs().Rowid();
            walked << rs().GetRecord();
        }
        QVERIFY(rs().MoveToRowid(current));
        QList<int64_t> ids;
        QList<QStringList> records;
        const int fields = rs().FieldCount();
        rs().ReadAll([&](int64_t aRowid, const std::string_view* aTexts) {
            ids << aRowid;
            QStringList values;
            for (int i = 0; i < fields; ++i) values << QString::fromUtf8(aTexts[i].data(), qsizetype(aTexts[i].size()));
            records << values;
        });
        QCOMPARE(ids, walkedIds);
        QCOMPARE(records, walked);
        QCOMPARE(records.size(), 4);
        QCOMPARE(records.value(3).value(0), QStringLiteral("e"));
        QCOMPARE(records.value(0).value(7), QStringLiteral("Тверь"));
        QCOMPARE(rs().Rowid(), current);
        QCOMPARE(rs().GetText(0), QStringLiteral("c"));
    }
};

VELMORA_TEST_MAIN(TestHeapRecordset)
#include "tst_heap_recordset.moc"
