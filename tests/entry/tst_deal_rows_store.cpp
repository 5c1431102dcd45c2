// The deal entry's row store: command sequences on the grid's rows and what the grid then shows, the
// store order the result hands over, and the copy buffer's rules; the model's view of the commands.
#include "entry/deal_rows_model.h"
#include "entry/deal_rows_store.h"

#include "test_sandbox.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using dealrows::DealRowsStore;

namespace {

// One step: a command at a grid row and column, or a typed text or pick into a cell. Every member has
// its default, since most steps name only the first ones.
struct Step {
    QString what;  // "add", "insert", "dup", "del", "clear", "copy", "paste", "text", "pick"
    int pos = 0;
    int col = 0;
    QString value{};  // "text": the text; "pick": values joined by "|"
};

void Run(DealRowsStore& s, const QList<Step>& steps) {
    for (const Step& st : steps) {
        if (st.what == "add") s.Add();
        else if (st.what == "insert") s.Insert(st.pos, false);
        else if (st.what == "dup") s.Insert(st.pos, true);
        else if (st.what == "del") s.Delete(st.pos);
        else if (st.what == "clear") s.Clear(st.pos, st.col);
        else if (st.what == "copy") s.Copy(st.pos, st.col);
        else if (st.what == "paste") s.Paste(st.pos, st.col);
        else if (st.what == "text") s.SetText(st.pos, st.col, st.value);
        else if (st.what == "pick") s.SetPick(st.pos, st.col, st.value.split(QLatin1Char('|')));
        else QFAIL(qPrintable("unknown step " + st.what));
    }
}

// Grid rows as "col0;col1;...;col8" each, one per shown row.
QStringList Shown(const DealRowsStore& s) {
    QStringList rows;
    for (int p = 1; p <= s.ShownCount(); ++p) {
        QStringList cells;
        for (int c = 0; c < dealrows::kColumns; ++c) cells << s.CellText(p, c);
        rows << cells.join(QLatin1Char(';'));
    }
    return rows;
}

// The contract number of every stored row, a "x" before the deleted ones.
QString StoreOrder(const DealRowsStore& s) {
    QStringList out;
    for (const DealEntryRow& r : s.Rows()) out << (r.deleted ? "x" : "") + r.texts[1];
    return out.join(QLatin1Char(','));
}

Step T(int pos, const QString& contract) { return {"text", pos, 3, contract}; }

}  // namespace

Q_DECLARE_METATYPE(QList<Step>)

class TestDealRowsStore : public QObject {
    Q_OBJECT
private slots:
    void newStore() {
        DealRowsStore s;
        QCOMPARE(s.StoredCount(), 1);
        QCOMPARE(s.ShownCount(), 1);
        const DealEntryRow& r = s.Stored(1);
        QVERIFY(!r.deleted);
        QVERIFY(!r.subject && !r.participant && !r.territory);
        for (int c = 2; c <= 7; ++c) QCOMPARE(*dealrows::TextCell(r, c), QString());
        QCOMPARE(Shown(s), QStringList{";;;;;;;;"});
    }

    void commands_data() {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QString>("order");     // StoreOrder afterwards
        QTest::addColumn<QString>("shown");     // contract numbers of the shown rows
        QTest::addColumn<QString>("extra");     // what else to check: "" or a column text of a row

        const QList<Step> three = {T(1, "a"), {"add"}, T(2, "b"), {"add"}, T(3, "c")};
        QTest::newRow("three rows") << three << "a,b,c" << "a,b,c" << "";
        QTest::newRow("insert at row 1") << (three + QList<Step>{{"insert", 1}}) << ",a,b,c" << ",a,b,c" << "";
        QTest::newRow("insert in the middle") << (three + QList<Step>{{"insert", 2}}) << "a,,b,c" << "a,,b,c" << "";
        QTest::newRow("duplicate row 2 of 3")
            << (three + QList<Step>{{"pick", 2, 0, "Болт|1|7318|||796"}, {"dup", 2}, {"pick", 3, 0, "Гайка|1||||"}})
            << "a,b,b,c" << "a,b,b,c" << "2:0=Болт / 1 / 7318 /  /  / 796;3:0=Гайка / 1 /  /  /  / ";
        QTest::newRow("delete the last row") << (three + QList<Step>{{"del", 3}}) << "a,b,xc" << "a,b" << "";
        QTest::newRow("delete the only row") << QList<Step>{T(1, "a"), {"del", 1}} << "xa" << "" << "";
        QTest::newRow("add after all were deleted")
            << QList<Step>{T(1, "a"), {"del", 1}, {"add"}, T(1, "n")} << "xa,n" << "n" << "";
        QTest::newRow("insert after a deleted middle row")
            << (three + QList<Step>{{"del", 2}, {"insert", 2}, T(2, "i")}) << "a,xb,i,c" << "a,i,c" << "";
        QTest::newRow("duplicate after a deleted middle row")
            << (three + QList<Step>{{"del", 2}, {"dup", 2}}) << "a,xb,c,c" << "a,c,c" << "";
        QTest::newRow("clear acts on the shown row")
            << (three + QList<Step>{{"del", 2}, {"clear", 2, 3}}) << "a,xb," << "a," << "";
        QTest::newRow("copy and paste act on the shown rows")
            << (three + QList<Step>{{"del", 1}, {"copy", 2, 3}, {"paste", 1, 3}}) << "xa,c,c" << "c,c" << "";
        QTest::newRow("commands outside the rows do nothing")
            << (three + QList<Step>{{"del", 4}, {"insert", 0}, {"dup", 9}, {"clear", 5, 3}, {"paste", 7, 3}})
            << "a,b,c" << "a,b,c" << "";
        QTest::newRow("a subject pastes only into the subject column")
            << QList<Step>{{"pick", 1, 0, "Болт|1||||"}, T(1, "a"), {"add"}, {"copy", 1, 0},
                           {"paste", 2, 0}, {"paste", 2, 1}, {"paste", 2, 3}, {"paste", 2, 8}}
            << "a," << "a," << "2:0=Болт / 1 /  /  /  / ;2:1=;2:3=;2:8=";
        QTest::newRow("an empty pick pastes as nothing, into a typed cell as an empty text")
            << QList<Step>{{"pick", 1, 0, "Болт|1||||"}, T(1, "a"), {"copy", 1, 1}, {"paste", 1, 1}, {"paste", 1, 3}}
            << "" << "" << "1:0=Болт / 1 /  /  /  / ;1:1=";
        QTest::newRow("a paste before any copy empties columns 0 and 2-7 only")
            << QList<Step>{{"pick", 1, 0, "Болт"}, {"pick", 1, 1, "ЮЛ|1"}, {"pick", 1, 8, "643"}, T(1, "a"),
                           {"text", 1, 6, "2,5"}, {"paste", 1, 0}, {"paste", 1, 1}, {"paste", 1, 3},
                           {"paste", 1, 6}, {"paste", 1, 8}}
            << "" << "" << "1:0=;1:1=ЮЛ / 1;1:6=;1:8=643";
        QTest::newRow("a typed text pastes into typed columns only")
            << QList<Step>{T(1, "Д-1"), {"copy", 1, 3}, {"paste", 1, 4}, {"paste", 1, 0}, {"paste", 1, 8}}
            << "Д-1" << "Д-1" << "1:4=Д-1;1:0=;1:8=";
        QTest::newRow("clearing a pick and a typed cell")
            << QList<Step>{{"pick", 1, 1, "ФЛ|2|x"}, T(1, "a"), {"clear", 1, 1}, {"clear", 1, 3}}
            << "" << "" << "1:1=";
    }
    void commands() {
        QFETCH(QList<Step>, steps);
        QFETCH(QString, order);
        QFETCH(QString, shown);
        QFETCH(QString, extra);
        DealRowsStore s;
        Run(s, steps);
        QCOMPARE(StoreOrder(s), order);
        QStringList contracts;
        for (int p = 1; p <= s.ShownCount(); ++p) contracts << s.CellText(p, 3);
        QCOMPARE(contracts.join(QLatin1Char(',')), shown);
        // The shown rows are the live rows in store order.
        int live = 0;
        for (int k = 1; k <= s.StoredCount(); ++k)
            if (!s.Stored(k).deleted) QCOMPARE(s.StorePos(++live), k);
        QCOMPARE(live, s.ShownCount());
        if (extra.isEmpty()) return;
        for (const QString& check : extra.split(QLatin1Char(';'))) {
            const int colon = check.indexOf(QLatin1Char(':')), eq = check.indexOf(QLatin1Char('='));
            const int pos = check.left(colon).toInt(), col = check.mid(colon + 1, eq - colon - 1).toInt();
            QCOMPARE(s.CellText(pos, col), check.mid(eq + 1));
        }
    }

    // Duplicates are two rows of their own, picks included; the current row follows the lower copy.
    void duplicateIsIndependent() {
        DealRowsStore s;
        s.SetPick(1, 1, {"ЮЛ", "1", "643", "ООО Ромашка"});
        QCOMPARE(s.Insert(1, true), 2);
        s.SetPick(2, 1, {"ФЛ", "2"});
        s.SetText(2, 5, "3");
        QCOMPARE(s.CellText(1, 1), QStringLiteral("ЮЛ / 1 / 643 / ООО Ромашка"));
        QCOMPARE(s.CellText(1, 5), QString());
        QCOMPARE(s.Insert(2, false), 2);
        QCOMPARE(s.CellText(2, 1), QString());
        QCOMPARE(s.CellText(3, 1), QStringLiteral("ФЛ / 2"));
    }

    // The model tells its views of every row that comes and goes, and refuses typing into picks.
    void model() {
        DealRowsModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
        QCOMPARE(m.Add(), 2);
        QCOMPARE(m.Insert(1, true), 2);
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(inserted.at(1).at(1).toInt(), 0);
        QVERIFY(m.Delete(3));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(m.rowCount(), 2);
        QVERIFY(!(m.flags(m.index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(!(m.flags(m.index(0, 8)) & Qt::ItemIsEditable));
        QVERIFY(m.flags(m.index(0, 7)) & Qt::ItemIsEditable);
        QVERIFY(m.setData(m.index(1, 4), "01.02.2020"));
        QVERIFY(!m.setData(m.index(1, 0), "Болт"));
        QCOMPARE(m.Store().CellText(2, 4), QStringLiteral("01.02.2020"));
        QVERIFY(m.SetPick(2, 8, {"643", "643"}));
        QCOMPARE(m.data(m.index(1, 8)).toString(), QStringLiteral("643 / 643"));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Контрагент"));
        QCOMPARE(m.headerData(7, Qt::Horizontal).toString(), QStringLiteral("Дата сделки"));
    }
};

VELMORA_TEST_MAIN(TestDealRowsStore)
#include "tst_deal_rows_store.moc"
