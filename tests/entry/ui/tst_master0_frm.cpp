// The deal entry Master0Frm: what "Записать в уведомление" hands over, the close question, the
// settings of its columns and tab, the grid's commands, keys and picks (fake lists), and the main
// window's "add_master0" with the real form.
#include "data/document/raw_table.h"
#include "entry/deal_entry_settings.h"
#include "entry/deal_rows_model.h"
#include "entry/ui/deal_rows_grid.h"
#include "entry/ui/entry_forms_ui.h"
#include "entry/ui/master0_frm.h"
#include "mainwindow/grid/ui/table_grid.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "refbooks/dicts_heap.h"
#include "refbooks/ui/code_list_box.h"
#include "refbooks/refbook_launchers.h"
#include "shared/common_helper.h"
#include "shared/forms/form_registry.h"
#include "shared/registry_tools.h"
#include "shared/ui/screen_units.h"

#include "joining_typing.h"
#include "list_text_room.h"
#include "main_window_shown.h"
#include "offscreen_screens.h"
#include "refusal_warning.h"
#include "rows_file_full.h"
#include "test_sandbox.h"
#include "when_open.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

using Act = std::function<void(Master0Frm&)>;

// Shows the form; aAct works in it and ends it. A form still open afterwards is closed with Yes.
void Run(Master0Frm& aForm, const Act& aAct) {
    // The driver is armed before ShowModal is called, so it is waiting when the form appears. It
    // checks that the shown form is the one passed in.
    const auto driver = testsupport::WhenOpen<Master0Frm>([&aForm, &aAct](Master0Frm& aShown) {
        QCOMPARE(&aShown, &aForm);
        aAct(aShown);
        // Left open, the form is rejected with Yes queued for the close question. Without that
        // answer the question would keep it open, as closeQuestion shows with No.
        if (aShown.isVisible()) {
            testsupport::Ui().pushAnswer(MsgAnswer::Yes);
            aShown.reject();
        }
    });
    aForm.ShowModal();
}

void ClickOk(Master0Frm& f) { f.theOK->click(); }

// A log of each FakeList's SetPick call. It is emptied in init and compared in rowsAndPicks.
QStringList g_lists;

// A reference-book list that picks what it is given (nothing when empty).
class FakeList : public IListForm {
public:
    explicit FakeList(QString aName, PickArray aPick) : m_name(std::move(aName)), m_pick(std::move(aPick)) {}
    void SetMode(const QString& aKind) override { m_kind = aKind; }
    // A log line holds the list's name, the kind given by SetMode (empty if none) and the pick
    // flag as a number, e.g. "places kind '' pick 1".
    void SetPick(bool aPick) override { g_lists << QStringLiteral("%1 kind '%2' pick %3").arg(m_name, m_kind).arg(aPick); }
    void ShowModal() override {}
    std::optional<PickArray> Result() const override {
        // An empty pick array stands for a cancelled list. nothingChanges relies on it to leave
        // the cell empty.
        if (m_pick.isEmpty()) return std::nullopt;
        return m_pick;
    }

private:
    QString m_name;
    QString m_kind;
    PickArray m_pick;
};

// kSubject has six elements, kOrg nine and kPlace ten. The grid shows each one joined with " / ".
const PickArray kSubject = {"Болты стальные", "1", "7318150000", "259411", "", "796"};
const PickArray kOrg = {"ЮЛ", "1", "643", "ООО Ромашка", "7701234567", "770101001", "", "", ""};
const PickArray kPlace = {"643", "643", "77", "Москва", "", "643", "50", "", "Химки", "FCA"};

// Every subject, participant or territorial list the form opens becomes a FakeList. Each factory
// holds its own copy of the array.
void FakeLists(const PickArray& aSubject, const PickArray& aParticipant, const PickArray& aPlace) {
    FormRegistry& r = FormRegistry::Instance();
    r.subjectList = [aSubject] { return std::make_unique<FakeList>("subjects", aSubject); };
    r.participantsList = [aParticipant] { return std::make_unique<FakeList>("participants", aParticipant); };
    r.territorialList = [aPlace] { return std::make_unique<FakeList>("places", aPlace); };
}

QString Key() { return dealentrysettings::SettingsKey(); }

// Writes one setting under the form's key; a failed write fails the test there.
void Store(const QString& aName, const Value& aValue) {
    QVERIFY(CommonHelper::instance().WriteSettingValue(Key(), aName, aValue));
}

// Deletes the tab, placement and all nine column widths, so each test starts with none stored.
void ClearSettings() {
    QStringList names = {"SelectedTab", "Left", "Top", "Width", "Height", "WindowState"};
    for (int c = 0; c < 9; ++c) names << QStringLiteral("Grid.Column%1.Width").arg(c);
    for (const QString& n : names) mRegistryTools::DeleteRegistryValue(HKEY_CURRENT_USER, Key(), n);
}

}  // namespace

class TestMaster0Frm : public QObject {
    Q_OBJECT
    FormRegistry::Scoped scoped;

    ScriptedUiService& ui() { return testsupport::Ui(); }
    // Only messages under the form's own title count as its close question. The delete question in
    // rowsAndPicks is titled "ВЕНДР: Ввод данных".
    QList<ScriptedUiService::Shown> questions() {
        QList<ScriptedUiService::Shown> q;
        for (const auto& s : ui().shown)
            if (s.title == Master0Frm::kTitle) q << s;
        return q;
    }

private slots:
    // Runs before every test: no messages, no logged lists, the default fake picks, no stored
    // settings.
    void init() {
        ui().shown.clear();
        g_lists.clear();
        FakeLists(kSubject, kOrg, kPlace);
        ClearSettings();
    }

    // Untouched: 35 empty texts and one new row.
    void untouched() {
        // The result holds 35 deal texts, one per deal column, plus one live row with no picks.
        Master0Frm f;
        Run(f, ClickOk);
        const std::optional<DealEntry> r = f.Result();
        QVERIFY(r);
        QCOMPARE(r->deal.size(), 35);
        for (const QString& t : r->deal) QCOMPARE(t, QString());
        QCOMPARE(r->rows.size(), 1);
        const DealEntryRow& row = r->rows.first();
        QVERIFY(!row.deleted);
        QVERIFY(!row.subject && !row.participant && !row.territory);
        QVERIFY(row.texts[0].isEmpty() && row.texts[1].isEmpty() && row.texts[2].isEmpty());
        QVERIFY(row.quantity.isEmpty() && row.price.isEmpty() && row.date.isEmpty());
        QVERIFY(questions().isEmpty());
    }

    // The deal fields give their texts, the lists their codes; elements go to columns 1..35 in order.
    void dealFields() {
        Master0Frm f;
        Run(f, [](Master0Frm& f) {
            // Typed by the user: the box takes what its field holds.
            f.theText1A_010->clear();
            f.theText1A_010->insert("1234567");
            auto select = [&](int col, const QString& code) {
                auto* box = qobject_cast<CodeListBox*>(f.Control(col));
                QVERIFY(box);
                box->SelectValue(code);
            };
            select(13, "032");
            select(19, "08");
            select(3, "1");
            // 300 characters typed into column 16 come back as 255; "12345" in column 30 comes
            // back as "123".
            qobject_cast<QLineEdit*>(f.Control(16))->insert(QString(300, QChar(u'к')));
            qobject_cast<QLineEdit*>(f.Control(30))->insert("12345");
            qobject_cast<QLineEdit*>(f.Control(35))->setText("1 000 000,50");
            ClickOk(f);
        });
        const QStringList d = f.Result()->deal;
        // The deal list is indexed by column minus one: column 13's code is at 12, column 35's at
        // 34.
        QCOMPARE(d.at(0), QStringLiteral("123456"));
        QCOMPARE(d.at(12), QStringLiteral("032"));
        QCOMPARE(d.at(18), QStringLiteral("08"));
        QCOMPARE(d.at(2), QStringLiteral("1"));
        // Column 2 was never touched and stays empty.
        QCOMPARE(d.at(1), QString());
        QCOMPARE(d.at(15).size(), 255);
        QCOMPARE(d.at(29), QStringLiteral("123"));
        QCOMPARE(d.at(34), QStringLiteral("1 000 000,50"));
        QCOMPARE(f.Control(34)->objectName(), QStringLiteral("theText1A_400"));
    }

    // The deal's lists show their longest entries whole, as in the row editor whose first page they
    // share (lines 230 and 240, of whole sentences, in their tooltips).
    void dealListsShowTheirEntries() {
        Master0Frm f;
        QStringList missed;
        Run(f, [&](Master0Frm& f) {
            // The first tab is brought up and events processed before the lists are measured.
            f.theSSActiveTabs->setCurrentIndex(0);
            QApplication::processEvents();
            for (int column = 2; column <= 35; ++column)
                if (auto* list = qobject_cast<QComboBox*>(f.Control(column)))
                    missed << testsupport::EntriesMissed(*list, column == 17 || column == 19);
            ClickOk(f);
        });
        // EntriesMissed gives an empty string for a list that passes; removing those leaves just
        // the failures.
        missed.removeAll(QString());
        QVERIFY2(missed.isEmpty(), qPrintable(missed.join(QStringLiteral(", "))));
    }

    void closeQuestion_data() {
        QTest::addColumn<QString>("how");   // "close", "cancel", "escape"
        QTest::addColumn<int>("answer");    // to the question
        QTest::newRow("close box, No") << "close" << int(MsgAnswer::No);
        QTest::newRow("close box, Yes") << "close" << int(MsgAnswer::Yes);
        QTest::newRow("Отмена, No") << "cancel" << int(MsgAnswer::No);
        QTest::newRow("Отмена, Yes") << "cancel" << int(MsgAnswer::Yes);
        QTest::newRow("Escape, Yes") << "escape" << int(MsgAnswer::Yes);
    }
    // Each way of closing must ask the same question. No keeps the form as it was; Yes closes it
    // with no result.
    void closeQuestion() {
        QFETCH(QString, how);
        QFETCH(int, answer);
        Master0Frm f;
        bool stayed = false;
        QString keptNumber;
        int keptRows = 0;
        Run(f, [&](Master0Frm& f) {
            f.theText1A_010->setText("7");
            // A second row is added so that keptRows can show the rows survive a No.
            f.HandleActionCommand("add_line");
            // The answer is queued before the close attempt, since the question is asked during
            // it.
            ui().pushAnswer(MsgAnswer(answer));
            if (how == "close") f.close();
            else if (how == "cancel") f.theCancel->click();
            else QTest::keyClick(&f, Qt::Key_Escape);
            // State is read inside the act, while the form may still be up.
            stayed = f.isVisible();
            keptNumber = f.theText1A_010->text();
            keptRows = f.RowsModel()->rowCount();
        });
        const QList<ScriptedUiService::Shown> q = questions();
        // With No, Run later rejects the still-open form and asks again, so the question may
        // appear twice.
        QVERIFY(q.size() >= 1);
        QCOMPARE(q.first().text, QStringLiteral("ВНИМАНИЕ! Введённые данные не будут записаны в уведомление!\r\n\r\nВы уверены?"));
        QCOMPARE(q.first().icon, MsgIcon::Question);
        QCOMPARE(q.first().buttons, MsgButtons::YesNo);
        QCOMPARE(stayed, answer == int(MsgAnswer::No));
        QCOMPARE(keptNumber, QStringLiteral("7"));
        QCOMPARE(keptRows, 2);
        // No close path, Yes included, leaves a result.
        QVERIFY(!f.Result());
    }

    // A missing or invalid column 0 (not a number, or below 1) discards every stored width, even
    // column 3's valid 2000. An unreadable column 3 alone falls back to its design width of 1215.
    void widths_data() {
        QTest::addColumn<QString>("column0");  // stored "Grid.Column0.Width"; "-" none stored
        QTest::addColumn<QString>("column3");
        QTest::addColumn<bool>("stored");      // the stored widths apply
        QTest::newRow("none stored") << "-" << "-" << false;
        QTest::newRow("column 0 not a number") << "abc" << "2000" << false;
        QTest::newRow("column 0 below 1") << "0" << "2000" << false;
        QTest::newRow("valid") << "3000" << "2000" << true;
        QTest::newRow("one unreadable column") << "3000" << "abc" << true;
    }
    void widths() {
        QFETCH(QString, column0);
        QFETCH(QString, column3);
        QFETCH(bool, stored);
        if (column0 != "-") {
            // All nine widths are stored as 1500 first, so only columns 0 and 3 vary between rows.
            for (int c = 0; c < 9; ++c) Store(QStringLiteral("Grid.Column%1.Width").arg(c), Value(QStringLiteral("1500")));
            Store("Grid.Column0.Width", Value(column0));
            Store("Grid.Column3.Width", Value(column3));
        }
        Master0Frm f;
        dealentrysettings::Widths w{};
        int room = 0;
        Run(f, [&](Master0Frm& f) {
            w = f.ColumnWidths();
            // The room the columns must fill: grid width less the reserved width and one pixel.
            room = f.theGrid->width() - f.theGrid->ReservedWidth() - 1;
            ClickOk(f);
        });
        // Widths are compared after a round trip through pixels. A design width of 3000 is
        // expected as whatever twips its pixel count converts back to.
        auto twips = [](int designTwips) { return screenunits::PixelsToTwipsX(screenunits::TwipsToPixelsX(designTwips)); };
        if (stored) {
            QCOMPARE(w[0], twips(3000));
            QCOMPARE(w[1], twips(1500));
            QCOMPARE(w[3], column3 == "abc" ? twips(1215) : twips(2000));
        } else {
            // The design widths of columns 2 to 7, in that order: column 3 is 1215 and column 5 is
            // 1155.
            const int designed[] = {1290, 1215, 1020, 1155, 1470, 1020};
            for (int c = 2; c <= 7; ++c) QCOMPARE(w[size_t(c)], twips(designed[c - 2]));
            // With nothing stored, columns 0 and 1 share the leftover room equally, each over
            // 1000.
            QCOMPARE(w[0], w[1]);
            QVERIFY(w[0] > 1000);
            // Together they fill the grid, its scroll bar's room left free.
            int sum = 0;
            for (int c = 0; c < 9; ++c) sum += f.theGrid->columnWidth(c);
            // The sum may differ from the room by up to 2 pixels, allowing for rounding across
            // nine columns.
            QVERIFY2(std::abs(sum - room) <= 2, qPrintable(QStringLiteral("%1 of %2").arg(sum).arg(room)));
        }
        // Stored again at unload, all nine, as whole twips.
        for (int c = 0; c < 9; ++c) {
            bool ok = false;
            CommonHelper::instance().ReadSettingString(Key(), QStringLiteral("Grid.Column%1.Width").arg(c), "").toInt(&ok);
            QVERIFY(ok);
        }
    }

    // Stored "1A" opens tab 0. "1B", an unknown value or nothing stored opens tab 1. The Add
    // button is shown only on tab 1.
    void selectedTab_data() {
        QTest::addColumn<QString>("storedTab");  // "-" none
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("addShown");
        QTest::newRow("none") << "-" << 1 << true;
        QTest::newRow("1A") << "1A" << 0 << false;
        QTest::newRow("1B") << "1B" << 1 << true;
        QTest::newRow("unknown") << "1C" << 1 << true;
    }
    void selectedTab() {
        QFETCH(QString, storedTab);
        QFETCH(int, index);
        QFETCH(bool, addShown);
        if (storedTab != "-") Store("SelectedTab", Value(storedTab));
        Master0Frm f;
        int shownIndex = -1;
        bool add = false, addAfterSwitch = true;
        Run(f, [&](Master0Frm& f) {
            shownIndex = f.theSSActiveTabs->currentIndex();
            add = f.theAdd->isVisible();
            // Switching to tab 0 must hide Add, and the tab chosen last is stored.
            f.theSSActiveTabs->setCurrentIndex(0);
            addAfterSwitch = f.theAdd->isVisible();
            ClickOk(f);
        });
        QCOMPARE(shownIndex, index);
        QCOMPARE(f.theSSActiveTabs->tabText(0),
                 QStringLiteral(" Сведения о сделке (группе однородных сделок), порядковый номер               "));
        QCOMPARE(f.theSSActiveTabs->tabText(1), QStringLiteral(" Сведения о предметах сделки "));
        QCOMPARE(add, addShown);
        QVERIFY(!addAfterSwitch);
        // "1A" is stored whichever tab the form opened on, since the act switched to tab 0 before
        // OK.
        QCOMPARE(CommonHelper::instance().ReadSettingString(Key(), "SelectedTab", ""), QStringLiteral("1A"));
    }

    // A placement stored on no screen opens at the default place; a minimised state opens normal.
    void placementOnNoScreen() {
        // Left at -90000 puts the stored frame off every screen. WindowState 1 is stored to check
        // it is not restored.
        Store("Left", Value(-90000));
        Store("Top", Value(900));
        Store("Width", Value(15000));
        Store("Height", Value(10000));
        Store("WindowState", Value(1));
        Master0Frm f;
        QRect shown;
        bool minimised = true;
        Run(f, [&](Master0Frm& f) {
            shown = f.geometry();
            minimised = f.isMinimized();
            ClickOk(f);
        });
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QVERIFY(screen.intersects(shown));
        QVERIFY(shown.left() >= screen.left());
        QVERIFY(!minimised);
        // The normal state is written back as 0.
        QCOMPARE(CommonHelper::instance().ReadSettingLong(Key(), "WindowState", -1), 0);
    }

    // Picks through the grid's buttons and Enter; typed cells; the order and flags of the result.
    void rowsAndPicks() {
        Master0Frm f;
        Run(f, [this](Master0Frm& f) {
            DealRowsGrid* g = f.theGrid;
            g->setFocus();
            g->SetCurrentCell(1, 0);
            // Return and Enter both open the pick list in columns 0, 1 and 8, giving the three
            // entries in g_lists.
            QTest::keyClick(g, Qt::Key_Return);
            g->SetCurrentCell(1, 1);
            QTest::keyClick(g, Qt::Key_Enter);
            g->SetCurrentCell(1, 8);
            QTest::keyClick(g, Qt::Key_Return);
            // Enter in a typed column opens no list; typing into a pick column is refused.
            g->SetCurrentCell(1, 3);
            QTest::keyClick(g, Qt::Key_Return);
            g->SetCurrentCell(1, 0);
            // Typed keys do not replace the subject already picked into column 0.
            QTest::keyClicks(g, "abc");
            QCOMPARE(g->model()->index(0, 0).data().toString(), kSubject.join(" / "));
            QCOMPARE(g->model()->index(0, 1).data().toString(), kOrg.join(" / "));
            auto* model = f.RowsModel();
            // Row 1's columns 5 and 6 get "3" and "2,5". The duplicate made next copies them.
            model->setData(model->index(0, 5), "3");
            model->setData(model->index(0, 6), "2,5");
            // The duplicate becomes row 2 and the current row moves to it.
            f.HandleActionCommand("dublicate_line");
            QCOMPARE(g->CurrentPos(), 2);
            // Ok is queued before add_line but answers the delete question. add_line asks nothing,
            // so one message is shown in all.
            ui().pushAnswer(MsgAnswer::Ok);
            f.HandleActionCommand("add_line");
            g->SetCurrentCell(2, 0);
            // Row 2, the duplicate, is deleted. The current position stays 2, now the row add_line
            // made.
            f.HandleActionCommand("delete_line");
            QCOMPARE(g->CurrentPos(), 2);
            ClickOk(f);
        });
        QCOMPARE(g_lists, (QStringList{"subjects kind '' pick 1", "participants kind '' pick 1", "places kind '' pick 1"}));
        const DealEntry r = *f.Result();
        // Stored order: the original, the deleted duplicate with kOrg and price "2,5", then the
        // empty added row.
        QCOMPARE(r.rows.size(), 3);
        QVERIFY(!r.rows.at(0).deleted);
        QVERIFY(r.rows.at(1).deleted);
        QVERIFY(!r.rows.at(2).deleted);
        QCOMPARE(*r.rows.at(0).subject, kSubject);
        QCOMPARE(*r.rows.at(1).participant, kOrg);
        QCOMPARE(*r.rows.at(0).territory, kPlace);
        QCOMPARE(r.rows.at(1).price, QStringLiteral("2,5"));
        QVERIFY(!r.rows.at(2).subject);
        const QList<ScriptedUiService::Shown> shown = ui().shown;
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().title, QStringLiteral("ВЕНДР: Ввод данных"));
        QCOMPARE(shown.first().text, QStringLiteral("Вы действительно хотите удалить запись?"));
        QCOMPARE(shown.first().buttons, MsgButtons::OkCancel);
        QCOMPARE(shown.first().icon, MsgIcon::None);
    }

    // The cell button of a pick column opens its list; a click elsewhere in the cell does not.
    void cellButton() {
        Master0Frm f;
        QString place;
        Run(f, [&](Master0Frm& f) {
            DealRowsGrid* g = f.theGrid;
            // Only pick columns have a cell button: column 8's rectangle is non-empty, column 3's
            // is empty.
            const QRect b = g->ButtonRect(1, 8);
            QVERIFY(!b.isEmpty());
            QVERIFY(g->ButtonRect(1, 3).isEmpty());
            // This click lands one button width plus 4 pixels left of the button's centre, in the
            // same cell but off the button. No list opens.
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, b.center() - QPoint(b.width() + 4, 0));
            QCoreApplication::processEvents();
            QVERIFY(g_lists.isEmpty());
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, b.center());
            // QTRY_COMPARE keeps checking until the list is logged.
            QTRY_COMPARE(g_lists.size(), 1);
            place = f.RowsModel()->Store().CellText(1, 8);
            ClickOk(f);
        });
        QCOMPARE(place, kPlace.join(" / "));
    }

    // A cell still being edited when the deal is written reaches the result; a date typed through
    // its mask comes with its points, one left blank gives an empty text.
    void openEditReachesResult() {
        Master0Frm f;
        Run(f, [](Master0Frm& f) {
            // The form is made active so that QApplication::focusWidget follows the keys.
            QApplication::setActiveWindow(&f);
            DealRowsGrid* g = f.theGrid;
            g->setFocus();
            g->SetCurrentCell(1, 4);
            // Keys go where the focus is: the first one opens the cell's editor.
            auto type = [](const QString& keys) {
                // Each key goes to whatever has focus, so after the first key opens the editor the
                // rest go into it.
                for (const QChar k : keys) QTest::keyClick(QApplication::focusWidget(), k.toLatin1());
            };
            // Typed through the date mask, "01022020" reaches texts[2] (column 4) as "01.02.2020".
            type("01022020");
            QVERIFY(g->Editing());
            // Tab moves on to column 5. F2 opens its editor, and Tab leaves it blank and goes to
            // column 6, so quantity ends empty.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            type("12345");
            QVERIFY(g->Editing());
            // OK is clicked with column 6's editor still open, yet "12345" reaches the price.
            f.theOK->click();
        });
        const std::optional<DealEntry> result = f.Result();
        QVERIFY(result);
        const DealEntryRow& row = result->rows.first();
        QCOMPARE(row.texts[2], QStringLiteral("01.02.2020"));
        QCOMPARE(row.quantity, QString());
        QCOMPARE(row.price, QStringLiteral("12345"));
    }

    // A cancelled pick, a cancelled delete, commands on an empty grid, "add_line" bringing it back.
    void nothingChanges() {
        // Every list returns nothing, as if cancelled.
        FakeLists({}, {}, {});
        Master0Frm f;
        int rowsAfterDeleteCancelled = 0, rowsWhenEmpty = -1;
        QString subject = "x";
        Run(f, [&](Master0Frm& f) {
            f.theGrid->setFocus();
            f.theGrid->SetCurrentCell(1, 0);
            QTest::keyClick(f.theGrid, Qt::Key_Return);
            subject = f.RowsModel()->Store().CellText(1, 0);
            // Cancel keeps the row. The following Ok deletes the only row, leaving the grid empty
            // for the command list.
            ui().pushAnswer(MsgAnswer::Cancel);
            f.HandleActionCommand("delete_line");
            rowsAfterDeleteCancelled = f.RowsModel()->rowCount();
            ui().pushAnswer(MsgAnswer::Ok);
            f.HandleActionCommand("delete_line");
            // On an empty grid every command is ignored, including an unknown one.
            for (const char* k : {"insert_line", "dublicate_line", "delete_line", "clear_selected", "cb_copy", "cb_paste", "nonsense"})
                f.HandleActionCommand(k);
            rowsWhenEmpty = f.RowsModel()->rowCount();
            // The Add button brings back a row, so the result has two: the deleted one first.
            f.theAdd->click();
            ClickOk(f);
        });
        QCOMPARE(subject, QString());
        QCOMPARE(rowsAfterDeleteCancelled, 1);
        QCOMPARE(rowsWhenEmpty, 0);
        QCOMPARE(f.Result()->rows.size(), 2);
        QVERIFY(f.Result()->rows.at(0).deleted);
        // The only messages were the two delete questions.
        QCOMPARE(ui().shown.size(), 2);
    }

    // The keys: the form's own buffer (the desktop clipboard untouched), Delete, Up and Down.
    void keys() {
        Master0Frm f;
        Run(f, [](Master0Frm& f) {
            QApplication::setActiveWindow(&f);
            // The desktop clipboard gets a known text, to show the form's own buffer never touches
            // it.
            QApplication::clipboard()->setText("desktop");
            DealRowsGrid* g = f.theGrid;
            DealRowsModel* m = f.RowsModel();
            m->setData(m->index(0, 3), "Д-1");
            f.HandleActionCommand("add_line");
            g->setFocus();
            g->SetCurrentCell(1, 3);
            // Ctrl+Insert copies cell (1,3) and Shift+Insert pastes it into (2,3).
            QTest::keyClick(g, Qt::Key_Insert, Qt::ControlModifier);
            g->SetCurrentCell(2, 3);
            QTest::keyClick(g, Qt::Key_Insert, Qt::ShiftModifier);
            QCOMPARE(m->Store().CellText(2, 3), QStringLiteral("Д-1"));
            g->SetCurrentCell(2, 2);
            // Ctrl+V pastes into column 2 too.
            QTest::keyClick(g, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(m->Store().CellText(2, 2), QStringLiteral("Д-1"));
            QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("desktop"));
            g->SetCurrentCell(1, 3);
            // Delete empties the current typed cell.
            QTest::keyClick(g, Qt::Key_Delete);
            QCOMPARE(m->Store().CellText(1, 3), QString());
            // Copy and paste need the grid focused.
            f.theText1A_010->setFocus();
            g->SetCurrentCell(2, 3);
            f.HandleActionCommand("cb_paste");
            QCOMPARE(m->Store().CellText(2, 3), QStringLiteral("Д-1"));
            // Up in the first row to the deal number; Down back to the grid on "1B".
            g->setFocus();
            g->SetCurrentCell(1, 4);
            // Up in the first row moves focus to the deal number box, and Down from there returns
            // to the grid while tab 1 is shown.
            QTest::keyClick(g, Qt::Key_Up);
            QCOMPARE(QApplication::focusWidget(), f.theText1A_010);
            QTest::keyClick(f.theText1A_010, Qt::Key_Down);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g));
            // On tab 0, Down from the deal number goes to theComboBox1A_100 instead of the grid.
            f.theSSActiveTabs->setCurrentIndex(0);
            f.theText1A_010->setFocus();
            QTest::keyClick(f.theText1A_010, Qt::Key_Down);
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("theComboBox1A_100"));
            ClickOk(f);
        });
    }

    // A typed cell holding more than its typing limit (a contract number pasted into the counterpart's
    // number, which takes 4) opens whole; left as it is or shortened, it reaches the result as it
    // stands; typing cannot make it longer.
    void typingLimitNeverCutsACell() {
        Master0Frm f;
        Run(f, [](Master0Frm& f) {
            QApplication::setActiveWindow(&f);
            DealRowsGrid* g = f.theGrid;
            DealRowsModel* m = f.RowsModel();
            // The contract "Д-2019/0040" is 11 characters, far over column 2's typing limit.
            m->setData(m->index(0, 3), QStringLiteral("Д-2019/0040"));
            f.HandleActionCommand("add_line");
            g->setFocus();
            g->SetCurrentCell(1, 3);
            f.HandleActionCommand("cb_copy");
            for (int row : {1, 2}) {
                g->SetCurrentCell(row, 2);
                // The paste fills column 2 of row 1 and then of row 2 with the whole 11
                // characters.
                f.HandleActionCommand("cb_paste");
                QTest::keyClick(g, Qt::Key_F2);
                QVERIFY(g->Editing());
                auto* editor = qobject_cast<QLineEdit*>(g->indexWidget(g->currentIndex()));
                QVERIFY(editor);
                QCOMPARE(editor->text(), QStringLiteral("Д-2019/0040"));
                QTest::keyClick(editor, Qt::Key_End);
                // A further character at the end is refused, so the text stays as it was.
                QTest::keyClick(editor, '7');
                QCOMPARE(editor->text(), QStringLiteral("Д-2019/0040"));
                // Only row 2 is shortened, losing its last character: "Д-2019/004".
                if (row == 2) QTest::keyClick(editor, Qt::Key_Backspace);
                QTest::keyClick(editor, Qt::Key_Return);
                // Waits until the editor has closed and committed before moving to the next row.
                QTRY_VERIFY(!g->Editing());
            }
            ClickOk(f);
        });
        const std::optional<DealEntry> result = f.Result();
        QVERIFY(result);
        // texts[0] holds column 2: row 1 whole, row 2 one character shorter.
        QCOMPARE(result->rows.at(0).texts[0], QStringLiteral("Д-2019/0040"));
        QCOMPARE(result->rows.at(1).texts[0], QStringLiteral("Д-2019/004"));
    }

    // What is typed into a full deal box (the income, 15 characters) or a full row cell (the
    // counterpart's number, 4) goes, also where it joins the character before it: the deal gets what
    // the box held.
    void joiningTypingKeepsTheDeal_data() { testsupport::JoiningRows({{15, "deal box"}, {4, "row cell"}}); }
    void joiningTypingKeepsTheDeal() {
        QFETCH(QString, held);
        QFETCH(int, caret);
        QFETCH(QString, typed);
        QFETCH(int, way);
        QFETCH(int, box);
        // Box 1 is row 1's column 2 cell opened with F2. Any other value is the deal's column 32
        // box.
        const bool cell = box == 1;
        Master0Frm f;
        QString shown;
        Run(f, [&](Master0Frm& f) {
            QApplication::setActiveWindow(&f);
            DealRowsGrid* g = f.theGrid;
            QLineEdit* editor = nullptr;
            if (cell) {
                DealRowsModel* m = f.RowsModel();
                m->setData(m->index(0, 2), held);
                g->setFocus();
                g->SetCurrentCell(1, 2);
                QTest::keyClick(g, Qt::Key_F2);
                QVERIFY(g->Editing());
                editor = qobject_cast<QLineEdit*>(g->indexWidget(g->currentIndex()));
            } else {
                editor = qobject_cast<QLineEdit*>(f.Control(32));
                if (editor) editor->setText(held);
            }
            QVERIFY(editor);
            editor->setFocus();
            editor->setCursorPosition(caret);
            // TypeInto types at the caret in the way given by the data row.
            testsupport::TypeInto(editor, typed, way);
            shown = editor->text();
            if (cell) {
                QTest::keyClick(editor, Qt::Key_Return);
                QTRY_VERIFY(!g->Editing());
            }
            ClickOk(f);
        });
        // A full box takes nothing more, so the text shown after typing equals what it held.
        QCOMPARE(shown, held);
        QVERIFY(f.Result());
        // The deal box is read from deal.at(31), its column minus one.
        QCOMPARE(cell ? f.Result()->rows.at(0).texts[0] : f.Result()->deal.at(31), held);
    }

    // The context menu: the commands in their order, separators after "add_line" and at the end.
    void popupMenu() {
        Master0Frm f;
        QStringList items;
        Run(f, [&](Master0Frm& f) {
            // The menu opens at a point 10 pixels into the grid. Its actions are read while it is
            // up, then it is closed before OK.
            f.RunPopupMenuOnCell(f.theGrid->mapToGlobal(QPoint(10, 10)));
            for (QAction* a : f.PopupMenu()->actions()) items << (a->isSeparator() ? "-" : a->text());
            f.PopupMenu()->close();
            ClickOk(f);
        });
        QCOMPARE(items, (QStringList{"Копировать", "Вставить", "Добавить пустую строку в конец", "-",
                                     "Вставить пустую строку", "Дублировать строку", "Удалить строку", "-"}));
    }

    // Alt+M in the main window with the real form: three rows, the second deleted, give two document
    // rows at the end; 3 x "2,5" gives 8 in column 57.
    void mainWindowAltM() {
        QTemporaryDir dir;
        // The reference-book data folder is pointed at a temporary directory, and released at the
        // end.
        QVERIFY(mxDictsHeap::Set_PathFolderDataBase(dir.path()));
        RegisterEntryForms();
        std::unique_ptr<TableEditorFrm> window;
        // The main window starts with two rows, so the deal's rows come after row 2.
        QVERIFY(testsupport::ShowMainWindowWithRows(window, 2));
        TableEditorFrm& w = *window;
        RawTable& table = *w.Table();
        // Cleared first, so Modified afterwards shows that the add changed the table.
        table.SetModified(false);
        // The driver is armed before add_master0, which shows the real form.
        const auto entry = testsupport::WhenOpen<Master0Frm>([](Master0Frm& f) {
            f.theText1A_010->setText("5");
            DealRowsGrid* g = f.theGrid;
            DealRowsModel* m = f.RowsModel();
            g->setFocus();
            for (int r = 1; r <= 3; ++r) {
                // Rows 2 and 3 are added first. Each row then gets both picks by Return, contract
                // "Д-r", quantity "3" and price "2,5".
                if (r > 1) f.HandleActionCommand("add_line");
                g->SetCurrentCell(r, 0);
                QTest::keyClick(g, Qt::Key_Return);
                g->SetCurrentCell(r, 1);
                QTest::keyClick(g, Qt::Key_Return);
                m->setData(m->index(r - 1, 3), QStringLiteral("Д-%1").arg(r));
                m->setData(m->index(r - 1, 5), "3");
                m->setData(m->index(r - 1, 6), "2,5");
            }
            g->SetCurrentCell(2, 0);
            // Ok is queued for the delete question before row 2 is deleted.
            testsupport::Ui().pushAnswer(MsgAnswer::Ok);
            f.HandleActionCommand("delete_line");
            f.theOK->click();
        });
        w.HandleActionCommand("add_master0");
        // Two rows plus the two live deal rows make 4; the deleted row adds none.
        QCOMPARE(table.RowsCount(), 4);
        QCOMPARE(table.GetCell(3, 1), QStringLiteral("5"));
        // The deal number "5" and contract "Д-1" land in row 3. Row 4 holds "Д-3", so "Д-2" was
        // dropped.
        QCOMPARE(table.GetCell(3, 42), QStringLiteral("Д-1"));
        QCOMPARE(table.GetCell(4, 42), QStringLiteral("Д-3"));
        QCOMPARE(table.GetCell(4, 37), kSubject.at(0));
        QCOMPARE(table.GetCell(4, 61), kOrg.at(3));
        // Per this test's own comment, 3 x "2,5" gives "8" in column 57.
        QCOMPARE(table.GetCell(4, 57), QStringLiteral("8"));
        QVERIFY(table.Modified());
        mxDictsHeap::Release();
    }

    // The working data refusing the deal's rows (no rights, no room): the warning comes over the
    // form, which stays open with the whole deal while the table stays as it was; once the write
    // goes through, "Записать в уведомление" appends the rows and closes the form.
    void mainWindowRefusedKeepsTheForm_data() {
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no rights") << "rights";
        QTest::newRow("no room") << "room";
    }
    void mainWindowRefusedKeepsTheForm() {
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        QVERIFY(mxDictsHeap::Set_PathFolderDataBase(dir.path()));
        RegisterEntryForms();
        // An organisation whose name takes pages of its own finds no room in a file that may not grow.
        PickArray org = kOrg;
        // For the room case the organisation name is repeated 3000 times, making the row far
        // larger than usual.
        if (refusal == QLatin1String("room")) org[3] = QStringLiteral("ООО Ромашка ").repeated(3000);
        FakeLists(kSubject, org, kPlace);
        std::unique_ptr<TableEditorFrm> window;
        QVERIFY(testsupport::ShowMainWindowWithRows(window, 2));
        TableEditorFrm& w = *window;
        RawTable& table = *w.Table();
        table.SetModified(false);
        std::unique_ptr<testsupport::RowsFileFull> full;
        const auto refuse = [&](bool aOn) {
            if (refusal == QLatin1String("rights"))
                mxUtils::WDB().RowsDataBase().Execute(QStringLiteral("PRAGMA query_only = %1").arg(aOn ? 1 : 0));
            else if (aOn) full = std::make_unique<testsupport::RowsFileFull>();
            else full.reset();
        };
        bool stayedOpen = false, modifiedThen = true;
        int rowsThen = -1, gridRowsThen = -1, formRowsThen = -1;
        QString numberThen, contractThen;
        QList<ScriptedUiService::Shown> shownThen;
        const auto entry = testsupport::WhenOpen<Master0Frm>([&](Master0Frm& f) {
            f.theText1A_010->setText("5");
            DealRowsGrid* g = f.theGrid;
            DealRowsModel* m = f.RowsModel();
            g->setFocus();
            g->SetCurrentCell(1, 0);
            QTest::keyClick(g, Qt::Key_Return);
            g->SetCurrentCell(1, 1);
            QTest::keyClick(g, Qt::Key_Return);
            m->setData(m->index(0, 3), QStringLiteral("Д-1"));
            // The refusal covers only the first OK click and is lifted before the second.
            refuse(true);
            f.theOK->click();
            refuse(false);
            // Everything is read right after the refused write, while the form should still be
            // open.
            stayedOpen = f.isVisible();
            numberThen = f.theText1A_010->text();
            formRowsThen = m->rowCount();
            contractThen = m->data(m->index(0, 3)).toString();
            rowsThen = table.RowsCount();
            gridRowsThen = w.Grid()->model()->rowCount();
            modifiedThen = table.Modified();
            shownThen = testsupport::Ui().shown;
            // The shown list is cleared so the second OK's messages are counted alone; none are
            // expected.
            testsupport::Ui().shown.clear();
            // This OK goes through, appends the row and closes the form.
            f.theOK->click();
        });
        w.HandleActionCommand("add_master0");
        QVERIFY(stayedOpen);
        QCOMPARE(numberThen, QStringLiteral("5"));
        QCOMPARE(formRowsThen, 1);
        QCOMPARE(contractThen, QStringLiteral("Д-1"));
        // After the refusal the table and its grid still have their 2 rows and are not marked
        // modified.
        QCOMPARE(rowsThen, 2);
        QCOMPARE(gridRowsThen, 2);
        QVERIFY(!modifiedThen);
        QCOMPARE(shownThen.size(), 1);
        // RefusalWarningFault returns an empty text when the warning matches. Its last argument
        // marks the no-room case.
        const QString fault =
            testsupport::RefusalWarningFault(shownThen[0], QStringLiteral("Ввод данных"), refusal == QLatin1String("room"));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // With no modal widget left, the second OK closed the form.
        QVERIFY(!QApplication::activeModalWidget());
        // The one live row is appended as row 3, and the current row moves to it.
        QCOMPARE(table.RowsCount(), 3);
        QCOMPARE(w.Grid()->model()->rowCount(), 3);
        QCOMPARE(table.GetCell(3, 1), QStringLiteral("5"));
        QCOMPARE(table.GetCell(3, 42), QStringLiteral("Д-1"));
        QCOMPARE(table.GetCell(3, 37), kSubject.at(0));
        QCOMPARE(table.GetCell(3, 61), org.at(3));
        QCOMPARE(w.CurrentRow(), 3);
        QVERIFY(table.Modified());
        QVERIFY(testsupport::Ui().shown.isEmpty());
        mxDictsHeap::Release();
    }
};

// On a laptop's screen, wide enough for the form at its designed least size.
VELMORA_TEST_MAIN_PREPARED(TestMaster0Frm, testsupport::UseOffscreenScreens({QRect(0, 0, 1366, 768)}))
#include "tst_master0_frm.moc"
