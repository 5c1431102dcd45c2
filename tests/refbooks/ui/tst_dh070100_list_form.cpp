// The territorial parameters list on a temporary reference-book database: typing into the filter
// from anywhere, the rows it leaves, the buttons, the result of a pick, the record commands with
// their shortcuts, questions and refusals, and the window's stored placement.
#include "../heap_test_support.h"
#include "list_test_support.h"
#include "type_text.h"
#include "offscreen_screens.h"
#include "when_open.h"

#include "data/dicts/dicts.h"
#include "data/engine/db_engine_cursor.h"
#include "refbooks/heap_faults.h"
#include "refbooks/heap_recordset.h"
#include "refbooks/refbook_launchers.h"
#include "refbooks/ui/dh070100_blank_form.h"
#include "refbooks/ui/dh070100_list_form.h"
#include "refbooks/ui/grouped_header_view.h"
#include "refbooks/ui/qx_label_box.h"
#include "refbooks/ui/qx_label_box_and_button.h"
#include "refbooks/ui/refbook_forms_ui.h"
#include "refbooks/ui/type_to_filter.h"
#include "shared/program_error.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

using namespace heaptest;

namespace {

// Settings key under which the list keeps its placement; init hands it to FreshList with the five
// value names, and the placement tests write and read it directly.
const QString kKey = SettingsKeys::Sub(QStringLiteral("DH070100ListForm"));

// Dereferences without a check; init verifies that the recordset exists before any test body calls
// this.
HeapRecordset& Rs() { return *mxDictsHeap::DH070100RS(); }

// Appends one record to the territorial parameters recordset, with the values given in field
// order.
void Store(const QStringList& values) { listtest::Store(Rs(), values); }

// Builds ten fields from n. Fields 2 and 6 hold the bare number and the rest hold "r" plus n, so
// Record(7) is {"r7","r7","7","r7","r7","r7","7","r7","r7","r7"}; the first field doubles as the
// row's label in Rows.
QStringList Record(int n) {
    const QString t = QStringLiteral("r%1").arg(n);
    return {t, t, QString::number(n), t, t, t, QString::number(n), t, t, t};
}

// Reads every stored record from the recordset, not from the grid, so comparisons also see records
// that the filter hides.
QList<QStringList> Table() { return listtest::Table(Rs()); }

// The first field of every shown row.
QStringList Rows(const DH070100ListForm& form) { return listtest::Rows(form.Grid(), 0); }

// Makes the given grid row current, as a click would, before a command that works on the current
// row.
void SelectRow(DH070100ListForm& form, int row) { listtest::SelectRow(form.Grid(), row); }

using listtest::Button;
using listtest::FilterBox;
using listtest::Shown;

using OpenList = listtest::OpenList<DH070100ListForm>;

}  // namespace

// One test class drives the list over its real recordset. Each slot opens its own form through
// OpenList or through the launcher.
class TestDH070100ListForm : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void initTestCase() { listtest::StartCase(); }
    void cleanupTestCase() { listtest::EndCase(); }
    // Runs before every test function, so each one starts from FreshList's state for the temporary
    // directory and the five placement names.
    void init() {
        QVERIFY(listtest::FreshList(dir, kKey, {"Left", "Top", "Width", "Height", "WindowState"}));
        QVERIFY(mxDictsHeap::DH070100RS());
    }

    // Covers the pick variant that the default OpenList opens: its title, its prompt-styled
    // filter, hidden Delete, and OK as the default button.
    void look() {
        Store(Record(1));
        OpenList list;
        DH070100ListForm& form = list.form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Выбор территориальных параметров (070-100)"));
        QCOMPARE(FilterBox(form)->text(), TypeToFilter::kPrompt);
        QVERIFY(FilterBox(form)->font().italic());
        QVERIFY(!Button(form, "theDelete")->isVisible());
        QVERIFY(Button(form, "theOK")->isVisible() && Button(form, "theOK")->isDefault());
        // The grid's header must be the grouping header; the four group captions read from it are
        // compared in order.
        auto* header = qobject_cast<GroupedHeaderView*>(form.Grid()->horizontalHeader());
        QVERIFY(header);
        QStringList groups;
        for (const auto& g : header->Groups()) groups << g.caption;
        QCOMPARE(groups, QStringList({"ОКСМ", "Место отправки (погрузки) - только для товаров",
                                      "Место совершения сделки", "Код"}));
        // Groups 1 and 4 keep their width, 2 and 3 share the rest: every column fits without scrolling.
        int total = 0;
        // Sums all ten section widths to prove the columns fill the viewport exactly, with no
        // horizontal scroll.
        for (int c = 0; c < 10; ++c) total += header->sectionSize(c);
        QCOMPARE(total, form.Grid()->viewport()->width());
        QVERIFY(header->sectionSize(0) >= 100);
        // The width pairs checked here (0 and 9, 1 and 5, 3 and 7) hold equal widths for columns
        // at matching places in their groups.
        QCOMPARE(header->sectionSize(9), header->sectionSize(0));
        QCOMPARE(header->sectionSize(1), header->sectionSize(5));
        QCOMPARE(header->sectionSize(3), header->sectionSize(7));
        // The window springs back to its least width.
        form.resize(100, 100);
        // A resize to 100 by 100 is undone: the width returns to 9600 / 15, which is 640.
        QCOMPARE(form.width(), 9600 / 15);
    }

    void browseMode() {
        // Passing false opens the browse variant, which has another title, no OK, and Cancel
        // labelled Закрыть.
        OpenList list(false);
        QCOMPARE(list.form.windowTitle(), QStringLiteral("Территориальные параметры"));
        QVERIFY(!Button(list.form, "theOK")->isVisible());
        QCOMPARE(Button(list.form, "theCancel")->text(), QStringLiteral("Закрыть"));
    }

    // Typing anywhere filters; the region of the deal matches, that of dispatch does not.
    void typingFilters_data() {
        // Each row gives the text typed and the first fields of the rows expected to remain.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("city in lower case") << "моск" << QStringList{"a"};
        // Row b holds 77 in field 2 and row c holds it in field 6, so only c remaining shows that
        // field 6 is searched and field 2 is not.
        QTest::newRow("region of the deal") << "77" << QStringList{"c"};
        // Row d holds Ёлкино in field 4 and row b in field 8; only d matches, and lower-case
        // typing still matches the capital Ё.
        QTest::newRow("settlement of dispatch, not of the deal") << "ёлк" << QStringList{"d"};
        QTest::newRow("nothing matches") << "xyz" << QStringList{};
    }
    void typingFilters() {
        QFETCH(QString, typed);
        QFETCH(QStringList, rows);
        // Four rows whose first fields a to d label them; each puts one searchable value in a
        // different column.
        Store({"a", "", "", "Москва", "", "", "", "", "", ""});
        Store({"b", "", "77", "", "", "", "", "", "Ёлкино", ""});
        Store({"c", "", "", "", "", "", "77", "", "", ""});
        Store({"d", "", "", "", "Ёлкино", "", "", "", "", ""});
        OpenList list;
        DH070100ListForm& form = list.form;
        // Before typing, all four rows are shown.
        QCOMPARE(Rows(form).size(), 4);
        // Keys go to the grid, not the filter box; the box's text proves they were routed into the
        // filter.
        TypeText(form.Grid(), typed);
        QCOMPARE(FilterBox(form)->text(), typed);
        // A set filter is bold, while the empty prompt in look is italic.
        QVERIFY(FilterBox(form)->font().bold());
        QCOMPARE(Rows(form), rows);
        // OK and Edit follow whether any row remains; with "xyz" both are disabled.
        QCOMPARE(Button(form, "theOK")->isEnabled(), !rows.isEmpty());
        QCOMPARE(Button(form, "theEdit")->isEnabled(), !rows.isEmpty());
        // Backspace widens again, one character at a time; on the empty filter it does nothing.
        for (int i = 0; i < typed.size() + 2; ++i) QTest::keyClick(form.Grid(), Qt::Key_Backspace);
        // Two presses more than the typed length test that Backspace on an empty filter changes
        // nothing and keeps the prompt.
        QCOMPARE(Rows(form).size(), 4);
        QCOMPARE(FilterBox(form)->text(), TypeToFilter::kPrompt);
    }

    // A blank typed while a button has the focus extends the filter and presses nothing.
    void blankOnAButton() {
        // Both cities contain Новгород, so only the word typed after the blank narrows the list to
        // row a.
        Store({"a", "", "", "Нижний Новгород", "", "", "", "", "", ""});
        Store({"b", "", "", "Новгород", "", "", "", "", "", ""});
        OpenList list;
        // The card would open inside the key's own handling.
        const testsupport::ClosesWhenOpen<DH070100BlankForm> cards;
        TypeText(list.form.Grid(), QStringLiteral("нижний"));
        Button(list.form, "theAdd")->setFocus();
        // Space on a focused push button would normally click it; here it must become a blank in
        // the filter.
        QTest::keyClick(Button(list.form, "theAdd"), Qt::Key_Space);
        TypeText(Button(list.form, "theAdd"), QStringLiteral("н"));
        // No card was opened and closed, so Add was never pressed.
        QCOMPARE(cards.Closed(), 0);
        QCOMPARE(FilterBox(list.form)->text(), QStringLiteral("нижний н"));
        QCOMPARE(Rows(list.form), QStringList({"a"}));
        // Two records remain, so nothing was added.
        QCOMPARE(Rs().RecordCount(), 2);
    }

    // Down in the filter box goes to the grid, Up on the first row back to the box.
    void arrowsBetweenFilterAndGrid() {
        Store(Record(1));
        Store(Record(2));
        OpenList list;
        // The grid holds the focus as soon as the list opens.
        QCOMPARE(list.form.focusWidget(), list.form.Grid());
        // Down moves from row 0 to row 1, so row 0 was current on open.
        QTest::keyClick(list.form.Grid(), Qt::Key_Down);
        QCOMPARE(list.form.Grid()->currentIndex().row(), 1);
        // Up from row 1 only moves the current row to row 0; the focus stays in the grid.
        QTest::keyClick(list.form.Grid(), Qt::Key_Up);
        QCOMPARE(list.form.focusWidget(), list.form.Grid());
        // A second Up, now on the first row, hands the focus to the filter box.
        QTest::keyClick(list.form.Grid(), Qt::Key_Up);
        QCOMPARE(list.form.focusWidget(), FilterBox(list.form));
        QTest::keyClick(FilterBox(list.form), Qt::Key_Down);
        QCOMPARE(list.form.focusWidget(), list.form.Grid());
    }

    // An empty table: Add only; Enter and OK pick nothing.
    void emptyTable() {
        // Nothing is stored, so the grid starts empty.
        OpenList list;
        DH070100ListForm& form = list.form;
        QVERIFY(Button(form, "theAdd")->isEnabled());
        QVERIFY(!Button(form, "theEdit")->isEnabled());
        QVERIFY(!Button(form, "theOK")->isEnabled());
        // Return with no current row neither closes the form nor sets a result.
        QTest::keyClick(form.Grid(), Qt::Key_Return);
        QVERIFY(form.isVisible());
        QVERIFY(!form.Result());
        // A double click on the empty grid warns and stays.
        QTest::mouseDClick(form.Grid()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        // The warning is reported as the form title, a colon, and the text.
        QCOMPARE(Shown(), QStringList({"Выбор территориальных параметров (070-100): Необходимо выбрать элемент справочника."}));
        QVERIFY(form.isVisible());
    }

    // OK and Enter give the current row's ten texts; Отмена and the close box nothing.
    void result_data() {
        // how picks the action: 0 OK, 1 Enter, 2 double click, 3 Cancel, 4 the close box; picked
        // is whether a result is expected.
        QTest::addColumn<int>("how");
        QTest::addColumn<bool>("picked");
        QTest::newRow("OK") << 0 << true;
        QTest::newRow("Enter") << 1 << true;
        QTest::newRow("double click") << 2 << true;
        QTest::newRow("Отмена") << 3 << false;
        QTest::newRow("close box") << 4 << false;
    }
    void result() {
        QFETCH(int, how);
        QFETCH(bool, picked);
        Store(Record(1));
        Store(Record(2));
        // The handler runs once the modal list opens inside the launcher, selects row 1, then
        // performs the action chosen by how.
        const auto driver = testsupport::WhenOpen<DH070100ListForm>([&](DH070100ListForm& form) {
            SelectRow(form, 1);
            // The rectangle of row 1, column 3 gives the double-click point inside a data cell.
            const QRect cell = form.Grid()->visualRect(form.Grid()->model()->index(1, 3));
            switch (how) {
            case 0: QTest::mouseClick(Button(form, "theOK"), Qt::LeftButton); break;
            case 1: QTest::keyClick(form.Grid(), Qt::Key_Return); break;
            case 2: QTest::mouseDClick(form.Grid()->viewport(), Qt::LeftButton, {}, cell.center()); break;
            case 3: QTest::mouseClick(Button(form, "theCancel"), Qt::LeftButton); break;
            // Code 4 presses nothing here; the row then expects no result.
            default: break;
            }
        });
        // The launcher opens the pick variant and returns the ten texts only when a row was
        // picked.
        const std::optional<PickArray> r = mxDictsHeap::DoFormDH070100(true);
        QCOMPARE(bool(r), picked);
        // Row 1 holds the second stored record, so the pick equals Record(2).
        if (picked) QCOMPARE(*r, Record(2));
    }

    // In browse mode a double click closes the list too.
    void doubleClickClosesBrowseMode() {
        Store(Record(1));
        OpenList list(false);
        const QRect cell = list.form.Grid()->visualRect(list.form.Grid()->model()->index(0, 0));
        // Double-clicking row 0 in browse mode hides the form and still records that row as the
        // result.
        QTest::mouseDClick(list.form.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(!list.form.isVisible());
        QCOMPARE(*list.form.Result(), Record(1));
    }

    // Items 2 and 5 of 8 deleted through the list: editing and deleting item 7 reach the 5th record.
    void recordOperations() {
        // Eight records r1 to r8 in storage order.
        for (int n = 1; n <= 8; ++n) Store(Record(n));
        OpenList list(false);
        DH070100ListForm& form = list.form;
        // After row 1 (r2) goes, r5 moves up to row 3, so the second pass deletes r5.
        for (int row : {1, 3}) {  // items 2, then 5 (now the 4th row)
            SelectRow(form, row);
            // Queues the answer to the delete question that HandleActionCommand asks.
            testsupport::Ui().pushAnswer(MsgAnswer::Ok);
            form.HandleActionCommand(QStringLiteral("delete_line"));
        }
        QCOMPARE(Shown(), QStringList({"Территориальные параметры: Вы действительно хотите удалить запись?",
                                       "Территориальные параметры: Вы действительно хотите удалить запись?"}));
        QCOMPARE(Rows(form), QStringList({"r1", "r3", "r4", "r6", "r7", "r8"}));
        QCOMPARE(form.Grid()->currentIndex().row(), 3);  // the same row number, now the next record

        // Row 4 of the six remaining rows is r7.
        SelectRow(form, 4);  // item 7
        QString title;
        const auto driver = testsupport::WhenOpen<DH070100BlankForm>([&](DH070100BlankForm& card) {
            title = card.windowTitle();
            // Control 3 is the fourth field of the card; the edited record expects Казань in field
            // 3.
            qobject_cast<QLineEdit*>(card.Control(3))->setText(QStringLiteral("Казань"));
            QTest::mouseClick(card.findChild<QPushButton*>(QStringLiteral("theOK")), Qt::LeftButton);
        });
        // Ctrl+E opens the card through the keyboard shortcut, while the handler above fills it
        // and presses OK.
        QTest::keyClick(form.Grid(), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(title, QStringLiteral("Редактирование территориальных параметров 070-100"));
        QStringList edited = Record(7);
        edited[3] = QStringLiteral("Казань");
        // Table index 4 is r7 in storage too, since six records remain in the same order as the
        // grid.
        QCOMPARE(Table().value(4), edited);
        QCOMPARE(form.Grid()->model()->index(4, 3).data().toString(), QStringLiteral("Казань"));

        // A Cancel answer keeps the record: six remain.
        testsupport::Ui().pushAnswer(MsgAnswer::Cancel);
        form.HandleActionCommand(QStringLiteral("delete_line"));
        QCOMPARE(Table().size(), 6);
        testsupport::Ui().pushAnswer(MsgAnswer::Ok);
        form.HandleActionCommand(QStringLiteral("delete_line"));
        const QList<QStringList> table = Table();
        QCOMPARE(table.size(), 5);
        // With r7 gone, index 4 in storage is r8.
        QCOMPARE(table.value(4), Record(8));
        QCOMPARE(Rows(form), QStringList({"r1", "r3", "r4", "r6", "r8"}));
        // The last row deleted: the new last row becomes current.
        SelectRow(form, 4);
        testsupport::Ui().pushAnswer(MsgAnswer::Ok);
        form.HandleActionCommand(QStringLiteral("delete_line"));
        // Deleting r8 at row 4 leaves rows 0 to 3, so row 3 becomes current.
        QCOMPARE(form.Grid()->currentIndex().row(), 3);
    }

    // Ctrl+D duplicates the current row without the card; the copy is the last row and current.
    void duplicateNeedsNoCard() {
        Store(Record(1));
        Store(Record(2));
        OpenList list;
        // The counter proves that Ctrl+D never opens the card.
        const testsupport::ClosesWhenOpen<DH070100BlankForm> cards;
        SelectRow(list.form, 0);
        QTest::keyClick(list.form.Grid(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(cards.Closed(), 0);
        // The copy of Record(1) is appended after the existing records, not inserted next to its
        // source.
        QCOMPARE(Table(), QList<QStringList>({Record(1), Record(2), Record(1)}));
        QCOMPARE(Rows(list.form), QStringList({"r1", "r2", "r1"}));
        QCOMPARE(list.form.Grid()->currentIndex().row(), 2);
    }

    // Ctrl+N adds through the card; a cancelled card stores nothing. A record that the filter hides
    // is stored all the same.
    void addThroughTheCard() {
        Store(Record(1));
        OpenList list;
        QString title;
        // This handler only reads the title and presses no OK; the checks after it show nothing
        // was stored.
        const auto cancelled = testsupport::WhenOpen<DH070100BlankForm>(
            [&](DH070100BlankForm& card) { title = card.windowTitle(); });
        QTest::keyClick(list.form.Grid(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(title, QStringLiteral("Добавление территориальных параметров 070-100"));
        QCOMPARE(Table().size(), 1);
        QCOMPARE(Rows(list.form).size(), 1);

        // With the filter r1 set, the next record, 643, will not match it.
        TypeText(list.form.Grid(), QStringLiteral("r1"));
        const auto stored = testsupport::WhenOpen<DH070100BlankForm>([&](DH070100BlankForm& card) {
            // Control 0 is the label box with a button; SetText puts the code 643 into the first
            // field.
            auto* box = qobject_cast<QxLabelBoxAndButton*>(card.Control(0));
            box->SetText(QStringLiteral("643"));
            qobject_cast<QLineEdit*>(card.Control(3))->setText(QStringLiteral("Омск"));
            QTest::mouseClick(card.findChild<QPushButton*>(QStringLiteral("theOK")), Qt::LeftButton);
        });
        QTest::mouseClick(Button(list.form, "theAdd"), Qt::LeftButton);
        // Only the fields filled on the card, 0 and 3, are non-empty in the stored record.
        QCOMPARE(Table().value(1), QStringList({"643", "", "", "Омск", "", "", "", "", "", ""}));
        QCOMPARE(Rows(list.form), QStringList({"r1"}));
        // Items counts two records while the grid shows one, so a record added under a filter is
        // still kept in the list.
        QCOMPARE(list.form.Items().Count(), 2);
    }

    // A full disk when the new record is stored: the card stays open with the message and what was
    // typed; OK again, once there is room, stores it.
    void addOnAFullDiskKeepsTheCard() {
        Store(Record(1));
        OpenList list;
        // These ten values are what the card below produces from 643 and Омск.
        const QStringList typed = {"643", "", "", "Омск", "", "", "", "", "", ""};
        // The file filled up to its limit with records as big as the typed one.
        dbe::Database& db = *mxDictsHeap::HDB().Database();
        // Reads the file's current page count, which becomes the cap.
        auto pages = db.OpenSelect(QStringLiteral("PRAGMA page_count"));
        // Caps the file at its present size, so further records fail once the free pages are used
        // up.
        db.Execute(QStringLiteral("PRAGMA max_page_count = ") + QString::number(qint64(pages->GetValue(0).number())));
        // Releases the select cursor before the Store calls write.
        pages.reset();
        bool full = false;
        // The 10000 bound stops the loop if the cap never triggers; QVERIFY(full) then fails.
        for (int i = 0; i < 10000 && !full; ++i) {
            try {
                Store(typed);
            } catch (const ProgramError&) {
                // Abandons the pending add that failed, so the recordset can take the next action.
                Rs().CancelUpdate();
                full = true;
            }
        }
        QVERIFY(full);
        // before already holds the records that filled the file.
        const QList<QStringList> before = Table();
        bool stayedOpen = false;
        QStringList shownThen;
        QString kept;
        QList<QStringList> tableThen;
        const auto driver = testsupport::WhenOpen<DH070100BlankForm>([&](DH070100BlankForm& card) {
            qobject_cast<QxLabelBoxAndButton*>(card.Control(0))->SetText(QStringLiteral("643"));
            qobject_cast<QLineEdit*>(card.Control(3))->setText(QStringLiteral("Омск"));
            auto* ok = card.findChild<QPushButton*>(QStringLiteral("theOK"));
            QTest::mouseClick(ok, Qt::LeftButton);
            // Read at once after the first OK, while the cap still holds.
            stayedOpen = card.isVisible();
            shownThen = Shown();
            kept = qobject_cast<QLineEdit*>(card.Control(3))->text();
            tableThen = Table();
            // Lifts the cap, so the second OK can store the record.
            db.Execute(QStringLiteral("PRAGMA max_page_count = 1000000"));
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        QTest::mouseClick(Button(list.form, "theAdd"), Qt::LeftButton);
        QVERIFY(stayedOpen);
        // The message names the database file and the folder it lives in.
        QCOMPARE(shownThen,
                 QStringList({QStringLiteral("Корван-2: ВЕнДР: Не удалось записать данные в базу данных справочников "
                                             "\"Velmora.heap.mdb\": на диске недостаточно места.\r\n"
                                             "Папка базы данных справочников: \"%1\"\r\n"
                                             "Освободите место на этом диске и повторите действие.")
                                  .arg(QFileInfo(mxDictsHeap::HDB().FileName()).absolutePath())}));
        QCOMPARE(kept, QStringLiteral("Омск"));
        // The failed OK wrote nothing.
        QCOMPARE(tableThen, before);
        QCOMPARE(Table(), before + QList<QStringList>({typed}));
        // The list holds only r1 and the new record; the filling records were stored after it
        // opened and are not listed.
        QCOMPARE(list.form.Items().Count(), 2);
        QCOMPARE(Rows(list.form), QStringList({"r1", "643"}));
        QVERIFY(Shown().isEmpty());
    }

    // A record changed behind the list's back is neither overwritten nor deleted.
    void changedRecordRefused() {
        Store(Record(1));
        OpenList list(false);
        HeapRecordset& rs = Rs();
        // Moves the recordset to the list's first record by rowid, so the change below hits the
        // row the list shows.
        QVERIFY(rs.MoveToRowid(list.form.Items().Rowid(0)));
        rs.Edit();
        // Field 9 is changed behind the list, the way another writer would change it.
        rs.SetValue(9, QStringLiteral("FOB"));
        rs.Update();

        // The card stays open with what was typed (the driver then closes it).
        bool stayedOpen = false;
        QString kept;
        const auto driver = testsupport::WhenOpen<DH070100BlankForm>([&](DH070100BlankForm& card) {
            qobject_cast<QLineEdit*>(card.Control(3))->setText(QStringLiteral("Казань"));
            QTest::mouseClick(card.findChild<QPushButton*>(QStringLiteral("theOK")), Qt::LeftButton);
            stayedOpen = card.isVisible();
            kept = qobject_cast<QLineEdit*>(card.Control(3))->text();
        });
        // Edit opens the card on the changed record; its OK must be refused.
        QTest::mouseClick(Button(list.form, "theEdit"), Qt::LeftButton);
        QVERIFY(stayedOpen);
        QCOMPARE(kept, QStringLiteral("Казань"));
        testsupport::Ui().pushAnswer(MsgAnswer::Ok);
        list.form.HandleActionCommand(QStringLiteral("delete_line"));
        // Three messages in order: the refused save, the delete question, and the refused delete.
        QCOMPARE(Shown(), QStringList({"ВЕНДР: Справочник территориальных параметров 070-100: Почему-то не удалось "
                                       "сохранить изменения, рекомендуется выйти из программы и снова войти в программу",
                                       "Территориальные параметры: Вы действительно хотите удалить запись?",
                                       "ВЕНДР: Справочник территориальных параметров 070-100: Почему-то не удалось "
                                       "удалить, рекомендуется выйти из программы и снова войти в программу"}));
        QStringList changed = Record(1);
        changed[9] = QStringLiteral("FOB");
        // Storage keeps the change made behind the list; neither the edit nor the delete touched
        // it.
        QCOMPARE(Table(), QList<QStringList>({changed}));
        QCOMPARE(Rows(list.form), QStringList({"r1"}));
    }

    // The popup menu over a data cell: the four commands and a separator before deleting.
    void popupMenu() {
        Store(Record(1));
        OpenList list;
        QStringList items;
        // Records each menu entry as its text plus its shortcut text, or "-" for a separator.
        const auto popup = testsupport::WhenOpen<QMenu>([&](QMenu& menu) {
            for (QAction* a : menu.actions())
                items << (a->isSeparator() ? QStringLiteral("-")
                                           : a->text() + " " + a->shortcut().toString());
        });
        // Column 2 of row 0 is a data cell, where the menu has the record commands.
        const QRect cell = list.form.Grid()->visualRect(list.form.Grid()->model()->index(0, 2));
        // A mouse context-menu event at the cell's centre, in viewport and in global coordinates.
        QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(), list.form.Grid()->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(list.form.Grid()->viewport(), &event);
        // Удалить строку ends in a blank because its shortcut text is empty: deleting has no
        // shortcut.
        QCOMPARE(items, QStringList({"Добавить Ctrl+N", "Редактировать Ctrl+E", "Дублировать строку Ctrl+D", "-",
                                     "Удалить строку "}));
    }

    // Placement: stored state 1 opens normal; closed maximised stores only the state.
    void placement() {
        const CommonHelper& ch = CommonHelper::instance();
        ch.WriteSettingValue(kKey, QStringLiteral("Left"), Value(int32_t(1500)));
        ch.WriteSettingValue(kKey, QStringLiteral("Top"), Value(int32_t(1200)));
        ch.WriteSettingValue(kKey, QStringLiteral("Width"), Value(int32_t(10500)));
        ch.WriteSettingValue(kKey, QStringLiteral("Height"), Value(int32_t(6000)));
        // Stored state 1 must still open neither maximised nor minimised.
        ch.WriteSettingValue(kKey, QStringLiteral("WindowState"), Value(int32_t(1)));
        {
            OpenList list;
            QVERIFY(!list.form.isMaximized() && !list.form.isMinimized());
            // Each stored value divided by 15 gives the geometry: 1500 becomes 100, 1200 becomes
            // 80, 10500 becomes 700, 6000 becomes 400.
            QCOMPARE(list.form.geometry(), QRect(100, 80, 700, 400));
            list.form.showMaximized();
            QVERIFY(list.form.isMaximized());
            list.form.reject();
        }
        // Closing maximised stores state 2, and the normal size and place stay as stored.
        QCOMPARE(ch.ReadSettingLong(kKey, QStringLiteral("WindowState"), -1), 2);
        QCOMPARE(ch.ReadSettingLong(kKey, QStringLiteral("Width"), -1), 10500);
        QCOMPARE(ch.ReadSettingLong(kKey, QStringLiteral("Left"), -1), 1500);
        {
            OpenList list;
            // Stored state 2 reopens the form maximised.
            QVERIFY(list.form.isMaximized());
            list.form.showNormal();
            list.form.setGeometry(QRect(30, 40, 660, 420));
            list.form.reject();
        }
        QCOMPARE(ch.ReadSettingLong(kKey, QStringLiteral("WindowState"), -1), 0);
        // The geometry set before closing is stored times 15: 30 becomes 450 and 660 becomes 9900.
        QCOMPARE(ch.ReadSettingLong(kKey, QStringLiteral("Left"), -1), 450);
        QCOMPARE(ch.ReadSettingLong(kKey, QStringLiteral("Width"), -1), 9900);
    }

    // A place on no present screen opens at the default place.
    void placementOffScreen() {
        const CommonHelper& ch = CommonHelper::instance();
        // 900000 divided by 15 lies far outside the 1366 by 768 screen.
        ch.WriteSettingValue(kKey, QStringLiteral("Left"), Value(int32_t(900000)));
        ch.WriteSettingValue(kKey, QStringLiteral("Top"), Value(int32_t(900000)));
        OpenList list;
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The default top left is 15% of the screen size: 1366 × 0.15 rounds to 205 and 768 × 0.15
        // rounds to 115.
        QCOMPARE(list.form.geometry().topLeft(),
                 QPoint(qRound(screen.width() * 0.15), qRound(screen.height() * 0.15)));
    }

    // Without a database (the folder question declined) the list fails while it loads, saying how to
    // get one; the launcher asks for the folder again first and passes the failure up.
    void noDatabase() {
        // Resets to a state with no database open; the folder question is then declined.
        FreshStart();
        const QString text = QStringLiteral(
            "База данных справочников \"Velmora.heap.mdb\" не открыта, поэтому справочник не может быть показан.\r\n"
            "Чтобы открыть или создать ее, повторите действие и укажите в окне \"ВЕНДР. Где создать базу данных?\" "
            "папку, в которой она хранится или будет храниться.");
        DH070100ListForm form;
        try {
            // The load is called directly, so its error reaches this catch rather than a message
            // box.
            form.Form_Load();
            QFAIL("no error");
        } catch (const ProgramError& e) {
            QCOMPARE(e.number(), int(heapfaults::kErrNoDatabase));
            QCOMPARE(e.userTitle(), QStringLiteral("Корван-2: ВЕнДР"));
            QCOMPARE(e.userText(), text);
        }
        // Loading the form alone asks for the folder once.
        QCOMPARE(Script().asked, 1);
        try {
            // The launcher asks again and rethrows; its description carries the launcher's name.
            mxDictsHeap::DoFormDH070100(true);
            QFAIL("no error");
        } catch (const ProgramError& e) {
            QCOMPARE(e.userText(), text);
            QVERIFY2(e.description().contains(QStringLiteral("mxDictsHeap.DoFormDH070100")), qPrintable(e.description()));
        }
        QCOMPARE(Script().asked, 2);
        // No message box was shown for either failure.
        QVERIFY(Shown().isEmpty());
    }
};

// On a laptop's screen, wide enough for the form at the places the tests store.
VELMORA_TEST_MAIN_PREPARED(TestDH070100ListForm, testsupport::UseOffscreenScreens({QRect(0, 0, 1366, 768)}))
#include "tst_dh070100_list_form.moc"
