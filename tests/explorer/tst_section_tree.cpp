/*
 * Checks the lazily built tree of the sections view. Each test builds a SectionsModel over the
 * fixture document, with its captions read through a shared CaptionCells cache. Nodes exist only
 * once their parent's children have been counted and then asked for, either one by one through
 * Child or in batches through Fetch. The tests pin, for each kind of node, its key path, caption,
 * kind text, image, child mode and row bounds. They also cover how the group mark of cell 12 is
 * parsed and how fetches move in either direction while reporting progress. Failures on unknown
 * kinds are counted through the messages that testsupport::Ui() records.
 */
#include "explorer/caption_cells.h"
#include "explorer/section_tree.h"
#include "explorer/sections_model.h"
#include "explorer_fixture.h"
#include "test_sandbox.h"

using namespace explorerfixture;

namespace {

// The node at a path of positions from the top, made as the tree view would make it.
SectionNode* At(SectionTree& tree, const QList<int>& path) {
    // Every level is counted before its child is asked for. A position the tree cannot make stops
    // the walk with nullptr, so a bad path fails the QVERIFY that follows rather than crashing on
    // a null pointer.
    SectionNode* node = &tree.Root();
    for (int p : path) {
        tree.CountChildren(*node);
        node = tree.Child(*node, p);
        if (!node) return nullptr;
    }
    return node;
}

QList<int> Positions(const std::vector<int32_t>& v) { return QList<int>(v.begin(), v.end()); }

}  // namespace

class TestSectionTree : public QObject {
    Q_OBJECT
    RawTable m_table;
    std::unique_ptr<SectionsModel> m_model;
    std::unique_ptr<SectionTree> m_tree;

    // Drops the old tree and then the model it was made from before the table is reloaded, and
    // then builds both afresh over the new rows.
    void Open(const QList<Cells>& rows) {
        m_tree.reset();
        m_model.reset();
        Load(m_table, rows);
        m_model = std::make_unique<SectionsModel>();
        m_model->InitDeals();
        m_model->InitParts();
        // Captions read as the view reads them: a row's caption cells together, the last row kept.
        m_tree = std::make_unique<SectionTree>(*m_model, [this, cells = std::make_shared<CaptionCells>()](int32_t r, int32_t c) {
            return cells->Cell(&m_table, r, c);
        });
    }

private slots:
    void init() {
        Open(SampleRows());
        // Every test starts from the sample rows with no recorded messages, so the counts of shown
        // messages below start at zero.
        testsupport::Ui().shown.clear();
    }
    void cleanupTestCase() {
        m_tree.reset();
        m_model.reset();
    }

    void nodes_data() {
        QTest::addColumn<QList<int>>("path");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("image");
        QTest::addColumn<int>("mode");
        // Keys are paths of "Kind:position" segments joined by backslashes. Non-numbered lists
        // carry no position. Braces hold the count of the list: four deals, two organisations (1
        // and 3) and one person (2).
        QTest::newRow("deals") << QList<int>{0} << "Deals:0" << " Сделки (группы однородных сделок) {4} " << "Deals"
                               << "Deals" << 2;
        QTest::newRow("organisations") << QList<int>{1} << "LpParts:0" << " Участники - организации {2} " << "LpParts"
                                       << "LpParts" << 2;
        QTest::newRow("persons") << QList<int>{2} << "NpParts:0" << " Участники - физические лица {1} " << "NpParts"
                                 << "NpParts" << 2;
        // Deal captions are numbered by position + 1, followed by the deal number. A deal whose
        // cell 12 reads as a group is called "Группа сделок", as deal 20 is.
        QTest::newRow("a deal") << QList<int>{0, 0} << "Deals:0\\Deal:0" << " 1. Сделка № 10 " << "Deals\\Deal"
                                << "Deal" << 2;
        QTest::newRow("a group of deals") << QList<int>{0, 1} << "Deals:0\\Deal:1" << " 2. Группа сделок № 20 "
                                          << "Deals\\Deal" << "Deal" << 2;
        QTest::newRow("a 1 with a blank before it is a group, as the check reads it")
            << QList<int>{0, 3} << "Deals:0\\Deal:3" << " 4. Группа сделок № 40 " << "Deals\\Deal" << "Deal" << 2;
        QTest::newRow("a group's subjects") << QList<int>{0, 1, 0} << "Deals:0\\Deal:1\\Objs"
                                            << " Предметы группы сделок {2} " << "Deals\\Deal\\Objs" << "Objs" << 2;
        QTest::newRow("a deal's subjects") << QList<int>{0, 0, 0} << "Deals:0\\Deal:0\\Objs" << " Предметы сделки {2} "
                                           << "Deals\\Deal\\Objs" << "Objs" << 2;
        // In these rows, child mode 3 goes with every node that has no child nodes, and 2 with
        // every node that has some. For example, the participant's subject list, {1}, has 3
        // because it makes no children.
        QTest::newRow("a subject of a group") << QList<int>{0, 1, 0, 1} << "Deals:0\\Deal:1\\Objs\\Obj:1"
                                              << " Предмет 2 Группы сделок № 20 " << "Deals\\Deal\\Objs\\Obj" << "Obj"
                                              << 3;
        QTest::newRow("a group's organisations")
            << QList<int>{0, 1, 1} << "Deals:0\\Deal:1\\LpParts"
            << " Другие участники группы сделок - организации {2} " << "Deals\\Deal\\LpParts" << "LpParts" << 2;
        // Deal 20 has no persons, yet its person list is still made, with a count of {0}.
        QTest::newRow("no persons in a deal") << QList<int>{0, 1, 2} << "Deals:0\\Deal:1\\NpParts"
                                              << " Другие участники группы сделок - физические лица {0} "
                                              << "Deals\\Deal\\NpParts" << "NpParts" << 3;
        QTest::newRow("a deal's persons") << QList<int>{0, 0, 2} << "Deals:0\\Deal:0\\NpParts"
                                          << " Другие участники сделки - физические лица {1} " << "Deals\\Deal\\NpParts"
                                          << "NpParts" << 2;
        QTest::newRow("an organisation under a deal")
            << QList<int>{0, 1, 1, 0} << "Deals:0\\Deal:1\\LpParts\\LpPart:0" << " Участник № 1 - АО Вектор "
            << "Deals\\Deal\\LpParts\\LpPart" << "LpPart" << 2;
        QTest::newRow("its subjects in the deal")
            << QList<int>{0, 1, 1, 0, 0} << "Deals:0\\Deal:1\\LpParts\\LpPart:0\\Objs" << " Предметы группы сделок {1} "
            << "Deals\\Deal\\LpParts\\LpPart\\Objs" << "Objs" << 3;
        QTest::newRow("a person under a deal")
            << QList<int>{0, 3, 2, 0} << "Deals:0\\Deal:3\\NpParts\\NpPart:0" << " Участник № 2 - Сидорова Анна  "
            << "Deals\\Deal\\NpParts\\NpPart" << "NpPart" << 2;
        QTest::newRow("an organisation at the top") << QList<int>{1, 1} << "LpParts:0\\LpPart:1"
                                                    << " Участник № 3 - ООО Ромашка " << "LpParts\\LpPart" << "LpPart"
                                                    << 3;
        QTest::newRow("a person at the top") << QList<int>{2, 0} << "NpParts:0\\NpPart:0"
                                             << " Участник № 2 - Сидорова Анна  " << "NpParts\\NpPart" << "NpPart" << 3;
    }
    void nodes() {
        QFETCH(QList<int>, path);
        QFETCH(QString, key);
        QFETCH(QString, caption);
        QFETCH(QString, kind);
        QFETCH(QString, image);
        QFETCH(int, mode);
        const SectionNode* node = At(*m_tree, path);
        QVERIFY(node);
        QCOMPARE(node->key, key);
        QCOMPARE(node->caption, caption);
        QCOMPARE(KindText(node->kind), kind);
        QCOMPARE(node->imageKey, image);
        QCOMPARE(node->childMode, mode);
        // Only the top-level sections are bold.
        QCOMPARE(node->bold, path.size() == 1);
        QCOMPARE(node->position, path.last());
        // The parent reports the child's mode by position, without the child node itself; it must
        // match the mode stored on the node.
        QCOMPARE(m_tree->ChildModeAt(*node->parent, node->position), mode);
    }

    void nodeData() {
        // Single-row nodes hold their row; list nodes the bounds of their list.
        const SectionNode* deal = At(*m_tree, {0, 1});
        QVERIFY(deal->holdsRow);
        QCOMPARE(deal->row, 3);
        const SectionNode* subject = At(*m_tree, {0, 1, 0, 0});
        QCOMPARE(subject->row, 4);
        const SectionNode* orgInDeal = At(*m_tree, {0, 1, 1, 0});
        // An organisation under a deal holds the first row of that organisation anywhere in the
        // table. For organisation 1 this is row 1, which belongs to deal 10, not deal 20.
        QCOMPARE(orgInDeal->row, 1);  // its first row is in the earlier deal
        const SectionNode* none = At(*m_tree, {0, 1, 2});
        QVERIFY(!none->holdsRow);
        // An empty list is stored as the bounds 0 to −1, so it spans no rows.
        QCOMPARE(none->lower, 0);
        QCOMPARE(none->upper, -1);
    }

    // The group mark (cell 12) is read as the data check reads it: trimmed, and 1 only as "1".
    void groupMark_data() {
        QTest::addColumn<QString>("mark");
        QTest::addColumn<bool>("group");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("blank before") << " 1" << true;
        QTest::newRow("blanks around") << " 1  " << true;
        QTest::newRow("tab after") << "1\t" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("leading zero: the check refuses it") << "01" << false;
        QTest::newRow("1 and more") << "1 1" << false;
    }
    void groupMark() {
        QFETCH(QString, mark);
        QFETCH(bool, group);
        // A single-row table per mark. Each check reads one level of the deal's branch, so a
        // mismatch shows exactly which caption misread the mark.
        Open({WithOrganisation(DealRow("7", mark, "1"), "1", "АО")});
        QCOMPARE(At(*m_tree, {0, 0})->caption, group ? QStringLiteral(" 1. Группа сделок № 7 ") : QStringLiteral(" 1. Сделка № 7 "));
        QCOMPARE(At(*m_tree, {0, 0, 0})->caption,
                 group ? QStringLiteral(" Предметы группы сделок {1} ") : QStringLiteral(" Предметы сделки {1} "));
        QCOMPARE(At(*m_tree, {0, 0, 1})->caption.startsWith(group ? QStringLiteral(" Другие участники группы сделок")
                                                                 : QStringLiteral(" Другие участники сделки")),
                 true);
        QCOMPARE(At(*m_tree, {0, 0, 0, 0})->caption,
                 group ? QStringLiteral(" Предмет 1 Группы сделок № 7 ") : QStringLiteral(" Предмет 1 Сделки № 7 "));
        // The path is deal, organisations, the first organisation, and then its subjects. This
        // caption follows the group mark too.
        QCOMPARE(At(*m_tree, {0, 0, 1, 0, 0})->caption,
                 group ? QStringLiteral(" Предметы группы сделок {1} ") : QStringLiteral(" Предметы сделки {1} "));
    }

    void organisationAtTheTopHasNoChildren() {
        SectionNode* top = At(*m_tree, {1, 0});
        // Prepare accepts this kind, but the organisation at the top level still has child mode 3,
        // no children, and an empty fetch, without showing any message.
        QVERIFY(SectionTree::Prepare(top->kind));
        QCOMPARE(top->childMode, 3);
        QCOMPARE(m_tree->ChildCount(*top), 0);
        QVERIFY(m_tree->Fetch(*top, std::nullopt, false, 10).empty());
        // The same organisation under a deal has its subjects there.
        SectionNode* inDeal = At(*m_tree, {0, 0, 1, 0});
        // Under a deal the same organisation has one child, its subject list.
        QCOMPARE(m_tree->ChildCount(*inDeal), 1);
        QCOMPARE(Positions(m_tree->Fetch(*inDeal, std::nullopt, false, 10)), QList<int>{0});
        QCOMPARE(testsupport::Ui().shown.size(), 0);
    }

    void noOrganisationsAtAll() {
        // With a single person row, the organisation section still appears with a count of {0} and
        // fetches nothing.
        Open({WithPerson(DealRow("1", "0", "1"), "1", "Иванов", "Иван")});
        SectionNode* top = At(*m_tree, {1});
        QCOMPARE(top->caption, QStringLiteral(" Участники - организации {0} "));
        QCOMPARE(top->childMode, 3);
        QVERIFY(m_tree->Fetch(*top, std::nullopt, false, 10).empty());
    }

    void fetches_data() {
        QTest::addColumn<int>("relative");  // -1: none
        QTest::addColumn<bool>("backward");
        QTest::addColumn<int>("wanted");
        QTest::addColumn<QList<int>>("made");
        // Going backward starts just before the relative position, nearest first, and stops at
        // position 0. Without a relative position it starts from the last deal, so 2 wanted gives
        // 7 and 6.
        QTest::newRow("backward from 5, three") << 5 << true << 3 << QList<int>{4, 3, 2};
        QTest::newRow("backward from 1") << 1 << true << 3 << QList<int>{0};
        QTest::newRow("backward from the end") << -1 << true << 2 << QList<int>{7, 6};
        QTest::newRow("forward from the start") << -1 << false << 3 << QList<int>{0, 1, 2};
        // Going forward starts just after the relative position and stops at the last of the eight
        // deals. Starting from 7, nothing is left.
        QTest::newRow("forward to the end") << 5 << false << 9 << QList<int>{6, 7};
        QTest::newRow("start outside the range") << 7 << false << 3 << QList<int>{};
    }
    void fetches() {
        QFETCH(int, relative);
        QFETCH(bool, backward);
        QFETCH(int, wanted);
        QFETCH(QList<int>, made);
        QList<Cells> rows;
        // Eight one-row deals, numbered 1–8, so position p is captioned with p + 1 twice.
        for (int d = 1; d <= 8; ++d) rows << WithOrganisation(DealRow(QString::number(d), "0", "1"), "1", "АО");
        Open(rows);
        SectionNode* deals = At(*m_tree, {0});
        QStringList panel;
        m_tree->FetchProgress = [&panel](const QString& text) { panel << text; };
        const auto got = m_tree->Fetch(*deals, relative < 0 ? std::nullopt : std::optional<int32_t>(relative), backward,
                                       int16_t(wanted));
        QCOMPARE(Positions(got), made);
        for (int p : made) QCOMPARE(deals->children[size_t(p)]->caption, QStringLiteral(" %1. Сделка № %1 ").arg(p + 1));
        // Panel 2 names the child made last, and is empty when the fetch ends.
        QVERIFY(!panel.isEmpty());
        // The final progress report is an empty string, even when nothing was made.
        QCOMPARE(panel.last(), QString());
        if (!made.isEmpty()) QCOMPARE(panel.at(panel.size() - 2), deals->children[size_t(made.last())]->caption);
    }

    void childMadeWithABatchAroundIt() {
        QList<Cells> rows;
        for (int d = 1; d <= 200; ++d) rows << WithOrganisation(DealRow(QString::number(d), "0", "1"), "1", "АО");
        Open(rows);
        SectionNode* deals = At(*m_tree, {0});
        // Counting sizes the children vector to 200 empty slots; a node exists only in a slot that
        // has been made.
        m_tree->CountChildren(*deals);
        QCOMPARE(deals->children.size(), size_t(200));
        // The last one first: a backward batch from the end.
        QVERIFY(m_tree->Child(*deals, 199));
        QVERIFY(deals->children[size_t(200 - SectionTree::kBatch)]);
        QVERIFY(!deals->children[size_t(199 - SectionTree::kBatch)]);
        // Just above a made one: backward again, up to the next made one at most.
        QVERIFY(m_tree->Child(*deals, 199 - SectionTree::kBatch));
        // The second request fills the next kBatch slots below the first batch, so 200 − 2·kBatch
        // is made, while position 0 is still empty.
        QVERIFY(deals->children[size_t(200 - 2 * SectionTree::kBatch)]);
        QVERIFY(!deals->children[0]);
        QCOMPARE(deals->children[5], nullptr);
        // Asking for position 5 makes it but leaves 4 empty.
        QVERIFY(m_tree->Child(*deals, 5));
        QVERIFY(!deals->children[4]);
        QCOMPARE(deals->children[5]->caption, QStringLiteral(" 6. Сделка № 6 "));
    }

    void unknownKindAndUnexpectedPosition() {
        SectionNode odd;
        // No NodeKind has the value 99. Fetching under it makes nothing and shows one message,
        // whose text ends with "Unknown" and the number.
        odd.kind = static_cast<NodeKind>(99);
        QVERIFY(m_tree->Fetch(odd, std::nullopt, false, 5).empty());
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown.at(0).text, QStringLiteral("Куда это мы попали? Не понятный узел дероева!Unknown99"));
        // The participant \Objs kinds are no parents either.
        SectionNode* objs = At(*m_tree, {0, 0, 1, 0, 0});
        // A participant's subject list under a deal is not accepted by Prepare, so fetching under
        // it shows a second message.
        QVERIFY(!SectionTree::Prepare(objs->kind));
        QVERIFY(m_tree->Fetch(*objs, std::nullopt, false, 5).empty());
        QCOMPARE(testsupport::Ui().shown.size(), 2);
    }
};

VELMORA_TEST_MAIN(TestSectionTree)
#include "tst_section_tree.moc"
