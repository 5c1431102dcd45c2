// The participants list on a temporary reference-book database: the pages offered, the page kept
// between openings, one filter for both pages over their own fields, the pick arrays, the column
// widths, and the record operations of both pages with their cards, questions and refusals.
#include "../heap_test_support.h"
#include "list_test_support.h"
#include "wait_for.h"
#include "when_open.h"
#include "type_text.h"

#include "data/dicts/dicts.h"
#include "refbooks/heap_recordset.h"
#include "refbooks/refbook_launchers.h"
#include "refbooks/ui/dhparts_blank_lp_form.h"
#include "refbooks/ui/dhparts_blank_np_form.h"
#include "refbooks/ui/dhparts_list_form.h"
#include "refbooks/ui/qx_label_box.h"
#include "refbooks/ui/refbook_forms_ui.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

using namespace heaptest;

namespace {

// The settings section the form keeps its window values and page in; init clears it through
// FreshList, and the tests read "SelectedTab" back from it to see what the form saved.
const QString kKey = SettingsKeys::Sub(QStringLiteral("DHPartsListForm"));

// Both recordsets are dereferenced unchecked; init verifies both exist before any test body calls
// these.
HeapRecordset& LpRs() { return *mxDictsHeap::DHPartsLpRS(); }
HeapRecordset& NpRs() { return *mxDictsHeap::DHPartsNpRS(); }

using listtest::Button;
using listtest::Rows;
using listtest::SelectRow;
using listtest::Shown;
using listtest::Store;
using listtest::Table;

// Eight texts in table order for organisation n: element 2 the name, 3 the INN, 4 the KPP. For n =
// 1 the INN is "7700000001" and the KPP "770100001", the values the filter test types or must not
// match.
QStringList Org(int n) {
    return {"1", "643", QStringLiteral("ООО Организация %1").arg(n), QStringLiteral("77000000%1").arg(n, 2, 10, QLatin1Char('0')),
            QStringLiteral("7701%1").arg(n, 5, 10, QLatin1Char('0')), "", "", ""};
}

// A person in table order: element 11 (NpPassportDate) the issuing authority, 12 the date of issue.
QStringList Person(int n) {
    // Twenty-five empty texts, so elements not set below stay empty. Element 1 for n = 1 is
    // "500000000001", 2 the surname, 3 the name, 4 the patronymic, 6 the birthplace.
    QStringList p(25);
    p[1] = QStringLiteral("5000000000%1").arg(n, 2, 10, QLatin1Char('0'));
    p[2] = QStringLiteral("Иванов%1").arg(n);
    p[3] = QStringLiteral("Иван");
    p[4] = QStringLiteral("Петрович");
    p[5] = QStringLiteral("01.01.1970");
    p[6] = QStringLiteral("г. Тула");
    p[11] = QStringLiteral("УФМС %1").arg(n);
    p[12] = QStringLiteral("02.03.2004");
    return p;
}

// Sets the pages and pick mode before Form_Load, in the order every test here opens the list, then
// checks the form came up shown and active.
struct OpenList {
    DHPartsListForm form;
    OpenList(const QString& pages, bool pick) {
        form.SetMode(pages);
        form.SetPick(pick);
        form.Form_Load();
        QVERIFY(listtest::ShowActive(form));
    }
};

// Presses the card's "theOK" button, found by object name, so the card's accept path runs as for a
// real click.
void OkOnCard(QDialog& card) { QTest::mouseClick(card.findChild<QPushButton*>(QStringLiteral("theOK")), Qt::LeftButton); }

}  // namespace

class TestDHPartsListForm : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void initTestCase() { listtest::StartCase(); }
    void cleanupTestCase() { listtest::EndCase(); }
    // Runs before each test: a fresh settings section with the listed values removed, and a
    // database whose two participant tables can be opened.
    void init() {
        QVERIFY(listtest::FreshList(dir, kKey, {"Left", "Top", "Width", "Height", "WindowState", "SelectedTab"}));
        QVERIFY(mxDictsHeap::DHPartsLpRS() && mxDictsHeap::DHPartsNpRS());
    }

    // One page offered: only it can be chosen, the other table is not read, "SelectedTab" is left alone.
    void onePage_data() {
        QTest::addColumn<QString>("pages");
        QTest::newRow("organisations") << "Lp";
        QTest::newRow("persons") << "Np";
    }
    void onePage() {
        QFETCH(QString, pages);
        Store(LpRs(), Org(1));
        Store(NpRs(), Person(1));
        // "zz" names neither page, so any write of the page on closing would replace it and show
        // in the final check.
        CommonHelper::instance().WriteSettingValue(kKey, QStringLiteral("SelectedTab"), Value(QStringLiteral("zz")));
        {
            OpenList list(pages, false);
            DHPartsListForm& form = list.form;
            const bool lp = pages == "Lp";
            QCOMPARE(form.windowTitle(), QStringLiteral("Участники сделок"));
            // Page 0 holds the organisations and page 1 the persons, so a single "Lp" page is
            // index 0 and "Np" index 1.
            QCOMPARE(form.Tabs()->currentIndex(), lp ? 0 : 1);
            QVERIFY(!form.Tabs()->isTabVisible(lp ? 1 : 0));
            QCOMPARE(form.Grid(), lp ? form.GridLp() : form.GridNp());
            QCOMPARE(form.Grid()->model()->rowCount(), 1);
            // The page not offered shows no rows although its table holds one record: that table
            // was not read.
            QCOMPARE((lp ? form.GridNp() : form.GridLp())->model()->rowCount(), 0);
            form.reject();
        }
        QCOMPARE(CommonHelper::instance().ReadSettingString(kKey, QStringLiteral("SelectedTab"), ""), QStringLiteral("zz"));
    }

    // Both pages: the list reopens on the page it was closed on, its rows shown.
    void pageKept() {
        Store(LpRs(), Org(1));
        Store(NpRs(), Person(1));
        Store(NpRs(), Person(2));
        {
            // An empty mode offers both pages, and pick mode gives the choosing title instead of
            // the plain one.
            OpenList list(QString(), true);
            QCOMPARE(list.form.windowTitle(), QStringLiteral("Выбор участника сделки"));
            // FreshList cleared "SelectedTab", so the first opening starts on page 0.
            QCOMPARE(list.form.Tabs()->currentIndex(), 0);
            list.form.Tabs()->setCurrentIndex(1);
            list.form.reject();
        }
        QCOMPARE(CommonHelper::instance().ReadSettingString(kKey, QStringLiteral("SelectedTab"), ""), QStringLiteral("Np"));
        OpenList list(QString(), true);
        QCOMPARE(list.form.Tabs()->currentIndex(), 1);
        // Column 1 of the persons grid holds the surname, so the two stored persons show as
        // "Иванов1" and "Иванов2".
        QCOMPARE(Rows(list.form.GridNp(), 1), QStringList({"Иванов1", "Иванов2"}));
        QCOMPARE(list.form.focusWidget(), list.form.GridNp());
    }

    // One filter for both pages, each over its own fields; a KPP or a birthplace never matches.
    void filter() {
        Store(LpRs(), Org(1));
        // An organisation with an empty INN and KPP "123456789", so typing "12345" can only match
        // through a KPP.
        Store(LpRs(), {"2", "398", "Ромашка", "", "123456789", "", "", ""});
        Store(NpRs(), Person(1));
        QStringList petrov = Person(2);
        petrov[2] = QStringLiteral("Петров");
        petrov[4] = QStringLiteral("Ильич");
        Store(NpRs(), petrov);
        OpenList list(QString(), true);
        DHPartsListForm& form = list.form;
        // Lowercase "ромаш" finds "Ромашка", so matching ignores case; column 2 of the
        // organisations grid is the name.
        TypeText(form.Grid(), QStringLiteral("ромаш"));
        QCOMPARE(Rows(form.GridLp(), 2), QStringList({"Ромашка"}));
        form.Tabs()->setCurrentIndex(1);
        // After switching pages the box still holds the same text and the persons page is filtered
        // by it, showing no rows.
        QCOMPARE(listtest::FilterBox(form)->text(), QStringLiteral("ромаш"));
        QCOMPARE(Rows(form.GridNp(), 1), QStringList());
        // With no row shown on the page nothing can be picked, so OK is disabled.
        QVERIFY(!Button(form, "theOK")->isEnabled());
        // Five Backspaces remove the five letters of "ромаш" before the next text is typed; each
        // later loop also matches the length of the text typed before it.
        for (int i = 0; i < 5; ++i) QTest::keyClick(form.Grid(), Qt::Key_Backspace);
        TypeText(form.Grid(), QStringLiteral("петр"));  // a surname and a patronymic
        // "петр" matches Иванов1 by the patronymic "Петрович" and Петров by the surname.
        QCOMPARE(Rows(form.GridNp(), 1), QStringList({"Иванов1", "Петров"}));
        for (int i = 0; i < 4; ++i) QTest::keyClick(form.Grid(), Qt::Key_Backspace);
        TypeText(form.Grid(), QStringLiteral("ИЛЬИЧ"));
        QCOMPARE(Rows(form.GridNp(), 1), QStringList({"Петров"}));
        for (int i = 0; i < 5; ++i) QTest::keyClick(form.Grid(), Qt::Key_Backspace);
        // Both persons have the birthplace "г. Тула", so an empty result shows the birthplace is
        // not searched.
        TypeText(form.Grid(), QStringLiteral("тула"));  // birthplace only
        QCOMPARE(Rows(form.GridNp(), 1), QStringList());
        for (int i = 0; i < 4; ++i) QTest::keyClick(form.Grid(), Qt::Key_Backspace);
        TypeText(form.Grid(), QStringLiteral("12345"));  // the KPP of the second organisation
        // The text typed on the persons page is applied to the organisations page on switching
        // back; "Ромашка" has no INN, so no row shows.
        form.Tabs()->setCurrentIndex(0);
        QCOMPARE(Rows(form.GridLp(), 2), QStringList());
        for (int i = 0; i < 5; ++i) QTest::keyClick(form.Grid(), Qt::Key_Backspace);
        // The full INN of organisation 1 finds exactly that organisation.
        TypeText(form.Grid(), QStringLiteral("7700000001"));
        QCOMPARE(Rows(form.GridLp(), 2), QStringList({"ООО Организация 1"}));
    }

    // The picks: "ЮЛ" and 8 texts, "ФЛ" and 25 with the issuing authority at 12 and the date of issue at 13.
    void result_data() {
        QTest::addColumn<QString>("pages");
        QTest::addColumn<QStringList>("picked");
        // The pick is a type tag followed by the record's texts in table order: 1 + 8 for an
        // organisation, 1 + 25 for a person.
        QTest::newRow("organisation") << "Lp" << (QStringList{"ЮЛ"} + Org(2));
        QTest::newRow("person") << "Np" << (QStringList{"ФЛ"} + Person(2));
    }
    void result() {
        QFETCH(QString, pages);
        QFETCH(QStringList, picked);
        for (int n : {1, 2}) {
            Store(LpRs(), Org(n));
            Store(NpRs(), Person(n));
        }
        // The driver runs when the list opens inside DoFormDHParts: it selects row 1, the second
        // stored record, and picks it with Return.
        const auto driver = testsupport::WhenOpen<DHPartsListForm>([&](DHPartsListForm& form) {
            SelectRow(form.Grid(), 1);
            QTest::keyClick(form.Grid(), Qt::Key_Return);
        });
        const std::optional<PickArray> r = mxDictsHeap::DoFormDHParts(pages, true);
        QVERIFY(r);
        QCOMPARE(*r, picked);
        if (pages == "Np") {
            // The tag moves each person element up by one, so element 11 "УФМС 2" comes back at 12
            // and element 12, the date, at 13.
            QCOMPARE(r->size(), 26);
            QCOMPARE(r->value(12), QStringLiteral("УФМС 2"));
            QCOMPARE(r->value(13), QStringLiteral("02.03.2004"));
        } else {
            QCOMPARE(r->size(), 9);
        }
    }

    void personColumns_data() {
        QTest::addColumn<int>("rest");
        QTest::addColumn<int>("quarter");
        QTest::addColumn<int>("place");
        // Each expected pair fits quarter = rest / 4 rounded half to even and place = rest − 3 ×
        // quarter: 10002 / 4 = 2500.5 → 2500 and 10002 − 7500 = 2502; 10006 / 4 = 2501.5 → 2502
        // and 10006 − 7506 = 2500.
        QTest::newRow("10001") << 10001 << 2500 << 2501;
        QTest::newRow("10002: a half to even") << 10002 << 2500 << 2502;
        QTest::newRow("10006: a half to even") << 10006 << 2502 << 2500;
        QTest::newRow("8") << 8 << 2 << 2;
    }
    void personColumns() {
        QFETCH(int, rest);
        QFETCH(int, quarter);
        QFETCH(int, place);
        QCOMPARE(DHPartsListForm::SplitPersonRest(rest), std::make_pair(quarter, place));
    }

    // The flexible columns fill the grid; in a narrow window the organisation name keeps its width.
    void columnsFill() {
        OpenList list(QString(), true);
        DHPartsListForm& form = list.form;
        // Integer division gives 1090 by 704 pixels.
        form.resize(16350 / 15, 10560 / 15);
        QHeaderView* lp = form.GridLp()->horizontalHeader();
        int total = 0;
        // The six organisation columns together fill the viewport exactly, with no gap and no
        // scroll.
        for (int c = 0; c < 6; ++c) total += lp->sectionSize(c);
        QCOMPARE(total, form.GridLp()->viewport()->width());
        // Column 0 has a fixed width of 1905 / 15 = 127 pixels.
        QCOMPARE(lp->sectionSize(0), 1905 / 15);
        form.Tabs()->setCurrentIndex(1);
        QHeaderView* np = form.GridNp()->horizontalHeader();
        total = 0;
        for (int c = 0; c < 8; ++c) total += np->sectionSize(c);
        QCOMPARE(total, form.GridNp()->viewport()->width());
        // On the persons page the surname and the patronymic columns come out equal.
        QCOMPARE(np->sectionSize(1), np->sectionSize(3));
        form.Tabs()->setCurrentIndex(0);
        const int name = lp->sectionSize(2);
        // At 100 pixels the name column keeps its width, and the header grows longer than the
        // viewport, so the grid scrolls.
        form.resize(100, form.height());
        QCOMPARE(lp->sectionSize(2), name);
        QVERIFY(lp->length() > form.GridLp()->viewport()->width());
    }

    // On a netbook's or a small tablet's screen, where the quarters would leave the persons' names a few
    // pixels, the names get the room their texts need first, beside the INN and in view unscrolled;
    // also once typing narrowed the list to longer names than it showed.
    void namesFirstOnASmallScreen_data() {
        // 717 and 640 are the widths the list opens at on screens 1024 and 800 wide, as the row
        // names say.
        QTest::addColumn<int>("width");  // the list's as it opens there: 0.7 of the screen's, or its least
        QTest::addColumn<QString>("typed");
        QTest::newRow("1024 wide") << 717 << QString();
        QTest::newRow("800 wide: the least width") << 640 << QString();
        QTest::newRow("1024 wide, narrowed by typing") << 717 << QStringLiteral("якоб");
    }
    void namesFirstOnASmallScreen() {
        QFETCH(int, width);
        QFETCH(QString, typed);
        // Short names shown first, until typing narrows the list.
        if (!typed.isEmpty())
            for (int n = 4; n <= 40; ++n) {
                QStringList p = Person(n);
                p[2] = QStringLiteral("Ан");
                p[3] = QStringLiteral("Ия");
                p[4] = QString();
                Store(NpRs(), p);
            }
        // As many as keep the grid's scroll bar when typing narrows it to them.
        for (int n = 41; n <= 80; ++n) {
            QStringList p = Person(n);
            p[2] = QStringLiteral("Якобсон-Константинопольская");
            p[3] = QStringLiteral("Александра");
            p[4] = QStringLiteral("Владиславовна");
            p[6] = QStringLiteral("г. Петропавловск-Камчатский");
            Store(NpRs(), p);
        }
        OpenList list(QStringLiteral("Np"), false);
        DHPartsListForm& form = list.form;
        form.resize(width, 420);
        if (!typed.isEmpty()) {
            TypeText(form.Grid(), typed);
            // Typing can leave column fitting queued, so the widths are measured only after queued
            // work has run.
            QVERIFY(testsupport::WaitForQueued());
        }
        QTableView* grid = form.GridNp();
        QHeaderView* header = grid->horizontalHeader();
        for (int c : {1, 2, 3}) {
            const QString text = grid->model()->index(0, c).data().toString();
            // The room a text needs is its pixel advance in the grid's font plus 6 pixels.
            const int needed = grid->fontMetrics().horizontalAdvance(text) + 6;
            QVERIFY2(header->sectionSize(c) >= needed,
                     qPrintable(QStringLiteral("%1: %2 px for %3 px").arg(text).arg(header->sectionSize(c)).arg(needed)));
        }
        // Offset 0 means the grid is not scrolled sideways, so the name columns checked above
        // start in view.
        QCOMPARE(header->offset(), 0);
        QVERIFY2(header->sectionPosition(3) + header->sectionSize(3) <= grid->viewport()->width(),
                 qPrintable(QStringLiteral("the patronymic ends at %1 px of %2")
                                .arg(header->sectionPosition(3) + header->sectionSize(3))
                                .arg(grid->viewport()->width())));
    }

    // A person's issuing authority of 40 characters is stored (in NpPassportDate) and comes back at
    // card element 11; the date of issue at 12 (in NpPassportSource).
    void longAuthority() {
        OpenList list(QStringLiteral("Np"), false);
        const QString authority = QStringLiteral("Отделом УФМС России по г. Москве по р-ну");
        // The authority text is exactly 40 characters long, the length this test is named for.
        QCOMPARE(authority.size(), 40);
        QString title;
        const auto added = testsupport::WhenOpen<DHPartsBlankNpForm>([&](DHPartsBlankNpForm& card) {
            title = card.windowTitle();
            qobject_cast<QLineEdit*>(card.Control(2))->setText(QStringLiteral("Сидоров"));
            // Card control 11 is a label box, not a line edit, and takes its text through SetText.
            qobject_cast<QxLabelBox*>(card.Control(11))->SetText(authority);
            qobject_cast<QLineEdit*>(card.Control(12))->setText(QStringLiteral("05.06.2007"));
            OkOnCard(card);
        });
        QTest::mouseClick(Button(list.form, "theAdd"), Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("Добавление сведений о физическом лице"));
        // The new record is the first and only one in the table, so index 0 reads it back.
        const QStringList stored = Table(NpRs()).value(0);
        QCOMPARE(stored.value(2), QStringLiteral("Сидоров"));
        QCOMPARE(stored.value(11), authority);
        QCOMPARE(stored.value(12), QStringLiteral("05.06.2007"));

        QStringList seen;
        const auto edited = testsupport::WhenOpen<DHPartsBlankNpForm>([&](DHPartsBlankNpForm& card) {
            title = card.windowTitle();
            seen << qobject_cast<QxLabelBox*>(card.Control(11))->Text()
                 << qobject_cast<QLineEdit*>(card.Control(12))->text();
        });
        // Ctrl+E opens the edit card on the current row, the one just added; the driver only reads
        // the two controls.
        QTest::keyClick(list.form.Grid(), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(title, QStringLiteral("Редактирование сведений о физическом лице"));
        QCOMPARE(seen, QStringList({authority, QStringLiteral("05.06.2007")}));
    }

    // Items 2 and 5 of 8 deleted: editing and deleting item 7 reach the 5th record.
    void deletionsThenItem7() {
        // Eight organisations; the list shows them in stored order, so row r starts as item r + 1.
        for (int n = 1; n <= 8; ++n) Store(LpRs(), Org(n));
        OpenList list(QStringLiteral("Lp"), false);
        QTableView* grid = list.form.Grid();
        // After deleting row 1 (item 2), row 3 holds item 5, so the loop deletes items 2 and 5.
        for (int row : {1, 3}) {
            SelectRow(grid, row);
            // Queues the OK answer for the confirmation question each deletion asks.
            testsupport::Ui().pushAnswer(MsgAnswer::Ok);
            list.form.HandleActionCommand(QStringLiteral("delete_line"));
        }
        QCOMPARE(Shown(), QStringList({"ВЕНДР: Справочник организаций: Вы действительно хотите удалить запись?",
                                       "ВЕНДР: Справочник организаций: Вы действительно хотите удалить запись?"}));
        // Items 1, 3, 4, 6, 7 and 8 remain, so row 4 is item 7.
        SelectRow(grid, 4);  // item 7
        const auto driver = testsupport::WhenOpen<DHPartsBlankLpForm>([&](DHPartsBlankLpForm& card) {
            qobject_cast<QxLabelBox*>(card.Control(2))->SetText(QStringLiteral("АО Седьмая"));
            OkOnCard(card);
        });
        list.form.HandleActionCommand(QStringLiteral("edit_line"));
        QStringList edited = Org(7);
        edited[2] = QStringLiteral("АО Седьмая");
        // The table keeps the same order of six records, so index 4 is item 7 with only its name
        // changed.
        QCOMPARE(Table(LpRs()).value(4), edited);
        QCOMPARE(grid->model()->index(4, 2).data().toString(), QStringLiteral("АО Седьмая"));
        testsupport::Ui().pushAnswer(MsgAnswer::Ok);
        list.form.HandleActionCommand(QStringLiteral("delete_line"));
        const QList<QStringList> table = Table(LpRs());
        QCOMPARE(table.size(), 5);
        // With item 7 deleted five records remain, and index 4 is now item 8.
        QCOMPARE(table.value(4), Org(8));
    }

    // A card whose value the table refuses stores nothing and leaves no item; a cancelled card neither.
    void refusedAddLeavesNoItem() {
        Store(NpRs(), Person(1));
        OpenList list(QStringLiteral("Np"), false);
        const auto refused = testsupport::WhenOpen<DHPartsBlankNpForm>([&](DHPartsBlankNpForm& card) {
            // Control 24 gets 300 characters, a value the table refuses on storing.
            qobject_cast<QxLabelBox*>(card.Control(24))->SetText(QString(300, QLatin1Char('x')));
            OkOnCard(card);
        });
        QTest::mouseClick(Button(list.form, "theAdd"), Qt::LeftButton);
        QVERIFY(!Shown().isEmpty());  // the failure reported
        // The empty driver presses nothing, so this card ends without OK.
        const auto cancelled = testsupport::WhenOpen<DHPartsBlankNpForm>([&](DHPartsBlankNpForm&) {});
        QTest::mouseClick(Button(list.form, "theAdd"), Qt::LeftButton);
        QCOMPARE(Table(NpRs()).size(), 1);
        // Neither the refused nor the cancelled card left an item in the list or a row in the
        // grid.
        QCOMPARE(list.form.Items().Count(), 1);
        QCOMPARE(list.form.Grid()->model()->rowCount(), 1);
        // The next add lands where it belongs.
        const auto added = testsupport::WhenOpen<DHPartsBlankNpForm>([&](DHPartsBlankNpForm& card) {
            qobject_cast<QLineEdit*>(card.Control(2))->setText(QStringLiteral("Новиков"));
            OkOnCard(card);
        });
        QTest::mouseClick(Button(list.form, "theAdd"), Qt::LeftButton);
        // The new person sorts after "Иванов1" in the grid and is stored as the table's second
        // record.
        QCOMPARE(Rows(list.form.Grid(), 1), QStringList({"Иванов1", "Новиков"}));
        QCOMPARE(Table(NpRs()).value(1).value(2), QStringLiteral("Новиков"));
    }

    // Two equal records (a duplicate): either can be deleted, the other stays.
    void equalRecords_data() {
        QTest::addColumn<int>("row");
        QTest::newRow("the first") << 0;
        QTest::newRow("the copy") << 1;
    }
    void equalRecords() {
        QFETCH(int, row);
        Store(NpRs(), Person(1));
        OpenList list(QStringLiteral("Np"), false);
        SelectRow(list.form.Grid(), 0);
        // Ctrl+D stores a second record equal to the selected one, making the duplicate.
        QTest::keyClick(list.form.Grid(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(Table(NpRs()), QList<QStringList>({Person(1), Person(1)}));
        SelectRow(list.form.Grid(), row);
        testsupport::Ui().pushAnswer(MsgAnswer::Ok);
        list.form.HandleActionCommand(QStringLiteral("delete_line"));
        QCOMPARE(Table(NpRs()), QList<QStringList>({Person(1)}));
        QCOMPARE(list.form.Grid()->model()->rowCount(), 1);
        // The shown row must point to the record not deleted: item 1 − row, so deleting row 0
        // keeps item 1 and row 1 keeps item 0.
        QCOMPARE(list.form.Items().Rowid(list.form.Items().ShownItem(0)), list.form.Items().Rowid(1 - row));
    }

    // A record changed behind the list's back is not deleted: the mismatch message under the page's title.
    void mismatch() {
        Store(NpRs(), Person(1));
        OpenList list(QStringLiteral("Np"), false);
        HeapRecordset& rs = NpRs();
        // The stored record is changed directly through the recordset, so the list's item no
        // longer matches it.
        QVERIFY(rs.MoveToRowid(list.form.Items().Rowid(0)));
        rs.Edit();
        rs.SetValue(2, QStringLiteral("Другой"));
        rs.Update();
        testsupport::Ui().pushAnswer(MsgAnswer::Ok);
        list.form.HandleActionCommand(QStringLiteral("delete_line"));
        // Entry 0 is the confirmation question; entry 1 is the refusal, titled with the persons
        // page's name.
        QCOMPARE(Shown().value(1), QStringLiteral("ВЕНДР: Справочник физических лиц: Почему-то не удалось удалить, "
                                                  "рекомендуется выйти из программы и снова войти в программу"));
        // The changed record is not deleted.
        QCOMPARE(Table(NpRs()).size(), 1);
    }
};

VELMORA_TEST_MAIN(TestDHPartsListForm)
#include "tst_dhparts_list_form.moc"
