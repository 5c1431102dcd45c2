// The lists' in-memory items and their record operations on a real reference-book table: the filter
// over the searched fields only, items that keep their record through deletions before them, records
// changed behind the list's back that are never overwritten or deleted, adds that store first, and
// items that hold every text as the table gives it back, whatever it holds.
#include "heap_test_support.h"

#include "refbooks/heap_recordset.h"
#include "refbooks/refbook_items.h"
#include "refbooks/refbook_record_ops.h"
#include "shared/program_error.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <utility>

using namespace heaptest;

namespace {

// A DH070100 record whose texts all name it: "r<n>" in every field of width 3 or more.
QStringList Record(int n) {
    const QString t = QStringLiteral("r%1").arg(n);
    return {t, t, QString::number(n % 100), t, t, t, QString::number(n % 100), t, t, t};
}

void Store(HeapRecordset& rs, const QStringList& values) {
    rs.AddNew();
    for (int i = 0; i < values.size(); ++i) rs.SetValue(i, values[i]);
    rs.Update();
}

QList<QStringList> Table(HeapRecordset& rs) {
    QList<QStringList> records;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) records << rs.GetRecord();
    return records;
}

// Each live item's rowid and texts, in item order.
QList<std::pair<int64_t, QStringList>> LiveItems(const RefBookItems& items) {
    QList<std::pair<int64_t, QStringList>> live;
    for (int i = 0; i < items.Count(); ++i)
        if (!items.IsDeleted(i)) live.append({items.Rowid(i), items.Texts(i)});
    return live;
}

// The table's records with their rowids, as a walk of the recordset reads them.
QList<std::pair<int64_t, QStringList>> Walk(HeapRecordset& rs) {
    QList<std::pair<int64_t, QStringList>> records;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) records.append({rs.Rowid(), rs.GetRecord()});
    return records;
}

QList<int64_t> ShownRowids(const RefBookItems& items) {
    QList<int64_t> ids;
    for (int r = 0; r < items.ShownCount(); ++r) ids << items.Rowid(items.ShownItem(r));
    return ids;
}

QStringList Shown(const RefBookItems& items) {
    QStringList l;
    for (int r = 0; r < items.ShownCount(); ++r) l << items.Text(items.ShownItem(r), 0);
    return l;
}

}  // namespace

class TestRefBookItems : public QObject {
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

    // The filter looks at LoadCity, LoadPoint, DealReg and DealCity only, letter case aside.
    void filterFields_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("none") << "" << QStringList{"a", "b", "c", "d"};
        QTest::newRow("city, lower case") << "моск" << QStringList{"a"};
        QTest::newRow("deal city") << "ТВЕРЬ" << QStringList{"b"};
        QTest::newRow("region by DealReg, not LoadReg") << "77" << QStringList{"c"};
        QTest::newRow("settlement by LoadPoint, not DealPoint") << "ёлкино" << QStringList{"d"};
        QTest::newRow("country codes never") << "643" << QStringList{};
        QTest::newRow("delivery terms never") << "EXW" << QStringList{};
        QTest::newRow("a blank counts") << "а т" << QStringList{};
    }
    void filterFields() {
        QFETCH(QString, filter);
        QFETCH(QStringList, shown);
        Store(rs(), {"a", "643", "50", "Москва", "", "643", "", "", "", "EXW"});
        Store(rs(), {"b", "", "", "", "", "", "", "Тверь", "Ёлкино", ""});
        Store(rs(), {"c", "", "", "", "", "", "77", "", "", ""});
        Store(rs(), {"d", "", "77", "", "Ёлкино", "", "", "", "", ""});
        RefBookItems items({3, 4, 6, 7});
        items.Load(rs());
        QCOMPARE(items.Count(), 4);
        items.SetFilter(filter);
        QCOMPARE(Shown(items), shown);
    }

    // Letter case aside in every script: typed in either case, a name finds its record and no other.
    void filterLetterCase_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QString common;
        for (char16_t c = 0x20; c < 0x7F; ++c) common += QChar(c);
        for (char16_t c = 0x400; c <= 0x45F; ++c) common += QChar(c);
        common += QStringLiteral("\u00A0«»‐‑‒–—―‘’‚‛“”„‟…№");
        QTest::newRow("Latin and Cyrillic as stored") << common << common;
        QTest::newRow("Latin and Cyrillic in lower case") << common << common.toLower();
        QTest::newRow("Latin and Cyrillic in capitals") << common << common.toUpper();
        QTest::newRow("sharp s") << "Hauptstraße 5" << "STRASSE";
        QTest::newRow("accents") << "Café «Ёлка»" << "CAFÉ «ЁЛКА»";
        QTest::newRow("Greek") << "Σοφία" << "σοφία";
        QTest::newRow("emoji") << "ООО \U0001F600 Ромашка" << "\U0001F600 ром";
    }
    void filterLetterCase() {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        HeapRecordset& objs = *mxDictsHeap::DHObjsRS();
        Store(objs, {"other", "1", "", "", "", ""});
        Store(objs, {stored, "1", "", "", "", ""});
        RefBookItems items({0});
        items.Load(objs);
        items.SetFilter(typed);
        QCOMPARE(Shown(items), QStringList{stored});
    }

    // Typing narrows over the rows shown; an item added, changed or deleted meanwhile still counts.
    void typingNarrows() {
        Store(rs(), {"a", "", "", "Москва", "", "", "", "", "", ""});
        Store(rs(), {"b", "", "", "Мостки", "", "", "", "", "", ""});
        Store(rs(), {"c", "", "", "Омск", "", "", "", "", "", ""});
        RefBookItems items({3, 4, 6, 7});
        items.Load(rs());
        RefBookRecordOps ops(rs(), items);
        items.SetFilter(QStringLiteral("м"));
        QCOMPARE(Shown(items), QStringList({"a", "b", "c"}));
        items.SetFilter(QStringLiteral("мо"));
        QCOMPARE(Shown(items), QStringList({"a", "b"}));
        ops.Add({"d", "", "", "Мосальск", "", "", "", "", "", ""});
        QCOMPARE(ops.Edit(1, {"b", "", "", "Тверь", "", "", "", "", "", ""}), RefBookRecordOps::Outcome::Done);
        items.SetFilter(QStringLiteral("мос"));
        QCOMPARE(Shown(items), QStringList({"a", "d"}));
        QCOMPARE(ops.Delete(0), RefBookRecordOps::Outcome::Done);
        items.SetFilter(QStringLiteral("моск"));
        QCOMPARE(Shown(items), QStringList());
        items.SetFilter(QStringLiteral("мос"));
        QCOMPARE(Shown(items), QStringList({"d"}));
    }

    // Whatever a name holds, an item gives back what the table holds (the texts read one by one), and
    // the filter shows the records whose name holds the typed text in upper case: also after an edit, a
    // duplicate and a deletion.
    void keptAsTheTable_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");  // stored as they are instead of the text
        QTest::addColumn<int>("copies");
        QTest::newRow("empty") << "" << QByteArray() << 1;
        QTest::newRow("capitals, digits and signs only") << "ООО «РОМАШКА» № 5 — 7701234567" << QByteArray() << 1;
        QTest::newRow("both cases, ё and ѐ..џ") << "Hello, Мир: ёЁ ѐЀ џЏ іІ" << QByteArray() << 1;
        QTest::newRow("sharp s, longer in capitals") << "Hauptstraße 5" << QByteArray() << 1;
        QTest::newRow("Greek") << "Σοφία" << QByteArray() << 1;
        QTest::newRow("beyond the basic plane, a letter with case among them")
            << "ООО 😀 Ромашка 𐐨𐐀" << QByteArray() << 1;
        QTest::newRow("long, its one lower-case letter last") << QString(5000, QChar(0x0416)) + "ж" << QByteArray() << 1;
        QTest::newRow("longer than a part of a block") << QStringLiteral("Ёлка ").repeated(150000) << QByteArray() << 1;
        QTest::newRow("records over several blocks") << QStringLiteral("Ы").repeated(30000) + "ы" << QByteArray() << 40;
        QTest::newRow("bytes that are no UTF-8") << "" << QByteArray("ab\xD0 \xFF\xD1\xD0\xB0\xED\xA0\x80") << 1;
    }
    void keptAsTheTable() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(int, copies);
        HeapRecordset& objs = *mxDictsHeap::DHObjsRS();
        Store(objs, {"Другой предмет", "1", "", "", "", ""});
        for (int i = 0; i < copies; ++i) {
            if (bytes.isEmpty())
                Store(objs, {text, "2", "", "", "", ""});
            else
                mxDictsHeap::HDB().Database()->Execute(
                    QStringLiteral("INSERT INTO DHObjs (Name, ObjType) VALUES (CAST(X'%1' AS TEXT), '2')")
                        .arg(QString::fromLatin1(bytes.toHex())));
        }
        RefBookItems items({0});
        items.Load(objs);
        RefBookRecordOps ops(objs, items);
        const QString stored = Walk(objs).value(1).second.value(0);
        const auto check = [&](const QString& aStage) {
            const QList<std::pair<int64_t, QStringList>> table = Walk(objs);
            QVERIFY2(LiveItems(items) == table, qPrintable(aStage));
            for (int i = 0; i < items.Count(); ++i) {  // a cell as the grid asks for it; none beyond the fields
                const QStringList texts = items.Texts(i);
                for (int f = 0; f <= objs.FieldCount(); ++f) QCOMPARE(items.Text(i, f), texts.value(f));
            }
            // Typed text may end in half of a pair of surrogates (Backspace takes both, a key may bring one).
            const qsizetype pair = std::max<qsizetype>(1, stored.indexOf(QRegularExpression(QStringLiteral("[\\x{10000}-\\x{10FFFF}]"))));
            for (const QString& typed : {stored.toLower(), stored.toUpper(), stored.mid(stored.size() / 3, 7),
                                         stored.mid(pair - 1, 2), QStringLiteral("ъ"), QStringLiteral("другой")}) {
                if (typed.isEmpty()) continue;
                QList<int64_t> expected;
                for (const auto& [rowid, record] : table)
                    if (record.value(0).toUpper().contains(typed.toUpper())) expected << rowid;
                items.SetFilter(typed);
                QVERIFY2(ShownRowids(items) == expected, qPrintable(aStage + ": " + typed.left(20)));
            }
            items.SetFilter(QString());
        };
        check(QStringLiteral("loaded"));
        QStringList edited = Walk(objs).value(1).second;
        edited[0] = stored + QStringLiteral("ъ");
        QCOMPARE(ops.Edit(1, edited), RefBookRecordOps::Outcome::Done);
        const int copy = ops.Duplicate(1);
        QCOMPARE(ops.Edit(copy, edited), RefBookRecordOps::Outcome::Done);  // the copy's item is its record
        check(QStringLiteral("edited and duplicated"));
        QCOMPARE(ops.Delete(1), RefBookRecordOps::Outcome::Done);
        QVERIFY(items.IsDeleted(1) && !items.IsDeleted(copy));
        items.Refresh();
        check(QStringLiteral("deleted"));
    }

    // Items 2 and 5 of 8 deleted: editing and deleting item 7 reach the table's 5th record.
    void itemsKeepTheirRecords() {
        for (int n = 1; n <= 8; ++n) Store(rs(), Record(n));
        RefBookItems items({3, 4, 6, 7});
        items.Load(rs());
        RefBookRecordOps ops(rs(), items);
        QCOMPARE(ops.Delete(1), RefBookRecordOps::Outcome::Done);
        QCOMPARE(ops.Delete(4), RefBookRecordOps::Outcome::Done);
        items.Refresh();
        QCOMPARE(Shown(items), QStringList({"r1", "r3", "r4", "r6", "r7", "r8"}));

        QStringList edited = Record(7);
        edited[3] = QStringLiteral("Казань");
        QCOMPARE(ops.Edit(6, edited), RefBookRecordOps::Outcome::Done);
        QList<QStringList> table = Table(rs());
        QCOMPARE(table.size(), 6);
        QCOMPARE(table[4], edited);
        QCOMPARE(items.Texts(6), edited);

        QCOMPARE(ops.Delete(6), RefBookRecordOps::Outcome::Done);
        table = Table(rs());
        QCOMPARE(table.size(), 5);
        QCOMPARE(table[4], Record(8));
        QVERIFY(items.IsDeleted(6));
    }

    // One of two equal records (a duplicate) is deleted; the other stays.
    void duplicateThenDelete() {
        Store(rs(), Record(1));
        RefBookItems items({3, 4, 6, 7});
        items.Load(rs());
        RefBookRecordOps ops(rs(), items);
        const int copy = ops.Duplicate(0);
        QCOMPARE(copy, 1);
        QCOMPARE(Table(rs()), QList<QStringList>({Record(1), Record(1)}));
        QCOMPARE(ops.Delete(0), RefBookRecordOps::Outcome::Done);
        QCOMPARE(Table(rs()), QList<QStringList>({Record(1)}));
        QCOMPARE(ops.Delete(0), RefBookRecordOps::Outcome::Mismatch);  // already gone
        QCOMPARE(ops.Delete(1), RefBookRecordOps::Outcome::Done);
        QCOMPARE(rs().RecordCount(), 0);
    }

    // A record changed or deleted behind the list's back is neither overwritten nor deleted.
    void changedRecordRefused() {
        Store(rs(), Record(1));
        Store(rs(), Record(2));
        RefBookItems items({3, 4, 6, 7});
        items.Load(rs());
        RefBookRecordOps ops(rs(), items);
        QVERIFY(rs().MoveToRowid(items.Rowid(0)));
        rs().Edit();
        rs().SetValue(9, QStringLiteral("FOB"));
        rs().Update();
        QVERIFY(rs().MoveToRowid(items.Rowid(1)));
        rs().Delete();

        QCOMPARE(ops.Edit(0, Record(5)), RefBookRecordOps::Outcome::Mismatch);
        QCOMPARE(ops.Delete(0), RefBookRecordOps::Outcome::Mismatch);
        QCOMPARE(ops.Edit(1, Record(5)), RefBookRecordOps::Outcome::Mismatch);
        QCOMPARE(Table(rs()).size(), 1);
        QCOMPARE(Table(rs())[0].value(9), QStringLiteral("FOB"));
        QCOMPARE(items.Texts(0), Record(1));
        QVERIFY(!items.IsDeleted(0));
    }

    // A value the table refuses (wider than its field) stores nothing and adds no item; the next
    // add works.
    void refusedAddLeavesNoItem() {
        RefBookItems items({3, 4, 6, 7});
        items.Load(rs());
        RefBookRecordOps ops(rs(), items);
        QStringList tooWide = Record(1);
        tooWide[0] = QStringLiteral("6430");
        bool raised = false;
        try {
            ops.Add(tooWide);
        } catch (const ProgramError& e) {
            raised = true;
            QVERIFY2(e.description().contains(QStringLiteral("AddData")), qPrintable(e.description()));
        }
        QVERIFY(raised);
        QCOMPARE(items.Count(), 0);
        QCOMPARE(rs().RecordCount(), 0);
        QCOMPARE(ops.Add(Record(2)), 0);
        QCOMPARE(Table(rs()), QList<QStringList>({Record(2)}));
        QCOMPARE(items.Rowid(0), rs().LastModified());
    }

    // Added and edited items are searched by their new texts once the rows are recomputed.
    void changedItemsSearchedAnew() {
        RefBookItems items({3, 4, 6, 7});
        items.Load(rs());
        RefBookRecordOps ops(rs(), items);
        QStringList v = Record(1);
        v[3] = QStringLiteral("Омск");
        ops.Add(v);
        items.SetFilter(QStringLiteral("омск"));
        QCOMPARE(items.ShownCount(), 1);
        v[3] = QStringLiteral("Томск");
        QCOMPARE(ops.Edit(0, v), RefBookRecordOps::Outcome::Done);
        QCOMPARE(items.ShownCount(), 1);  // not recomputed yet
        items.SetFilter(QStringLiteral("том"));
        QCOMPARE(items.ShownCount(), 1);
        items.SetFilter(QStringLiteral("омск "));
        QCOMPARE(items.ShownCount(), 0);
    }
};

VELMORA_TEST_MAIN(TestRefBookItems)
#include "tst_refbook_items.moc"
