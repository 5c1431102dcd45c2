// The popup menu of every reference-book list acts on the row the right click pointed at, not on the
// row that was current before: editing opens that row's record in the card, duplicating copies it,
// deleting removes it.
#include "list_kinds.h"
#include "list_test_support.h"
#include "when_open.h"

#include "refbooks/heap_recordset.h"
#include "refbooks/ui/dh070100_list_form.h"
#include "refbooks/ui/dh_objs_list_form.h"
#include "refbooks/ui/dhparts_list_form.h"
#include "refbooks/ui/list_commands.h"
#include "refbooks/ui/qx_label_box.h"
#include "refbooks/ui/refbook_card.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

using listkinds::ListKind;

namespace {

// The next popup menu, while what this gives back lives, chooses the item of aKey, as the user does
// with the keyboard.
[[nodiscard]] testsupport::WindowDriver ChooseInPopup(const QString& aKey) {
    // The driver waits for a QMenu to open. It makes active the action whose objectName equals
    // aKey, then sends Return, so the item is chosen as the keyboard would choose it. A failing
    // QVERIFY here only leaves the lambda.
    return testsupport::WhenOpen<QMenu>([aKey](QMenu& menu) {
        const QList<QAction*> actions = menu.actions();
        const auto item = std::find_if(actions.begin(), actions.end(),
                                       [&aKey](const QAction* a) { return a->objectName() == aKey; });
        QVERIFY2(item != actions.end(), qPrintable(QStringLiteral("no item %1 in the popup menu").arg(aKey)));
        menu.setActiveAction(*item);
        QTest::keyClick(&menu, Qt::Key_Return);
    });
}

// A right click on the first cell of a row of the grid.
void RightClick(QTableView* aGrid, int aRow) {
    const QRect cell = aGrid->visualRect(aGrid->model()->index(aRow, 0));
    // The cell rectangle from visualRect is in viewport coordinates. So the event carries the cell
    // centre in those coordinates and mapped to global, and it is sent to the viewport.
    QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(), aGrid->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(aGrid->viewport(), &event);
}

}  // namespace

class TestListPopupRows : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void initTestCase() { listtest::StartCase(); }
    void cleanupTestCase() { listtest::EndCase(); }
    void init() { QVERIFY(listtest::FreshList(dir, QString(), {})); }

    void actsOnTheClickedRow_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("command");
        for (const char* list : listkinds::kNames)
            for (const QString* command : {&ListCommands::kEdit, &ListCommands::kDuplicate, &ListCommands::kDelete})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(list), *command)))
                    << QString::fromLatin1(list) << *command;
    }
    void actsOnTheClickedRow() {
        QFETCH(QString, list);
        QFETCH(QString, command);
        const ListKind kind = listkinds::Kind(list);
        HeapRecordset& rs = *kind.recordset();
        for (int n = 1; n <= 3; ++n) listtest::Store(rs, kind.record(n));
        std::unique_ptr<RefBookListForm> form = kind.make();
        QVERIFY(listtest::ShowActive(*form));
        // Row 0 is made current first. A form that acted on the current row instead of the clicked
        // row 2 would touch record 1 and fail the table comparison.
        listtest::SelectRow(form->Grid(), 0);

        QList<QStringList> expected{kind.record(1), kind.record(2), kind.record(3)};
        QStringList shownInCard;
        // This holds the card driver for Edit only. It must live past the menu choice, because the
        // card opens inside the command that the menu item triggers.
        std::optional<testsupport::WindowDriver> edited;
        if (command == ListCommands::kEdit) {
            edited.emplace(testsupport::WhenOpen<RefBookCard>([&](RefBookCard& card) {
                shownInCard << listkinds::BoxText(card, kind.editedElement);
                listkinds::SetBoxText(card, kind.editedElement, QStringLiteral("изменено"));
                QTest::mouseClick(card.OkButton(), Qt::LeftButton);
            }));
            expected[2][kind.editedElement] = QStringLiteral("изменено");
        } else if (command == ListCommands::kDuplicate) {
            expected << kind.record(3);
        } else {
            // Delete asks a question first. The scripted Ok answers it, so the record at row 2
            // goes and the expected table loses its last row.
            testsupport::Ui().pushAnswer(MsgAnswer::Ok);
            expected.removeLast();
        }
        // The menu driver is set up before the click, because the popup opens inside the event
        // that the right click sends.
        const auto menu = ChooseInPopup(command);
        RightClick(form->Grid(), 2);

        // The card must have shown the clicked row's value, that of record 3, before it was
        // overwritten.
        if (command == ListCommands::kEdit) QCOMPARE(shownInCard, QStringList{kind.record(3).at(kind.editedElement)});
        QCOMPARE(listtest::Table(rs), expected);
        testsupport::Ui().shown.clear();
    }
};

VELMORA_TEST_MAIN(TestListPopupRows)
#include "tst_list_popup_rows.moc"
