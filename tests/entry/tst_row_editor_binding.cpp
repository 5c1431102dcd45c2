// The row editor's binding of columns to controls, what OK writes back from a control, where picks
// from the reference books go, and the organisation page's places.
#include "data/document/column_catalog.h"
#include "entry/pick_columns.h"
#include "entry/row_editor_binding.h"
#include "entry/row_editor_org_layout.h"
#include "entry/row_editor_write_back.h"

#include "test_sandbox.h"

#include <QSet>

using namespace roweditor;

// Covers the roweditor tables: each column's binding, the tab of a column, what CellAfterOk writes
// back, the pick targets and the organisation page's layout. These are pure functions over fixed
// tables, so no form is shown.
class TestRowEditorBinding : public QObject {
    Q_OBJECT
private slots:
    // Each bound column is counted once, so the kinds add up to kBoundColumns: 46 + 31 + 14 = 91.
    // Column 92 having no binding agrees with that.
    void everyColumnHasOneControl() {
        QMap<ControlKind, int> kinds;
        QSet<QString> names;
        QSet<int> multiLine, rightAligned;
        for (int col = 1; col <= kBoundColumns; ++col) {
            const ColumnBinding* b = BindingOf(col);
            QVERIFY(b);
            QCOMPARE(b->column, col);
            ++kinds[b->kind];
            names.insert(QString::fromLatin1(b->control));
            if (b->multiLine) multiLine.insert(col);
            if (b->rightAligned) rightAligned.insert(col);
            // Columns 1 and 41 are the only bound ones whose tab is 0; every other column names
            // its tab.
            QCOMPARE(b->tab == 0, col == 1 || col == 41);
        }
        QCOMPARE(kinds.value(ControlKind::Text), 46);
        QCOMPARE(kinds.value(ControlKind::List), 31);
        QCOMPARE(kinds.value(ControlKind::Dictionary), 14);
        // Control names are unique: 91 columns give 91 distinct names.
        QCOMPARE(names.size(), kBoundColumns);
        QCOMPARE(multiLine, (QSet<int>{37, 42, 61, 64, 65, 66, 78, 91}));
        QCOMPARE(rightAligned, (QSet<int>{32, 33, 34, 35}));
        QVERIFY(!BindingOf(0));
        QVERIFY(!BindingOf(92));
    }

    // A coded control's kind and width are those the column catalog records for its column.
    void codedControlsAgreeWithTheCatalog() {
        // A text control never cuts (cut 0). A coded control carries its catalog column's
        // dictionary type and cuts to the catalog's data width, with column 40 as the one
        // exception.
        for (const ColumnBinding& b : Bindings()) {
            // The catalog entry is looked up by the binding's column number.
            const ColumnProps* props = mxBigData::GetColumnProps(b.column);
            const QByteArray where = QByteArray::number(b.column);
            if (b.kind == ControlKind::Text) {
                QCOMPARE(b.cut, 0);
                continue;
            }
            QVERIFY2(b.dictKind == props->DictType, where);
            if (b.kind == ControlKind::List) {
                QVERIFY2(b.list != dealcodes::CodeList::None, where);
                // A list also cuts to the code length of its own code list, so list and catalog
                // must agree on that width.
                QVERIFY2(b.cut == dealcodes::CodeLength(b.list), where);
            }
            // Column 40 cuts at the first blank instead of at a width. The "okved picked" row
            // below shows the effect: "46.90 – старое" becomes "46.90".
            if (b.column == 40) QCOMPARE(b.cut, kCutAtFirstBlank);
            else QVERIFY2(b.cut == props->DataWidth, where);
        }
    }

    // The rows probe each tab's edges: 35/36, 58/59, 66/67 and 91/92. Columns outside 1..91 (-1,
    // 0, 92, 1000) get tab 1. So does 41, although it lies among tab-2 columns.
    void tabOfColumn_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("tab");
        for (int c : {-1, 0, 1, 2, 30, 35, 41, 92, 96, 1000}) QTest::newRow(qPrintable(QString::number(c))) << c << 1;
        for (int c : {36, 40, 42, 58}) QTest::newRow(qPrintable(QString::number(c))) << c << 2;
        for (int c : {59, 66}) QTest::newRow(qPrintable(QString::number(c))) << c << 3;
        for (int c : {67, 91}) QTest::newRow(qPrintable(QString::number(c))) << c << 4;
    }
    // TabOfColumn answers for any column. The binding's own tab is checked against it only where
    // that tab is above 0, which leaves out columns 1 and 41.
    void tabOfColumn() {
        QFETCH(int, column);
        QFETCH(int, tab);
        QCOMPARE(TabOfColumn(column), tab);
        if (const ColumnBinding* b = BindingOf(column); b && b->tab > 0) QCOMPARE(b->tab, tab);
    }

    // What the user left alone comes back as it came; what was touched, as the binding says.
    void cellAfterOk_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("text");  // text and dictionary boxes: their text at OK
        QTest::addColumn<int>("entry");     // lists: their entry at OK
        QTest::addColumn<bool>("touched");
        QTest::addColumn<QString>("expected");
        // An untouched text box returns the cell exactly, CR LF included. A touched one returns
        // its text with the trailing blank kept.
        QTest::newRow("text kept") << 16 << "a\r\nb" << "a\r\nb" << 0 << false << "a\r\nb";
        QTest::newRow("text typed") << 16 << "a" << "b " << 0 << true << "b ";
        // An untouched list keeps the cell whole. This holds even when the cell has words after
        // the code or is "да" with entry 0.
        QTest::newRow("entry shown, kept whole") << 3 << "1 - да" << "" << 2 << false << "1 - да";
        QTest::newRow("trailing blank kept") << 3 << "1 " << "" << 2 << false << "1 ";
        QTest::newRow("words after the code kept") << 2 << "2 abc" << "" << 3 << false << "2 abc";
        QTest::newRow("yes/no in words kept") << 3 << "да" << "" << 0 << false << "да";
        // A touched list on entry 0 empties the cell.
        QTest::newRow("emptied") << 3 << "1" << "" << 0 << true << "";
        // A touched list writes its entry's code: entry 15 on column 13 comes out as "015".
        QTest::newRow("entry chosen") << 13 << "да" << "" << 15 << true << "015";
        // Choosing the shown entry again still rewrites the cell as the bare code, dropping the
        // words after it.
        QTest::newRow("the shown entry chosen again") << 2 << "2 abc" << "" << 3 << true << "2";
        QTest::newRow("unknown long code kept") << 38 << "123456789012" << "123456789012" << 0 << false
                                                << "123456789012";
        // A touched text on column 38 is cut to its width: 13 typed characters keep the first 10.
        QTest::newRow("unknown long code edited") << 38 << "123456789012" << "1234567890123" << 0 << true
                                                  << "1234567890";
        // An untouched dictionary box gives back the cell as it was, not the "code – name" it
        // shows.
        QTest::newRow("known code shown with its name") << 44 << "643" << "643 – РОССИЯ" << 0 << false << "643";
        QTest::newRow("blanks around a known code kept") << 45 << " 643 " << "643 – РОССИЯ" << 0 << false << " 643 ";
        QTest::newRow("okved with its old name kept") << 40 << "46.90 – старое" << "46.90 – Торговля" << 0 << false
                                                      << "46.90 – старое";
        QTest::newRow("okved picked") << 40 << "46.90 – старое" << "46.90 – Торговля" << 0 << true << "46.90";
        QTest::newRow("code box cleared") << 54 << "796" << "" << 0 << true << "";
        // A touched code box is trimmed: "  840 " gives "840".
        QTest::newRow("typed with blanks") << 49 << "" << "  840 " << 0 << true << "840";
    }
    void cellAfterOk() {
        QFETCH(int, column);
        QFETCH(QString, cell);
        QFETCH(QString, text);
        QFETCH(int, entry);
        QFETCH(bool, touched);
        QFETCH(QString, expected);
        ControlState state;
        state.text = text;
        state.entry = entry;
        state.touched = touched;
        // BindingOf is dereferenced unchecked; every column in the rows above is bound.
        QCOMPARE(CellAfterOk(*BindingOf(column), cell, state), expected);
    }

    // Each pick target maps one element of a picked array to a row column. The lists give the
    // order in which elements are spread.
    void picksFillTheirGroups() {
        auto columns = [](const QList<PickTarget>& targets) {
            QList<int> c;
            for (const PickTarget& t : targets) c << t.column;
            return c;
        };
        // The subject pick's elements go to columns 37, 36, 38, 39, 40 and 54, starting with
        // element 0.
        QCOMPARE(columns(SubjectPickTargets()), (QList<int>{37, 36, 38, 39, 40, 54}));
        QCOMPARE(SubjectPickTargets().first().element, 0);
        QCOMPARE(TerritorialPickTargets().size(), 10);
        QCOMPARE(TerritorialPickTargets().last().element, 9);
        QCOMPARE(TerritorialPickTargets().last().column, 53);
        // The organisation pick starts at element 1, so element 0 lands in no column.
        QCOMPARE(OrganisationPickTargets().first().element, 1);  // element 0 "ЮЛ" is not used
        QCOMPARE(columns(OrganisationPickTargets()).last(), 66);
        QCOMPARE(PersonPickTargets().size(), 25);
        // The person list at index 12 takes element 13, so the list skips one element before it.
        QCOMPARE(PersonPickTargets().at(12).element, 13);  // the date of issue
        QCOMPARE(PersonPickTargets().at(12).column, 79);
    }

    // With the design's sizes the organisation page comes out at the design's places.
    void organisationPageAtTheDesignPlaces() {
        QHash<QString, QSize> sizes;
        auto label = [&](const QString& name, int width) { sizes.insert(name, QSize(width, 195)); };
        label(QStringLiteral("ltheLabe2_I"), 2500);
        label(QStringLiteral("theLabel2_I_1"), 150);
        label(QStringLiteral("theLabel2_I_2"), 3135);
        for (const char* line : {"020", "030", "040", "050", "060", "070", "080", "090"})
            label(QStringLiteral("ltheLabe2_") + QLatin1String(line), 300);
        for (int i = 3; i <= 8; ++i) label(QStringLiteral("theLabel2_I_%1").arg(i), 4000);
        sizes.insert(QStringLiteral("theComboBox2_020"), QSize(3060, 315));
        sizes.insert(QStringLiteral("theQxLabelBoxAndButton2_030"), QSize(3435, 315));
        sizes.insert(QStringLiteral("theText2_050"), QSize(1080, 315));
        sizes.insert(QStringLiteral("theText2_060"), QSize(990, 315));
        for (const char* line : {"040", "070", "080", "090"})
            sizes.insert(QStringLiteral("theText2_") + QLatin1String(line), QSize(11190, 495));
        // ArrangeOrganisationPage takes sizes keyed by control name and returns a rectangle under
        // each same name.
        const QHash<QString, QRect> p = ArrangeOrganisationPage(sizes);
        auto at = [&](const char* name) { return p.value(QLatin1String(name)).topLeft(); };
        // Row 435 shows the gaps. Label I_1 at 390 is 150 wide; 390 + 150 + 195 = 735 for
        // ltheLabe2_020. Then 735 + 300 + 195 = 1230 for the combo. The combo (315 tall) sits at
        // 375 so its centre, 532.5, matches the 195-tall labels at 435.
        QCOMPARE(at("ltheLabe2_I"), QPoint(195, 120));
        QCOMPARE(at("theLabel2_I_1"), QPoint(390, 435));
        QCOMPARE(at("ltheLabe2_020"), QPoint(735, 435));
        QCOMPARE(at("theComboBox2_020"), QPoint(1230, 375));
        QCOMPARE(at("theLabel2_I_2"), QPoint(4680, 435));
        QCOMPARE(at("ltheLabe2_030"), QPoint(8010, 435));
        QCOMPARE(at("theQxLabelBoxAndButton2_030"), QPoint(8505, 375));
        const struct {
            const char* label;
            const char* code;
            int top;
        } captions[] = {{"theLabel2_I_3", "ltheLabe2_040", 870},  {"theLabel2_I_4", "ltheLabe2_050", 1770},
                        {"theLabel2_I_5", "ltheLabe2_060", 2205}, {"theLabel2_I_6", "ltheLabe2_070", 2640},
                        {"theLabel2_I_7", "ltheLabe2_080", 3540}, {"theLabel2_I_8", "ltheLabe2_090", 4440}};
        for (const auto& c : captions) {
            // Each caption row puts its label at x 390 and its code label at x 8010, on the same
            // top.
            QCOMPARE(at(c.label), QPoint(390, c.top));
            QCOMPARE(at(c.code), QPoint(8010, c.top));
        }
        const struct {
            const char* box;
            QRect place;
        } boxes[] = {{"theText2_040", QRect(585, 1155, 11355, 495)}, {"theText2_050", QRect(8505, 1710, 1080, 315)},
                     {"theText2_060", QRect(8505, 2145, 990, 315)},  {"theText2_070", QRect(585, 2925, 11355, 495)},
                     {"theText2_080", QRect(585, 3825, 11355, 495)}, {"theText2_090", QRect(585, 4725, 11355, 495)}};
        // The wide boxes start at 585 and are 11355 wide whatever width was given (11190 here).
        // Each sits 90 below its caption's bottom: 870 + 195 + 90 = 1155. The next caption comes
        // 120 below the box: 1155 + 495 + 120 = 1770.
        for (const auto& b : boxes) QCOMPARE(p.value(QLatin1String(b.box)), b.place);
        // Captions keep their sizes.
        QCOMPARE(p.value(QStringLiteral("theLabel2_I_2")).size(), QSize(3135, 195));
    }

    // A caption that had to wrap pushes the rows below it down instead of running into them.
    void wrappedCaptionPushesTheRowsDown() {
        // Every caption gets the same small size, so only the two tall captions set below can move
        // rows.
        QHash<QString, QSize> sizes;
        for (const char* name : {"ltheLabe2_I", "theLabel2_I_1", "theLabel2_I_2", "ltheLabe2_020", "ltheLabe2_030",
                                 "theLabel2_I_3", "ltheLabe2_040", "theLabel2_I_4", "ltheLabe2_050", "theLabel2_I_5",
                                 "ltheLabe2_060", "theLabel2_I_6", "ltheLabe2_070", "theLabel2_I_7", "ltheLabe2_080",
                                 "theLabel2_I_8", "ltheLabe2_090"})
            sizes.insert(QLatin1String(name), QSize(300, 195));
        // Caption I_2 is 600 tall and I_7 is 400 tall, well over the usual 195.
        sizes.insert(QStringLiteral("theLabel2_I_2"), QSize(3135, 600));
        sizes.insert(QStringLiteral("theLabel2_I_7"), QSize(7000, 400));
        for (const char* name : {"theComboBox2_020", "theQxLabelBoxAndButton2_030", "theText2_050", "theText2_060"})
            sizes.insert(QLatin1String(name), QSize(1000, 315));
        for (const char* name : {"theText2_040", "theText2_070", "theText2_080", "theText2_090"})
            sizes.insert(QLatin1String(name), QSize(1000, 495));
        const QHash<QString, QRect> p = ArrangeOrganisationPage(sizes);
        // The rows under each tall caption must begin below its bottom edge.
        QVERIFY(p.value(QStringLiteral("theLabel2_I_3")).top() > p.value(QStringLiteral("theLabel2_I_2")).bottom());
        QVERIFY(p.value(QStringLiteral("theText2_080")).top() > p.value(QStringLiteral("theLabel2_I_7")).bottom());
    }
};

VELMORA_TEST_MAIN(TestRowEditorBinding)
#include "tst_row_editor_binding.moc"
