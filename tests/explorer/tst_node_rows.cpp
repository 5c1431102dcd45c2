/*
 * Checks how each node kind of the sections view is shown, and reads rows and cards against the
 * fixture document, which is loaded once into m_table. The kind table fixes, for each node kind,
 * whether it shows a list, which card it opens and which table columns its two panes carry. It
 * also ties those panes to the card's own column list. Real nodes for RowsOf come from a
 * SectionTree built over an initialised SectionsModel. NodeRowsModel and MarksOf read the same
 * shared table, while CardData is fed by small readers made inside the tests. The one test that
 * adds errors to the table clears them again before it returns.
 */
#include "data/document/err_storage.h"
#include "explorer/card_data.h"
#include "explorer/node_rows.h"
#include "explorer/node_rows_model.h"
#include "explorer/section_tree.h"
#include "explorer_fixture.h"
#include "test_sandbox.h"

using namespace explorerfixture;
using noderows::CardKind;

namespace {

// Turns the int32_t vectors into QList, so that QCOMPARE can compare them with the expected lists
// and print both when they differ.
QList<int> ToList(const std::vector<int32_t>& v) { return QList<int>(v.begin(), v.end()); }

// Appends first through last inclusive after whatever front already holds. For example, Span(59,
// 66, {41}) gives 41, 59, 60, …, 66, which is ten columns.
QList<int> Span(int first, int last, QList<int> front = {}) {
    for (int c = first; c <= last; ++c) front << c;
    return front;
}

}  // namespace

// QTest data columns and QFETCH need these enums registered as Qt metatypes.
Q_DECLARE_METATYPE(NodeKind)
Q_DECLARE_METATYPE(CardKind)

class TestNodeRows : public QObject {
    Q_OBJECT
    RawTable m_table;

private slots:
    // Loaded only once for the whole class. Every slot reads this same table, so a slot that
    // changes it must undo the change.
    void initTestCase() { Load(m_table, SampleRows()); }

    void kinds_data() {
        QTest::addColumn<NodeKind>("kind");
        QTest::addColumn<bool>("list");
        QTest::addColumn<CardKind>("card");
        QTest::addColumn<bool>("pane1");
        QTest::addColumn<QList<int>>("pane2");
        QTest::addColumn<int>("current");
        // The participant panes both lead with column 41, the participant's number, followed by
        // their own block of columns: 59–66 for organisations and 67–90 for persons.
        const QList<int> subjects = Span(36, 58), orgs = Span(59, 66, {41}), persons = Span(67, 90, {41});
        // The deals list is the only kind with a first pane (column 1). Its second pane runs over
        // columns 2–35, and its current column is 1, not the 36 or 41 used by the other lists.
        QTest::newRow("deals") << NodeKind::Deals << true << CardKind::Deal << true << Span(2, 35) << 1;
        QTest::newRow("a deal's subjects") << NodeKind::DealObjs << true << CardKind::Obj << false << subjects << 36;
        QTest::newRow("an organisation's subjects")
            << NodeKind::DealLpPartObjs << true << CardKind::Obj << false << subjects << 36;
        QTest::newRow("a person's subjects") << NodeKind::DealNpPartObjs << true << CardKind::Obj << false << subjects
                                             << 36;
        QTest::newRow("organisations") << NodeKind::LpParts << true << CardKind::LpPart << false << orgs << 41;
        QTest::newRow("a deal's organisations") << NodeKind::DealLpParts << true << CardKind::LpPart << false << orgs
                                                << 41;
        // Column 90 closes the person columns, so the text the fixture puts in cell 91 never
        // reaches a pane.
        QTest::newRow("persons, never 91") << NodeKind::NpParts << true << CardKind::NpPart << false << persons << 41;
        QTest::newRow("a deal's persons") << NodeKind::DealNpParts << true << CardKind::NpPart << false << persons
                                          << 41;
        // Kinds that stand for a single row open a card with no list, so they have no panes and a
        // current column of 0.
        QTest::newRow("a deal") << NodeKind::Deal << false << CardKind::Deal << false << QList<int>{} << 0;
        QTest::newRow("a subject") << NodeKind::DealObj << false << CardKind::Obj << false << QList<int>{} << 0;
        QTest::newRow("an organisation") << NodeKind::LpPart << false << CardKind::LpPart << false << QList<int>{} << 0;
        QTest::newRow("an organisation of a deal")
            << NodeKind::DealLpPart << false << CardKind::LpPart << false << QList<int>{} << 0;
        QTest::newRow("a person") << NodeKind::NpPart << false << CardKind::NpPart << false << QList<int>{} << 0;
        QTest::newRow("a person of a deal") << NodeKind::DealNpPart << false << CardKind::NpPart << false
                                            << QList<int>{} << 0;
        // The top node is neither a list nor a card.
        QTest::newRow("the top") << NodeKind::Root << false << CardKind::None << false << QList<int>{} << 0;
    }
    void kinds() {
        QFETCH(NodeKind, kind);
        QFETCH(bool, list);
        QFETCH(CardKind, card);
        QFETCH(bool, pane1);
        QFETCH(QList<int>, pane2);
        QFETCH(int, current);
        const noderows::KindView v = noderows::ViewOf(kind);
        QCOMPARE(v.list, list);
        QCOMPARE(v.card, card);
        QCOMPARE(v.pane1, pane1);
        QCOMPARE(ToList(v.pane2), pane2);
        QCOMPARE(v.currentColumn, current);
        // A list row's card has the rows of its node's card: "№ п/п", then what the list shows.
        if (list) {
            QList<int> shown{0};
            if (pane1) shown << 1;
            QCOMPARE(shown + pane2, ToList(noderows::CardColumns(card)));
        }
    }

    void cardSizes_data() {
        QTest::addColumn<CardKind>("card");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("last");
        QTest::newRow("deal") << CardKind::Deal << 36 << 35;
        // 24 = column 0 plus the 23 subject columns 36–58. The organisation card has 10 = 0, 41
        // and 59–66, and the person card has 26 = 0, 41 and 67–90.
        QTest::newRow("subject") << CardKind::Obj << 24 << 58;
        QTest::newRow("organisation") << CardKind::LpPart << 10 << 66;
        QTest::newRow("person") << CardKind::NpPart << 26 << 90;
    }
    void cardSizes() {
        QFETCH(CardKind, card);
        QFETCH(int, rows);
        QFETCH(int, last);
        const std::vector<int32_t> cols = noderows::CardColumns(card);
        QCOMPARE(int(cols.size()), rows);
        QCOMPARE(cols.front(), 0);
        QCOMPARE(cols.back(), last);
    }

    void rowsOfEveryListKind() {
        SectionsModel model;
        model.InitDeals();
        model.InitParts();
        // The reader hands the tree raw cells straight from m_table, with no caption cache in
        // between.
        SectionTree tree(model, [this](int32_t r, int32_t c) { return m_table.GetCell(r, c); });
        auto at = [&tree](const QList<int>& path) {
            SectionNode* n = &tree.Root();
            for (int p : path) {
                // The children must be counted before a position can be asked for, because Child
                // answers only within a counted parent.
                tree.CountChildren(*n);
                n = tree.Child(*n, p);
            }
            return n;
        };
        // Each row is the first row of one of deals 10, 20, 30 and 40. Row 5's participant 4 is of
        // neither kind, so it shows up in no participant list below.
        QCOMPARE(ToList(noderows::RowsOf(model, *at({0}))), (QList<int>{1, 3, 5, 6}));
        QCOMPARE(ToList(noderows::RowsOf(model, *at({1}))), (QList<int>{1, 4}));
        QCOMPARE(ToList(noderows::RowsOf(model, *at({2}))), (QList<int>{2}));
        // This is deal 20's subject list. It comes back as row 4 before row 3, which is not the
        // order of the table.
        QCOMPARE(ToList(noderows::RowsOf(model, *at({0, 1, 0}))), (QList<int>{4, 3}));
        // Deal 20's organisations are listed by their first rows. Organisation 1 first appears in
        // row 1, inside deal 10, so row 1 stands for it here, even though its row in deal 20 is
        // row 3.
        QCOMPARE(ToList(noderows::RowsOf(model, *at({0, 1, 1}))), (QList<int>{1, 4}));
        QCOMPARE(ToList(noderows::RowsOf(model, *at({0, 1, 2}))), QList<int>{});
        // The path is deal 20, then its organisations, then the second one (organisation 3), then
        // its subjects. Only row 4 pairs that organisation with deal 20.
        QCOMPARE(ToList(noderows::RowsOf(model, *at({0, 1, 1, 1, 0}))), (QList<int>{4}));
        // The path is deal 40, then its persons, then person 2, then that person's subjects in
        // deal 40, which is row 6 alone.
        QCOMPARE(ToList(noderows::RowsOf(model, *at({0, 3, 2, 0, 0}))), (QList<int>{6}));
        QCOMPARE(ToList(noderows::RowsOf(model, *at({0, 1}))), QList<int>{});  // a card, no list
    }

    void readsOutsideTheListAnswerNothing() {
        NodeRowsModel rows;
        rows.BuildColumns(1);
        rows.SetDocument(&m_table);
        // Positions in this model count from 1, and position 1 is table row 4. Reads at 0, past 2
        // or below 0 give no value at all rather than an empty string.
        rows.SetRows({4, 3});
        QCOMPARE(rows.rowCount(), 2);
        QVERIFY(!rows.Read(0, 1));
        QVERIFY(!rows.Read(3, 1));
        QVERIFY(!rows.Read(-5, 0));
        // Column 0 answers the running position in the list, not a table cell.
        QCOMPARE(rows.Read(1, 0), std::optional<QString>(QStringLiteral("1")));
        QCOMPARE(rows.Read(2, 0), std::optional<QString>(QStringLiteral("2")));
        QCOMPARE(rows.Read(1, 36), std::optional<QString>(QStringLiteral("1")));  // row 4's type
        QCOMPARE(rows.Read(2, 36), std::optional<QString>(QStringLiteral("2")));
        // TableRow maps a list position back to its table row. For a position past the list it
        // answers 0, not a failure.
        QCOMPARE(rows.TableRow(2), 3);
        QCOMPARE(rows.TableRow(3), 0);
        QCOMPARE(rows.headerData(0, Qt::Horizontal).toString(), QStringLiteral("№ п/п"));
        // The header text keeps its line break; only the card turns "\r\n" into a space, as
        // cardData shows.
        QCOMPARE(rows.headerData(55, Qt::Horizontal).toString(), QStringLiteral("Кол-во\r\n(120)"));
        QCOMPARE(rows.data(rows.index(0, 0), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        QVERIFY(!(rows.flags(rows.index(0, 5)) & Qt::ItemIsEditable));
        // With no document attached, even a valid position reads nothing.
        rows.SetDocument(nullptr);
        QVERIFY(!rows.Read(1, 0));
    }

    void dataWidthLimitOnlyInSizedMode() {
        NodeRowsModel rows;
        // Only argument 2 caps column 1 at 6 characters. Building again with 1 clears the cap, so
        // BuildColumns replaces the earlier columns rather than adding to them.
        rows.BuildColumns(2);
        QCOMPARE(rows.Column(1).maxLength, 6);
        rows.BuildColumns(1);
        QCOMPARE(rows.Column(1).maxLength, 0);
    }

    void errorMarks() {
        ErrStorage& errors = *m_table.errStorage();
        // Errors are stored against row IDs, so the row numbers are turned into IDs first. MarksOf
        // is then asked by row number.
        errors.AddCellError(m_table.RowNumToRowID(3), 5, QStringLiteral("x"));
        errors.AddRowError(m_table.RowNumToRowID(5), QStringLiteral("y"));
        auto marks = [this](int row, int col) {
            const noderows::ErrorMarks m = noderows::MarksOf(m_table, row, col);
            return QPair<bool, bool>(m.row, m.cell);
        };
        // A cell error marks both its cell and its whole row.
        QCOMPARE(marks(3, 5), qMakePair(true, true));
        QCOMPARE(marks(3, 6), qMakePair(true, false));
        QCOMPARE(marks(1, 5), qMakePair(false, false));
        // A row error marks the row but none of its cells.
        QCOMPARE(marks(5, 5), qMakePair(true, false));
        // Asking about a row past the table gives no marks; it does not fail.
        QCOMPARE(marks(99, 5), qMakePair(false, false));
        // This clears the errors added above, so that later slots find the shared table free of
        // them.
        errors.ClearAllArrors();
    }

    void bookmarks_data() {
        QTest::addColumn<QVariant>("bookmark");  // invalid: null
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("index");
        // With no bookmark, a negative offset counts back from past the last row, so −1 gives 9
        // and −10 gives 0. A positive offset counts on from before the first row, so 1 gives 0. An
        // offset of 0 or −11 falls outside the ten rows.
        QTest::newRow("none, -1: the last row") << QVariant() << -1 << 9;
        QTest::newRow("none, 1: the first row") << QVariant() << 1 << 0;
        QTest::newRow("none, -10: the first row") << QVariant() << -10 << 0;
        QTest::newRow("none, 0: outside") << QVariant() << 0 << CardData::kOutside;
        QTest::newRow("none, -11: outside") << QVariant() << -11 << CardData::kOutside;
        // From a numbered bookmark the offset is simply added, so 3 + 2 = 5. Any step past row 0
        // or row 9, or a bookmark that is not a number, lands outside.
        QTest::newRow("3, 2") << QVariant("3") << 2 << 5;
        QTest::newRow("0 up: outside") << QVariant("0") << -1 << CardData::kOutside;
        QTest::newRow("9 down: outside") << QVariant("9") << 1 << CardData::kOutside;
        QTest::newRow("no number") << QVariant("x") << 0 << CardData::kOutside;
    }
    void bookmarks() {
        QFETCH(QVariant, bookmark);
        QFETCH(int, offset);
        QFETCH(int, index);
        CardData card;
        std::vector<int32_t> cols(10);
        // These are ten card rows: column 0 followed by columns 59 through 67.
        for (int i = 0; i < 10; ++i) cols[size_t(i)] = i == 0 ? 0 : 58 + i;
        card.Fill(cols, [](int32_t c) { return QStringLiteral("c%1").arg(c); }, QStringLiteral("1"), 4,
                  [](int32_t r, int32_t c) { return QStringLiteral("%1/%2").arg(r).arg(c); });
        const Value b = bookmark.isValid() ? Value(bookmark.toString()) : Value::null();
        QCOMPARE(card.IndexFromBookmark(b, offset), index);
        const Value rel = card.GetRelativeBookmark(b, offset);
        // GetRelativeBookmark agrees with IndexFromBookmark. It gives null where the index is
        // kOutside, and otherwise the index written as text.
        if (index == CardData::kOutside) QVERIFY(rel.isNull());
        else QCOMPARE(rel.text(), QString::number(index));
    }

    void cardData() {
        CardData card;
        // The card is filled from three columns. The fourth argument, 12, is the table row handed
        // to the cell reader, and "7" is the text shown in the row of column 0.
        card.Fill({0, 55, 61}, [](int32_t c) { return c == 55 ? QStringLiteral("Кол-во\r\n(120)") : QStringLiteral("№ п/п"); },
                  QStringLiteral("7"), 12, [](int32_t r, int32_t c) { return c == 61 ? QString() : QString::number(r * 100 + c); });
        QCOMPARE(card.RowsCount(), 3);
        QCOMPARE(card.ColsCount(), 3);
        // The second header shows the table row (12); the first header is empty.
        QCOMPARE(card.HeaderText(0), QString());
        QCOMPARE(card.HeaderText(1), QStringLiteral("12"));
        QCOMPARE(card.GetUserData(Value("0"), 1).text(), QStringLiteral("7"));
        // Column 0 of a card row shows its column's header, with "\r\n" turned into a space.
        QCOMPARE(card.GetUserData(Value("1"), 0).text(), QStringLiteral("Кол-во (120)"));
        // The reader is called with (12, 55), which gives 12·100 + 55 = 1255.
        QCOMPARE(card.GetUserData(Value("1"), 1).text(), QStringLiteral("1255"));
        QCOMPARE(card.GetUserData(Value("2"), 1).text(), QString());  // an empty cell
        // Column 2 answers an empty string, while column 3 and row 3 lie past the card and answer
        // null, as does a null bookmark.
        QCOMPARE(card.GetUserData(Value("2"), 2).text(), QString());  // the third column answers empty
        QVERIFY(card.GetUserData(Value("2"), 3).isNull());
        QVERIFY(card.GetUserData(Value("3"), 0).isNull());
        QVERIFY(card.GetUserData(Value::null(), 0).isNull());
    }
};

VELMORA_TEST_MAIN(TestNodeRows)
#include "tst_node_rows.moc"
