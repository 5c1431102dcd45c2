// The frozen-pane grid under a plain editable model: the pane laid over the row-header area and as
// wide as its columns, one vertical position for both views, the focus following the current cell,
// and typing opening one editor in the view that shows the column, each key typed once and used up
// (none reaches the window around the grid).
#include "grid/grid_columns.h"
#include "grid/ui/frozen_pane_grid.h"
#include "test_sandbox.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardItemModel>

#include <memory>

namespace {

constexpr int kRows = 200;
constexpr int kPaneColumns = 2;

// Columns 0 and 1 in the pane, 60 pixels each; the keys move one column or row at a time.
class PlainGrid : public FrozenPaneGrid {
public:
    explicit PlainGrid(QWidget* aParent) : FrozenPaneGrid(aParent), m_model(kRows, gridcols::kGridColumnsCount) {
        AttachModel(&m_model);
        for (int c = 0; c < gridcols::kGridColumnsCount; ++c) {
            Frozen()->setColumnHidden(c, c >= kPaneColumns);
            setColumnHidden(c, c < kPaneColumns);
        }
        LayOutColumns([](int) { return 60; });
    }
    void Current(int aRow, int aCol) { MakeCurrent(aRow, aCol); }

protected:
    void SetUpView(QTableView& aView) override { aView.setEditTriggers(QAbstractItemView::AnyKeyPressed); }
    QModelIndex MoveAcross(CursorAction aAction, Qt::KeyboardModifiers aModifiers) override {
        const QModelIndex cur = currentIndex();
        if (const int row = RowAfterKey(aAction, aModifiers, cur.row()); row >= 0) return m_model.index(row, cur.column());
        const int step = aAction == MoveRight || aAction == MoveNext ? 1 : aAction == MoveLeft ? -1 : 0;
        return m_model.index(cur.row(), std::clamp(cur.column() + step, 0, gridcols::kGridColumnsCount - 1));
    }

private:
    QStandardItemModel m_model;
};

// The window around the grid: the keys that reach it.
class KeyLog : public QWidget {
public:
    QString keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys += event->text(); }
};

}  // namespace

class TestFrozenPaneGrid : public QObject {
    Q_OBJECT
    std::unique_ptr<KeyLog> window;
    PlainGrid* grid = nullptr;

    QModelIndex Index(int aRow, int aCol) const { return grid->model()->index(aRow - 1, aCol); }

private slots:
    void init() {
        window = std::make_unique<KeyLog>();
        grid = new PlainGrid(window.get());
        grid->resize(800, 400);
        window->resize(800, 400);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    void cleanup() { window.reset(); }

    void paneLiesOverTheRowHeaders() {
        const int gridLine = grid->Frozen()->showGrid() ? 1 : 0;
        QCOMPARE(grid->verticalHeader()->width(), kPaneColumns * 60 + gridLine);
        const QRect pane = grid->Frozen()->geometry();
        QCOMPARE(pane.topLeft(), QPoint(grid->frameWidth(), grid->frameWidth()));
        QCOMPARE(pane.width(), grid->verticalHeader()->width());
        QCOMPARE(pane.height(), grid->horizontalHeader()->height() + grid->viewport()->height());
    }

    void bothViewsScrollTogether() {
        grid->SetFirstShownRow(50);
        QCOMPARE(grid->FirstShownRow(), 50);
        QCOMPARE(grid->Frozen()->verticalScrollBar()->value(), 49);
        grid->Frozen()->verticalScrollBar()->setValue(9);
        QCOMPARE(grid->FirstShownRow(), 10);
    }

    void focusFollowsTheCurrentCell() {
        grid->Current(3, 1);
        grid->Frozen()->setFocus();
        QTRY_VERIFY(grid->Frozen()->hasFocus());
        QTest::keyClick(grid->Frozen(), Qt::Key_Right);
        QCOMPARE(grid->currentIndex(), Index(3, 2));
        QTRY_VERIFY(grid->hasFocus());
        QTest::keyClick(grid, Qt::Key_Left);
        QCOMPARE(grid->currentIndex(), Index(3, 1));
        QTRY_VERIFY(grid->Frozen()->hasFocus());
    }

    // Each key to whatever has the focus: one editor, in the view that shows the column, holding
    // each key once.
    void typingOpensOneEditorWhereTheColumnShows_data() {
        QTest::addColumn<int>("col");
        QTest::newRow("pane column") << 1;
        QTest::newRow("scrolling column") << 5;
    }
    void typingOpensOneEditorWhereTheColumnShows() {
        QFETCH(int, col);
        grid->Current(4, col);
        (col < kPaneColumns ? static_cast<QWidget*>(grid->Frozen()) : grid)->setFocus();
        QString typed;
        for (const char key : {'1', '2', '3'}) {
            QTest::keyClick(QApplication::focusWidget(), key);
            typed += QLatin1Char(key);
            QWidget* inPane = grid->Frozen()->indexWidget(Index(4, col));
            QWidget* inGrid = grid->indexWidget(Index(4, col));
            QCOMPARE(bool(inPane), col < kPaneColumns);
            QCOMPARE(bool(inGrid), col >= kPaneColumns);
            QCOMPARE(qobject_cast<QLineEdit*>(inPane ? inPane : inGrid)->text(), typed);
        }
        QCOMPARE(window->keys, QString());
        QVERIFY(grid->CellEditorOpen());
        grid->CommitEdit();
        grid->CloseCellEditor();
        QTRY_VERIFY(!grid->CellEditorOpen());
        QCOMPARE(Index(4, col).data().toString(), QStringLiteral("123"));
    }
};

VELMORA_TEST_MAIN(TestFrozenPaneGrid)
#include "tst_frozen_pane_grid.moc"
