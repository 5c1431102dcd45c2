// What follows an edit typed into the main window's grid: the amount rounded, then copied to the
// rows of its deal, with the grid showing the result.
#include "data/document/raw_table.h"
#include "mainwindow/grid/ui/table_grid.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "processing/program_options.h"
#include "shared/common_helper.h"
#include "shared/settings_keys.h"
#include "main_window_shown.h"
#include "test_sandbox.h"

#include <QAbstractItemModel>
#include <QLineEdit>

namespace {

void SetOption(const QString& aName, int aValue) {
    CommonHelper::instance().WriteSettingValue(SettingsKeys::Product(), aName, Value(int32_t(aValue)));
}

}  // namespace

class TestEditFollowUps : public QObject {
    Q_OBJECT
    std::unique_ptr<TableEditorFrm> w;

    RawTable& table() { return *w->Table(); }
    // Types aText into cell (aRow, aCol) of the grid as a user does: F2, the text, Enter.
    void type(int aRow, int aCol, const QString& aText) {
        TableGrid* grid = w->Grid();
        grid->setFocus();
        grid->SetCurrentCell(aRow, aCol);
        QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = grid->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(aText);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    QString shownCell(int aRow, int aCol) {
        QAbstractItemModel* m = w->Grid()->model();
        return m->data(m->index(aRow - 1, aCol)).toString();
    }

private slots:
    void init() {
        testsupport::ClearUserSettings();
        QVERIFY(testsupport::ShowMainWindow(w));
        table().AddNewLines(5);
        for (int r = 1; r <= 5; ++r) table().SetCell(r, 1, r <= 3 ? QStringLiteral("12") : QStringLiteral("13"));
        w->RefreshVisibleCells();
    }
    void cleanup() { w.reset(); }

    void roundedThenCopied() {
        SetOption(programOptions::kAutoRoundSum, 1);
        SetOption(programOptions::kAutoEdit1A, 1);
        type(2, 33, QStringLiteral("1234,5"));
        QTRY_COMPARE(table().GetCell(2, 33), QStringLiteral("1235"));
        for (int r = 1; r <= 3; ++r) {
            QCOMPARE(table().GetCell(r, 33), QStringLiteral("1235"));
            QCOMPARE(shownCell(r, 33), QStringLiteral("1235"));
        }
        QCOMPARE(table().GetCell(4, 33), QString());
        QVERIFY(w->fProcessor == nullptr);
    }

    void optionsOff() {
        type(2, 33, QStringLiteral("1234,5"));
        QTRY_COMPARE(table().GetCell(2, 33), QStringLiteral("1234,5"));
        QCOMPARE(table().GetCell(1, 33), QString());
    }

    // Rounding alone leaves the other rows; a deal column outside the amounts is copied as typed.
    void eachOnItsOwn() {
        SetOption(programOptions::kAutoRoundSum, 1);
        type(4, 57, QStringLiteral("99,5"));
        QTRY_COMPARE(table().GetCell(4, 57), QStringLiteral("100"));
        QCOMPARE(shownCell(4, 57), QStringLiteral("100"));
        QCOMPARE(table().GetCell(5, 57), QString());
        SetOption(programOptions::kAutoEdit1A, 1);
        SetOption(programOptions::kAutoEdit1AOnlyNeighbor, 1);
        type(5, 12, QStringLiteral("1,5"));
        QTRY_COMPARE(table().GetCell(4, 12), QStringLiteral("1,5"));
        QCOMPARE(table().GetCell(3, 12), QString());
    }
};

VELMORA_TEST_MAIN(TestEditFollowUps)
#include "tst_edit_follow_ups.moc"
