// The deal subjects list on a temporary reference-book database: its columns, the filter on names,
// the pick through the launcher, the record commands by record identity, and its stored placement.
#include "../heap_test_support.h"
#include "list_test_support.h"
#include "when_open.h"
#include "type_text.h"

#include "data/dicts/dicts.h"
#include "refbooks/heap_recordset.h"
#include "refbooks/refbook_launchers.h"
#include "refbooks/ui/dh_objs_blank_form.h"
#include "refbooks/ui/dh_objs_list_form.h"
#include "refbooks/ui/qx_label_box.h"
#include "refbooks/ui/refbook_forms_ui.h"
#include "refbooks/ui/type_to_filter.h"
#include "shared/ui/screen_units.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

using namespace heaptest;

namespace {

// Settings key of the list's placement. init hands it to FreshList together with the five value
// names, and placementMaximised writes and reads values under it.
const QString kKey = SettingsKeys::Sub(QStringLiteral("DHObjsListForm"));

// Dereferences the recordset without a check. Every test relies on init having verified that
// DHObjsRS() is non-null.
HeapRecordset& Rs() { return *mxDictsHeap::DHObjsRS(); }

void Store(const QStringList& values) { listtest::Store(Rs(), values); }
QList<QStringList> Table() { return listtest::Table(Rs()); }

// Six texts in the order of the grid's captions. The name is "s" plus n, the type is "1", the ТН
// ВЭД code is n padded with zeros to ten digits, and ОКЕИ is "796". For example, Subject(7) gives
// {"s7", "1", "0000000007", "", "", "796"}.
QStringList Subject(int n) {
    return {QStringLiteral("s%1").arg(n), QStringLiteral("1"), QStringLiteral("%1").arg(n, 10, 10, QLatin1Char('0')),
            QString(), QString(), QStringLiteral("796")};
}

// Reads column 0 of the grid only, so the comparisons below are by names.
QStringList Rows(const DHObjsListForm& form) { return listtest::Rows(form.Grid(), 0); }
void SelectRow(DHObjsListForm& form, int row) { listtest::SelectRow(form.Grid(), row); }

using listtest::Button;
using listtest::FilterBox;
using listtest::Shown;

// The Ok answer is queued before the command is issued, so the delete confirmation is answered at
// once. recordsByIdentity checks the text of these prompts through Shown().
void Delete(DHObjsListForm& form, int row) {
    SelectRow(form, row);
    testsupport::Ui().pushAnswer(MsgAnswer::Ok);
    form.HandleActionCommand(QStringLiteral("delete_line"));
}

using OpenList = listtest::OpenList<DHObjsListForm>;

}  // namespace

class TestDHObjsListForm : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void initTestCase() { listtest::StartCase(); }
    void cleanupTestCase() { listtest::EndCase(); }
    void init() {
        // Runs before each test, so every test starts from a fresh list and the same placement
        // keys.
        QVERIFY(listtest::FreshList(dir, kKey, {"Left", "Top", "Width", "Height", "WindowState"}));
        QVERIFY(mxDictsHeap::DHObjsRS());
    }

    void look() {
        Store(Subject(1));
        OpenList list;
        DHObjsListForm& form = list.form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Выбор предмета сделки"));
        QCOMPARE(FilterBox(form)->text(), TypeToFilter::kPrompt);
        QHeaderView* header = form.Grid()->horizontalHeader();
        QStringList captions;
        for (int c = 0; c < 6; ++c) captions << form.Grid()->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(captions, QStringList({"Наименование предмета сделки", "Тип предмета сделки", "ТН ВЭД", "ОКПД2",
                                        "ОКВЭД2", "ОКЕИ"}));
        // The codes keep (at least) their design widths; the name ends flush with the grid.
        const int design[] = {0, 1425, 1050, 735, 885, 720};
        // Column 0 gets no minimum (design 0). Only the code columns are checked against their
        // twip widths. The sum of all six must equal the viewport, so the name column takes the
        // rest.
        int total = 0;
        for (int c = 0; c < 6; ++c) {
            if (c > 0) QVERIFY(header->sectionSize(c) >= screenunits::TwipsToPixelsX(design[c]));
            total += header->sectionSize(c);
        }
        QCOMPARE(total, form.Grid()->viewport()->width());
        QVERIFY(header->height() >= 2 * header->fontMetrics().height());
        // The form keeps a minimum width. The 100 pixels asked for come out as 9600 / 15 = 640.
        form.resize(100, 100);
        QCOMPARE(form.width(), 9600 / 15);
    }

    void browseMode() {
        // Opened with false, the list shows another title, hides OK and relabels Cancel.
        OpenList list(false);
        QCOMPARE(list.form.windowTitle(), QStringLiteral("Предметы сделок"));
        QVERIFY(!Button(list.form, "theOK")->isVisible());
        QCOMPARE(Button(list.form, "theCancel")->text(), QStringLiteral("Закрыть"));
        // Esc does not close the list.
        QTest::keyClick(list.form.Grid(), Qt::Key_Escape);
        QVERIFY(list.form.isVisible());
    }

    // The filter searches names in any letter case, never the codes.
    void filterOnRows() {
        Store({"Шкаф", "1", "9403105100", "", "", "796"});
        Store({"Обучение в школе", "2", "", "", "85.1", ""});
        Store({"Стол", "1", "9403105100", "", "", "796"});
        Store({"Услуга", "2", "", "", "шк", ""});
        OpenList list;
        // A character typed into the grid goes to the filter box. "ш" matches "Шкаф" and, in lower
        // case, "Обучение в школе". "Услуга" does not match, although its code holds "шк".
        TypeText(list.form.Grid(), QStringLiteral("ш"));
        QCOMPARE(Rows(list.form), QStringList({"Шкаф", "Обучение в школе"}));
        TypeText(list.form.Grid(), QStringLiteral("к"));
        QCOMPARE(Rows(list.form), QStringList({"Шкаф", "Обучение в школе"}));
        QCOMPARE(FilterBox(list.form)->text(), QStringLiteral("шк"));
        QTest::keyClick(list.form.Grid(), Qt::Key_Backspace);
        QCOMPARE(FilterBox(list.form)->text(), QStringLiteral("ш"));
        // After Backspace the filter is "ш", so it becomes "ш9403". No name contains it, and with
        // no rows OK is disabled.
        TypeText(list.form.Grid(), QStringLiteral("9403"));
        QCOMPARE(Rows(list.form), QStringList());
        QVERIFY(!Button(list.form, "theOK")->isEnabled());
    }

    // OK gives the six texts of the current row through the launcher.
    void pick() {
        Store(Subject(1));
        Store({"Шкаф", "1", "9403105100", "", "", "796"});
        // The driver is set up before DoFormDHObjs opens the form. Its callback selects row 1, the
        // second stored record, and presses OK.
        const auto driver = testsupport::WhenOpen<DHObjsListForm>([](DHObjsListForm& form) {
            SelectRow(form, 1);
            QTest::mouseClick(Button(form, "theOK"), Qt::LeftButton);
        });
        const std::optional<PickArray> picked = mxDictsHeap::DoFormDHObjs(true);
        QVERIFY(picked);
        QCOMPARE(*picked, QStringList({"Шкаф", "1", "9403105100", "", "", "796"}));
    }

    // Items 2 and 5 of 8 deleted, item 7 edited: the 5th record changes. Deleting row r of n leaves
    // row min(r, n - 1) current.
    void recordsByIdentity() {
        for (int n = 1; n <= 8; ++n) Store(Subject(n));
        OpenList list(false);
        DHObjsListForm& form = list.form;
        // Eight rows s1..s8. Deleting row 1 removes s2 and leaves row min(1, 6) = 1 current.
        // Deleting row 3 of s1, s3, s4, s5, … then removes s5. This gives two identical prompts.
        Delete(form, 1);
        QCOMPARE(form.Grid()->currentIndex().row(), 1);
        Delete(form, 3);
        QCOMPARE(Shown(), QStringList(2, "Предмет сделки: Вы действительно хотите удалить запись?"));
        QCOMPARE(Rows(form), QStringList({"s1", "s3", "s4", "s6", "s7", "s8"}));

        // Row 4 is now s7. Ctrl+E opens its card, which renames it. The stored table has lost s2
        // and s5, so s7 is its fifth record, at index 4.
        SelectRow(form, 4);
        const auto driver = testsupport::WhenOpen<DHObjsBlankForm>([](DHObjsBlankForm& card) {
            QCOMPARE(card.windowTitle(), QStringLiteral("Редактирование предмета сделки"));
            qobject_cast<QxLabelBox*>(card.Control(0))->SetText(QStringLiteral("Стул"));
            QTest::mouseClick(card.findChild<QPushButton*>(QStringLiteral("theOK")), Qt::LeftButton);
        });
        QTest::keyClick(form.Grid(), Qt::Key_E, Qt::ControlModifier);
        QStringList edited = Subject(7);
        edited[0] = QStringLiteral("Стул");
        QCOMPARE(Table().value(4), edited);
        QCOMPARE(Rows(form).value(4), QStringLiteral("Стул"));

        // The last row deleted: the new last row is current.
        Delete(form, 5);
        // Six rows. Deleting row 5 leaves min(5, 5) = 4 current.
        QCOMPARE(form.Grid()->currentIndex().row(), 4);
        QCOMPARE(Table().size(), 5);
        // The only row deleted: an empty list.
        while (!Rows(form).isEmpty()) Delete(form, 0);
        QVERIFY(!form.Grid()->currentIndex().isValid());
        QCOMPARE(Table().size(), 0);
        QVERIFY(!Button(form, "theEdit")->isEnabled());
    }

    // Of two identical records the second is the one deleted.
    void identicalRecords() {
        Store({"Шкаф", "1", "", "", "", ""});
        Store({"Шкаф", "1", "", "", "", ""});
        OpenList list;
        // The rowid of the first copy is taken before the delete. MoveToRowid still finds it
        // afterwards, so the record removed was the second one.
        const int64_t first = list.form.Items().Rowid(0);
        Delete(list.form, 1);
        QCOMPARE(Table().size(), 1);
        QVERIFY(Rs().MoveToRowid(first));
        QCOMPARE(Rows(list.form), QStringList({"Шкаф"}));
    }

    // Ctrl+N through the card and Ctrl+D without it both append; a cancelled card adds nothing.
    void addAndDuplicateAppend() {
        Store(Subject(1));
        Store(Subject(2));
        OpenList list;
        // This callback does nothing with the card. Ctrl+N then leaves the table at two records.
        const auto cancelled = testsupport::WhenOpen<DHObjsBlankForm>([](DHObjsBlankForm&) {});
        QTest::keyClick(list.form.Grid(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(Table().size(), 2);
        const auto added = testsupport::WhenOpen<DHObjsBlankForm>([](DHObjsBlankForm& card) {
            QCOMPARE(card.windowTitle(), QStringLiteral("Добавление предмета сделки"));
            qobject_cast<QxLabelBox*>(card.Control(0))->SetText(QStringLiteral("Шкаф"));
            // Entry 1 of the type list is read back as type "1", as the expected table shows.
            qobject_cast<QComboBox*>(card.Control(1))->setCurrentIndex(1);
            QTest::mouseClick(card.findChild<QPushButton*>(QStringLiteral("theOK")), Qt::LeftButton);
        });
        QTest::keyClick(list.form.Grid(), Qt::Key_N, Qt::ControlModifier);
        // Ctrl+D on row 0 appends a copy of Subject(1) at the end. That copy becomes the current
        // row, 3.
        SelectRow(list.form, 0);
        QTest::keyClick(list.form.Grid(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(Table(), QList<QStringList>({Subject(1), Subject(2), {"Шкаф", "1", "", "", "", ""}, Subject(1)}));
        QCOMPARE(Rows(list.form), QStringList({"s1", "s2", "Шкаф", "s1"}));
        QCOMPARE(list.form.Grid()->currentIndex().row(), 3);
    }

    // Closed maximised, the list stores only its state; its normal placement stays.
    void placementMaximised() {
        const CommonHelper& ch = CommonHelper::instance();
        // Only Left and Width are written beforehand. Top and Height stay absent, so their reads
        // below fall back to the default -1.
        ch.WriteSettingValue(kKey, QStringLiteral("Left"), Value(int32_t(1500)));
        ch.WriteSettingValue(kKey, QStringLiteral("Width"), Value(int32_t(10500)));
        {
            OpenList list;
            list.form.showMaximized();
            QVERIFY(list.form.isMaximized());
            list.form.reject();
        }
        // After closing maximised, WindowState reads 2. Left and Width keep the values written
        // before the form opened.
        QCOMPARE(ch.ReadSettingLong(kKey, QStringLiteral("WindowState"), -1), 2);
        QCOMPARE(ch.ReadSettingLong(kKey, QStringLiteral("Left"), -1), 1500);
        QCOMPARE(ch.ReadSettingLong(kKey, QStringLiteral("Width"), -1), 10500);
        QCOMPARE(ch.ReadSettingLong(kKey, QStringLiteral("Top"), -1), -1);
        QCOMPARE(ch.ReadSettingLong(kKey, QStringLiteral("Height"), -1), -1);
    }

};

VELMORA_TEST_MAIN(TestDHObjsListForm)
#include "tst_dh_objs_list_form.moc"
