// The main grid on screen (headless): frozen columns, keys across the panes, gestures on the cells
// and headers, the cell colours and frame as painted, the picker button and the editor's limit.
#include "data/document/column_catalog.h"
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "grid/ui/for_draw_cells.h"
#include "mainwindow/grid/grid_model.h"
#include "mainwindow/grid/ui/table_grid.h"
#include "shared/grid_scroll.h"
#include "test_sandbox.h"
#include "typed_room.h"
#include "wait_for.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>

namespace {

QColor Rgb(int r, int g, int b) { return QColor(r, g, b); }

void Send(QWidget* target, QEvent::Type type, const QPoint& pos, Qt::MouseButton button, Qt::MouseButtons buttons,
          Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent e(type, QPointF(pos), target->mapToGlobal(QPointF(pos)), button, buttons, mods);
    QApplication::sendEvent(target, &e);
}

// A press, moves and a release on one widget, as the mouse does it.
void Drag(QWidget* w, const QList<QPoint>& path, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Send(w, QEvent::MouseButtonPress, path.first(), Qt::LeftButton, Qt::LeftButton, mods);
    for (int i = 1; i < path.size(); ++i) Send(w, QEvent::MouseMove, path[i], Qt::NoButton, Qt::LeftButton, mods);
    Send(w, QEvent::MouseButtonRelease, path.last(), Qt::LeftButton, Qt::NoButton, mods);
}

// The timers registered for aRoot and everything in it.
QStringList RegisteredTimers(QObject& aRoot) {
    QStringList timers;
    QList<QObject*> objects = aRoot.findChildren<QObject*>();
    objects.prepend(&aRoot);
    for (QObject* o : objects)
        for (const QAbstractEventDispatcher::TimerInfo& t : QAbstractEventDispatcher::instance()->registeredTimers(o))
            timers << QStringLiteral("%1 \"%2\" every %3 ms").arg(QString::fromLatin1(o->metaObject()->className()), o->objectName()).arg(t.interval);
    return timers;
}

// Collects the regions a widget is asked to paint.
class PaintLog : public QObject {
public:
    explicit PaintLog(QWidget* w) { w->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

}  // namespace

class TestTableGrid : public QObject {
    Q_OBJECT
    RawTable t;
    std::unique_ptr<TableGrid> grid;

    QWidget* vp() { return grid->viewport(); }
    QWidget* frozenVp() { return grid->Frozen()->viewport(); }
    // The centre of a cell in the viewport that shows it.
    QPoint At(int row, int col) {
        QTableView* view = col < 2 ? grid->Frozen() : static_cast<QTableView*>(grid.get());
        return view->visualRect(grid->Model()->index(row - 1, col)).center();
    }

    // Both refresh procedures (the repaint, and the refetch of the painted rows) paint the strip of
    // aHeight pixels from aTop of the viewport, in both panes.
    void refreshesPaint(int aTop, int aHeight) {
        const QRect mainRow(0, aTop, vp()->width(), aHeight), frozenRow(0, aTop, frozenVp()->width(), aHeight);
        PaintLog mainLog(vp()), frozenLog(frozenVp());
        grid->RepaintTable();
        QApplication::processEvents();
        QVERIFY(mainLog.painted.contains(mainRow));
        QVERIFY(frozenLog.painted.contains(frozenRow));

        mainLog.painted = frozenLog.painted = QRegion();
        mZvTrueDBGrid::TDBGridArrayed_RefetchVisible(grid->PaintedRows(), grid->GridRowsCount());
        QApplication::processEvents();
        QVERIFY(mainLog.painted.contains(mainRow));
        QVERIFY(frozenLog.painted.contains(frozenRow));
    }

private slots:
    void initTestCase() {
        QPalette pal = QApplication::palette();
        pal.setColor(QPalette::Base, Qt::white);
        pal.setColor(QPalette::Text, Qt::black);
        pal.setColor(QPalette::Highlight, Rgb(0, 0, 128));
        pal.setColor(QPalette::HighlightedText, Qt::white);
        QApplication::setPalette(pal);
        mForDrawCells::CalculateColors();
    }

    void init() {
        t.Initialize();
        t.AddNewLines(300);
        for (int r = 1; r <= 300; ++r) t.SetCell(r, 1, QString::number(r));
        grid = std::make_unique<TableGrid>();
        grid->resize(900, 500);
        grid->SetDocument(&t);
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    }
    void cleanup() { grid.reset(); }

    void errorCellAndCurrentFrameAsPainted() {
        ErrStorage& errors = *t.errStorage();
        errors.AddCellError(t.RowNumToRowID(3), 4, QStringLiteral("ошибка"));
        grid->SetCurrentCell(5, 6);
        grid->RepaintShownRows();
        const QImage img = grid->grab().toImage();
        auto pixel = [&](int row, int col, int dx, int dy) {
            const QRect r = grid->CellRect(row, col);
            return img.pixelColor(r.topLeft() + QPoint(dx, dy));
        };
        const QRect errorCell = grid->CellRect(3, 4);
        QCOMPARE(pixel(3, 4, errorCell.width() - 4, errorCell.height() - 3), Rgb(255, 185, 185));  // the cell
        QCOMPARE(pixel(3, 6, 10, 5), Rgb(255, 226, 226));  // its row
        QCOMPARE(pixel(4, 6, 10, 5), Rgb(255, 255, 255));
        QCOMPARE(pixel(5, 6, 0, 5), Rgb(0, 0, 0));         // the frame of the current cell
        QCOMPARE(pixel(5, 6, 3, 3), Rgb(255, 255, 255));
    }

    // A partly shown last row is repainted like the others, in both panes; left out, it kept old
    // values and no selection mark, and scrolling carried the stale pixels along.
    void refreshCoversThePartlyShownRow() {
        const int rh = grid->RowHeight();
        grid->resize(grid->width(), grid->height() + (rh / 2 - vp()->height() % rh + rh) % rh);
        QApplication::processEvents();
        QCOMPARE(vp()->height() % rh, rh / 2);
        const int partial = grid->FirstShownRow() + grid->ShownRowsCount();
        QCOMPARE(grid->PaintedRowsCount(), grid->ShownRowsCount() + 1);

        const QRect mainRow(0, grid->rowViewportPosition(partial - 1), vp()->width(), rh / 2);
        QVERIFY(vp()->rect().contains(mainRow));
        refreshesPaint(mainRow.top(), rh / 2);
    }

    // At the table's end the first row shown lies half under the heading: it is repainted too, in
    // both panes (left out, it kept its values beside rows shown as unread, and stayed grey after).
    void refreshCoversThePartlyHiddenFirstRow() {
        const int rh = grid->RowHeight();
        grid->resize(grid->width(), grid->height() + (rh / 2 - vp()->height() % rh + rh) % rh);
        QApplication::processEvents();
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        QApplication::processEvents();
        const int top = grid->rowAt(0);
        QVERIFY(top >= 0);
        const int hidden = -grid->rowViewportPosition(top);
        QVERIFY2(hidden > 0 && hidden < rh, qPrintable(QString::number(hidden)));
        refreshesPaint(0, rh - hidden);
    }

    void pickerGlyphAsPainted() {
        int col = 0;
        for (int c = 2; c <= 96 && !col; ++c)
            if (mxBigData::GetColumnProps(c)->DictType != 0) col = c;
        grid->SetLeftmostShownColumn(col);
        const QImage img = grid->grab().toImage();
        const QRect cell = grid->CellRect(2, col);
        const int b = mForDrawCells::ButtonSize(true, grid->RowHeight());
        QVERIFY(b > 4);
        QVERIFY(b <= grid->RowHeight() - 1);
        const int left = cell.left() + cell.width() - b;
        const QColor face(214, 239, 254), frame(120, 154, 255);
        QCOMPARE(img.pixelColor(left, cell.top()), frame);
        QCOMPARE(img.pixelColor(left + 1, cell.top() + 1), face);
        QCOMPARE(img.pixelColor(left + b / 2, cell.top() + b / 2), frame);  // the arrow
        QCOMPARE(img.pixelColor(left - 2, cell.top() + 2), Rgb(255, 255, 226));  // the subject band
    }

    void frozenColumnsStayWhileOthersScroll() {
        const QRect before = grid->CellRect(1, 1);
        grid->SetLeftmostShownColumn(60);
        QCOMPARE(grid->LeftmostShownColumn(), 60);
        QCOMPARE(grid->CellRect(1, 1), before);
        QVERIFY(grid->CellRect(1, 60).left() >= before.right());
        // Rows scroll together in both panes.
        grid->SetFirstShownRow(100);
        QCOMPARE(grid->Frozen()->verticalScrollBar()->value(), 99);
        QCOMPARE(grid->CellRect(100, 1).top(), grid->CellRect(100, 60).top());
    }

    void tabCrossesThePanes() {
        grid->Frozen()->setFocus();
        grid->SetCurrentCell(2, 1);
        QTest::keyClick(grid->Frozen(), Qt::Key_Tab);
        QCOMPARE(grid->GetCurrentCol(), 2);
        QVERIFY(grid->hasFocus());
        QTest::keyClick(grid.get(), Qt::Key_Left);
        QCOMPARE(grid->GetCurrentCol(), 1);
        QVERIFY(grid->Frozen()->hasFocus());
        QTest::keyClick(grid->Frozen(), Qt::Key_End);
        QCOMPARE(grid->GetCurrentCol(), 96);
        QVERIFY(grid->hasFocus());
        QTest::keyClick(grid.get(), Qt::Key_Tab);
        QCOMPARE(grid->GetCurrentRow(), 3);
        QCOMPARE(grid->GetCurrentCol(), 1);
    }

    // Closing a grid window whose fixed pane holds the focus takes the focus from the pane; the grid must
    // not hear of it half destroyed (the sanitizers' build reports the call otherwise).
    void closedWithTheFocusInTheFixedPane() {
        grid->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(grid.get()));
        grid->Frozen()->setFocus();
        QVERIFY(grid->Frozen()->hasFocus());
        QPointer<QTableView> pane = grid->Frozen();
        grid.reset();
        QVERIFY(pane.isNull());
        QCoreApplication::processEvents();
    }

    // From the far right, Home and the Tab that wraps to the next row bring the first columns back into
    // view; Left never leaves the table's columns for the row numbers.
    void homeAndLeftKeepTheCurrentCellInSight() {
        grid->setFocus();
        grid->SetCurrentCell(2, 2);
        QTest::keyClick(grid.get(), Qt::Key_End);
        QCOMPARE(grid->GetCurrentCol(), 96);
        QVERIFY(grid->LeftmostShownColumn() > 60);
        QTest::keyClick(grid.get(), Qt::Key_Home);
        QCOMPARE(grid->GetCurrentCol(), 1);
        QCOMPARE(grid->LeftmostShownColumn(), 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QCOMPARE(grid->GetCurrentCol(), 1);
        QCOMPARE(grid->GetCurrentRow(), 2);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QVERIFY(grid->LeftmostShownColumn() > 60);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(grid->GetCurrentRow(), 3);
        QCOMPARE(grid->GetCurrentCol(), 1);
        QCOMPARE(grid->LeftmostShownColumn(), 2);
    }

    // A column holds as many characters as its catalog width gave with the original cell font,
    // whatever the sans face of this system: a date, the ten-digit INN and the twelve-digit one whole.
    void columnsHoldTheirCharacters_data() {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("text");
        QTest::newRow("contract date") << 43 << "31.12.2019";
        QTest::newRow("deal date") << 58 << "28.02.2020";
        QTest::newRow("birth date") << 72 << "30.08.1968";
        QTest::newRow("organisation INN") << 62 << "7701234567";
        QTest::newRow("KPP") << 63 << "770101001";
        QTest::newRow("person INN") << 68 << "770123456789";
    }
    void columnsHoldTheirCharacters() {
        QFETCH(int, col);
        QFETCH(QString, text);
        const int button = mForDrawCells::ButtonSize(grid->Model()->Column(col).hasButton(), grid->RowHeight());
        // The text's box inside the cell: 2 pixels left, 3 right of it and the picker glyph.
        const int needed = QFontMetrics(mForDrawCells::GetCellsFont()).horizontalAdvance(text) + 5 + button;
        QVERIFY2(grid->columnWidth(col) >= needed,
                 qPrintable(QStringLiteral("%1 px for %2 px").arg(grid->columnWidth(col)).arg(needed)));
    }

    void gestures() {
        GridSelection& s = grid->Selection();
        QSignalSpy changed(grid.get(), &TableGrid::SelectionChangedSignal);
        // A click without moving: nothing selected, the clicked cell current.
        Drag(vp(), {At(4, 3)});
        QCOMPARE(s.SelKind(), int(GridSelection::kNone));
        QCOMPARE(grid->GetCurrentRow(), 4);
        QCOMPARE(grid->GetCurrentCol(), 3);
        // 11 pixels inside the cell: a one-cell block.
        Drag(vp(), {At(6, 3), At(6, 3) + QPoint(11, 0)});
        QCOMPARE(s.SelKind(), int(GridSelection::kBlock));
        QCOMPARE(s.BlockLeft(), 3);
        QCOMPARE(s.BlockRight(), 3);
        QCOMPARE(s.BlockTop(), 6);
        // Over the frozen cells into the scrolling part.
        Drag(frozenVp(), {At(2, 1), At(3, 1), frozenVp()->mapFrom(grid.get(), grid->viewport()->mapTo(grid.get(), At(5, 4)))});
        QCOMPARE(s.BlockTop(), 2);
        QCOMPARE(s.BlockBottom(), 5);
        QCOMPARE(s.BlockLeft(), 1);
        QCOMPARE(s.BlockRight(), 4);
        // Rows by the row-number column, then Ctrl and Shift.
        Drag(vp(), {At(7, 6)});
        Drag(frozenVp(), {At(5, 0), At(9, 0)});
        QCOMPARE(s.SelKind(), int(GridSelection::kRows));
        QCOMPARE(s.SelRowsCount(), 5);
        Drag(frozenVp(), {At(12, 0)}, Qt::ControlModifier);
        QCOMPARE(s.SelRowsCount(), 6);
        Drag(frozenVp(), {At(3, 0)}, Qt::ShiftModifier);
        QCOMPARE(s.SelRowsCount(), 10);
        // The row numbers never hold the current cell: it stays in its column on the clicked row.
        QTRY_COMPARE(grid->GetCurrentCol(), 6);
        QCOMPARE(grid->GetCurrentRow(), 3);
        QVERIFY(changed.count() > 0);
        // Column headers: 96 can be selected; the row-number header clears.
        grid->scrollTo(grid->Model()->index(0, 96));
        QHeaderView* h = grid->horizontalHeader();
        const QPoint head96(h->sectionViewportPosition(96) + 10, h->height() / 2);
        Drag(h->viewport(), {head96});
        QCOMPARE(s.SelKind(), int(GridSelection::kColumns));
        QVERIFY(s.IsColSelected(96));
        QCOMPARE(s.SelColsCount(), 1);
        QHeaderView* fh = grid->Frozen()->horizontalHeader();
        Drag(fh->viewport(), {QPoint(5, fh->height() / 2)});
        QCOMPARE(s.SelKind(), int(GridSelection::kNone));
    }

    // An idle grid wakes the process for nothing: the watchdog of a gesture runs while one lasts and
    // stops once it ended, released over the grid or outside it.
    void idleGridRunsNoTimer() {
        QVERIFY2(testsupport::WaitFor([this] { return RegisteredTimers(*grid).isEmpty(); }),
                 qPrintable(RegisteredTimers(*grid).join(QStringLiteral("; "))));
        const QTimer* watchdog = grid->findChild<QTimer*>(QStringLiteral("theMouseWatchDog"));
        QVERIFY(watchdog);
        Send(vp(), QEvent::MouseButtonPress, At(4, 3), Qt::LeftButton, Qt::LeftButton);
        QVERIFY(watchdog->isActive());
        Send(vp(), QEvent::MouseButtonRelease, At(4, 3), Qt::LeftButton, Qt::NoButton);
        QVERIFY(!watchdog->isActive());
        // The button goes up outside the grid: the watchdog ends the block and stops.
        GridSelection& s = grid->Selection();
        Send(vp(), QEvent::MouseButtonPress, At(6, 3), Qt::LeftButton, Qt::LeftButton);
        Send(vp(), QEvent::MouseMove, At(8, 5), Qt::NoButton, Qt::LeftButton);
        QVERIFY(watchdog->isActive());
        QVERIFY(testsupport::WaitFor([&] { return s.DragKind() == GridSelection::kDragNone; }));
        QVERIFY(!watchdog->isActive());
        QCOMPARE(s.SelKind(), int(GridSelection::kBlock));
        QCOMPARE(s.BlockBottom(), 8);
    }

    void doubleClickOnACellAsksForTheRowEditor() {
        QSignalSpy edit(grid.get(), &TableGrid::RowEditRequested);
        Drag(vp(), {At(4, 3)});
        Send(vp(), QEvent::MouseButtonDblClick, At(4, 3), Qt::LeftButton, Qt::LeftButton);
        Send(vp(), QEvent::MouseButtonRelease, At(4, 3), Qt::LeftButton, Qt::NoButton);
        QTRY_COMPARE(edit.count(), 1);
        // After a release on the header nothing happens.
        QHeaderView* h = grid->horizontalHeader();
        Drag(h->viewport(), {QPoint(h->sectionViewportPosition(5) + 10, 5)});
        Send(vp(), QEvent::MouseButtonDblClick, At(4, 3), Qt::LeftButton, Qt::LeftButton);
        QVERIFY(testsupport::WaitForQueued());  // the request is queued
        QCOMPARE(edit.count(), 1);
    }

    void pickerButtonOfAClassifierColumn() {
        int col = 0;
        for (int c = 2; c <= 96 && !col; ++c)
            if (mxBigData::GetColumnProps(c)->DictType != 0) col = c;
        QVERIFY(col > 0);
        grid->SetLeftmostShownColumn(col);
        QSignalSpy clicked(grid.get(), &TableGrid::ButtonClicked);
        const QRect r = grid->visualRect(grid->Model()->index(6, col));
        Drag(vp(), {QPoint(r.right() - 3, r.top() + 3)});
        QTRY_COMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toInt(), col);
        QCOMPARE(grid->GetCurrentRow(), 7);
        QCOMPARE(grid->GetCurrentCol(), col);
        // Elsewhere in the cell it is a plain click.
        Drag(vp(), {QPoint(r.left() + 3, r.center().y())});
        QVERIFY(testsupport::WaitForQueued());  // the click is queued
        QCOMPARE(clicked.count(), 1);
    }

    void editingLimitedAndWrittenThrough() {
        int col = 0;
        for (int c = 2; c <= 96 && !col; ++c)
            if (mxBigData::GetColumnProps(c)->DataWidth > 0 && mxBigData::GetColumnProps(c)->DataWidth < 20) col = c;
        QVERIFY(col > 0);
        const int width = mxBigData::GetColumnProps(col)->DataWidth;
        grid->BuildTableLayout(2);
        QSignalSpy edited(grid.get(), &TableGrid::CellEdited);
        grid->setFocus();
        grid->SetCurrentCell(8, col);
        QTest::keyClick(grid.get(), Qt::Key_F2);
        auto* editor = grid->findChild<QLineEdit*>();
        QVERIFY(editor);
        QCOMPARE(testsupport::TypedRoom(editor), width);
        editor->clear();
        editor->insert(QString(width + 5, QLatin1Char('7')));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(t.GetCell(8, col), QString(width, QLatin1Char('7')));
        QTRY_COMPARE(edited.count(), 1);  // once the commit is over
        grid->BuildTableLayout(1);
        grid->SetCurrentCell(9, col);
        QTest::keyClick(grid.get(), Qt::Key_F2);
        editor = grid->findChild<QLineEdit*>();
        QVERIFY(editor);
        QCOMPARE(testsupport::TypedRoom(editor), 1000);
        QTest::keyClick(editor, Qt::Key_Escape);
    }

    void centredJump() {
        grid->CentrumEnsureVisible(200);
        const int shown = grid->ShownRowsCount();
        QCOMPARE(grid->FirstShownRow(), 200 - shown / 2);
        QCOMPARE(grid->GetCurrentRow(), 200);
        grid->CentrumEnsureVisible(0);
        grid->CentrumEnsureVisible(301);
        QCOMPARE(grid->GetCurrentRow(), 200);
    }
};

VELMORA_TEST_MAIN(TestTableGrid)
#include "tst_table_grid.moc"
