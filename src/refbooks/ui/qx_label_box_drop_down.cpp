/*
 * Stacks a hidden item view below a labelled box and, while the focus is inside the control, grows
 * the control so the view shows under the box, shrinking it back when the focus leaves. The base
 * class owns the geometry. Open records the collapsed height, lets the subclass fill the view
 * through OnDropDownOpening, shows the view and resizes. DoLayout splits the height between box
 * and view according to m_dropped. The grid subclass reloads Surname into a string model on every
 * opening, follows typing in the box with a seek on its cursor, and turns key releases into focus
 * moves and SelectValue signals.
 */
#include "refbooks/ui/qx_label_box_drop_down.h"

#include "data/engine/db_engine_cursor.h"
#include "refbooks/dicts_heap.h"
#include "refbooks/ui/qx_label_box.h"
#include "shared/program_error.h"
#include "shared/ui/focus_crossing.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QStringListModel>
#include <QTableView>

// ---- the common part ----------------------------------------------------------------------

QxLabelBoxDropDown::QxLabelBoxDropDown(QWidget* parent, QAbstractItemView* aDropDown, const QString& aName)
    : QWidget(parent), m_name(aName), m_dropDown(aDropDown) {
    mQxLabelBox = new QxLabelBox(this);
    // The view becomes a child of the control, so it is placed by DoLayout and stays hidden until
    // Open shows it.
    m_dropDown->setParent(this);
    m_dropDown->hide();
    // Focusing the control focuses the box, and the box is what the user types into.
    setFocusProxy(mQxLabelBox);
    setFocusPolicy(Qt::StrongFocus);
    // Opens on an entering crossing and closes on a leaving one; the m_dropped checks make a
    // second crossing in the same direction do nothing.
    focuscrossing::Watch(*this, [this](focuscrossing::Crossing aCrossing) {
        if (aCrossing == focuscrossing::Crossing::Entered && !m_dropped) Open();
        else if (aCrossing == focuscrossing::Crossing::Left && m_dropped) Close();
    });
}

// No focus news while the children go (see ~QxLabelBox).
QxLabelBoxDropDown::~QxLabelBoxDropDown() { focuscrossing::Unwatch(*this); }

bool QxLabelBoxDropDown::Correctly() const { return mQxLabelBox->Correctly(); }
void QxLabelBoxDropDown::SetCorrectly(bool aValue) { mQxLabelBox->SetCorrectly(aValue); }
int QxLabelBoxDropDown::MaxLength() const { return mQxLabelBox->MaxLength(); }
void QxLabelBoxDropDown::SetMaxLength(int aValue) { mQxLabelBox->SetMaxLength(aValue); }
QString QxLabelBoxDropDown::Text() const { return mQxLabelBox->Text(); }

void QxLabelBoxDropDown::SetText(const QString& aValue) {
    // An equal text is not set again on the box.
    if (aValue != mQxLabelBox->Text()) mQxLabelBox->SetText(aValue);
}

bool QxLabelBoxDropDown::Enabled() const { return mQxLabelBox->Enabled(); }

void QxLabelBoxDropDown::SetEnabled(bool aValue) {
    // Nothing changes when the state already matches, so the view and the focus policy are touched
    // only on a real switch.
    if (aValue == mQxLabelBox->Enabled()) return;
    mQxLabelBox->SetEnabled(aValue);
    m_dropDown->setEnabled(aValue);
    // A disabled control takes no focus from the keyboard, so tabbing cannot drop it down.
    setFocusPolicy(aValue ? Qt::StrongFocus : Qt::NoFocus);
    update();
}

bool QxLabelBoxDropDown::WordWrap() const { return mQxLabelBox->WordWrap(); }

void QxLabelBoxDropDown::SetWordWrap(bool aValue) {
    if (aValue == mQxLabelBox->WordWrap()) return;
    mQxLabelBox->SetWordWrap(aValue);
    DoLayout();
    update();
}

// Open: the box keeps the collapsed height at the top and the view gets the rest, clamped at 0.
// Closed: the box fills the whole control and the view waits below it, hidden. With a collapsed
// height of 24 and 4 rows, the open control is 120 high: the box covers 0..24 and the view
// 24..120.
void QxLabelBoxDropDown::DoLayout() {
    const int w = width();
    if (m_dropped) {
        mQxLabelBox->setGeometry(0, 0, w, m_collapsedHeight);
        m_dropDown->setGeometry(0, m_collapsedHeight, w, qMax(0, height() - m_collapsedHeight));
    } else {
        mQxLabelBox->setGeometry(0, 0, w, height());
        m_dropDown->setGeometry(0, mQxLabelBox->height(), w, m_dropDown->height());
    }
    update();
}

void QxLabelBoxDropDown::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    DoLayout();
}

void QxLabelBoxDropDown::Open() {
    VM_PROC_BEGIN
    m_dropped = true;
    // Taken before the resize, because Close restores exactly this height.
    m_collapsedHeight = height();
    // The subclass fills the view before it shows, so it never shows stale rows.
    OnDropDownOpening();
    m_dropDown->show();
    // The grown control covers the siblings below it rather than being drawn under them.
    raise();
    // Rows of 0 or fewer still give a view one collapsed height high.
    resize(width(), m_collapsedHeight + m_collapsedHeight * qMax(1, m_rows));
    DoLayout();
    VM_PROC_REPORT(m_name, QStringLiteral("UserControl_EnterFocus"))
}

void QxLabelBoxDropDown::Close() {
    m_dropped = false;
    m_dropDown->hide();
    resize(width(), m_collapsedHeight);
    DoLayout();
}

// ---- the grid over Surname --------------------------------------------------------------

namespace {

// The codes SelectValue carries: the ASCII codes of Enter and Escape.
constexpr int kEnter = 13;
constexpr int kEsc = 27;

QTableView* MakeGrid() {
    auto* grid = new QTableView;
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation(false);
    grid->setShowGrid(false);
    // Each row is one line of the grid's font plus 4 pixels.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
    return grid;
}

}  // namespace

QxLabelBoxAndTDBGrid::QxLabelBoxAndTDBGrid(QWidget* parent)
    : QxLabelBoxDropDown(parent, MakeGrid(), QStringLiteral("QxLabelBoxAndTDBGrid")) {
    // DropDown is the QTableView that MakeGrid built for this constructor.
    mTDBGrid = static_cast<QTableView*>(DropDown());
    m_model = new QStringListModel(this);
    mTDBGrid->setModel(m_model);
    // The filter lets eventFilter see the grid's key presses and releases before the view does.
    mTDBGrid->installEventFilter(this);
    connect(mQxLabelBox, &QxLabelBox::Change, this, &QxLabelBoxAndTDBGrid::QxLabelBox1_Change);
    connect(mQxLabelBox, &QxLabelBox::KeyUp, this, &QxLabelBoxAndTDBGrid::QxLabelBox1_KeyUp);
}

QxLabelBoxAndTDBGrid::~QxLabelBoxAndTDBGrid() = default;

// Every record of Surname in the order of its index, read when the drop-down opens.
void QxLabelBoxAndTDBGrid::OnDropDownOpening() {
    // The cursor is opened again on each opening, and later seeks run against it. A null cursor
    // leaves the list empty and makes typing do nothing.
    fRs = mxDictsHeap::HDB().OpenRs(QStringLiteral("Surname"), QStringLiteral("ID"));
    QStringList names;
    if (fRs && fRs->RecordCount() > 0)
        for (fRs->MoveFirst(); !fRs->Eof(); fRs->MoveNext()) names << fRs->GetText(QStringLiteral("Text"));
    m_model->setStringList(names);
    // Reset so the first Up after opening cannot count as the second Up on row 0.
    fLastRow = -2;
}

int QxLabelBoxAndTDBGrid::CurrentRow() const {
    const QModelIndex i = mTDBGrid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Typing makes the first record not less than the text current.
void QxLabelBoxAndTDBGrid::QxLabelBox1_Change() {
    VM_PROC_BEGIN
    if (!fRs) return;
    // Seeks the first record whose key is not less than the typed text. The row is found by that
    // record's text, so among equal names the first one is selected.
    fRs->Seek(QStringLiteral(">="), {Value(mQxLabelBox->Text())});
    if (fRs->NoMatch()) return;
    const int row = int(m_model->stringList().indexOf(fRs->GetText(QStringLiteral("Text"))));
    if (row < 0) return;
    mTDBGrid->setCurrentIndex(m_model->index(row, 0));
    mTDBGrid->scrollTo(m_model->index(row, 0));
    VM_PROC_REPORT(m_name, QStringLiteral("QxLabelBox1_Change"))
}

void QxLabelBoxAndTDBGrid::QxLabelBox1_KeyUp(int aKey, Qt::KeyboardModifiers) {
    switch (aKey) {
    case Qt::Key_Down:
        // Down with no current row selects row 0 when there are rows, then hands the focus to the
        // grid.
        if (CurrentRow() < 0 && m_model->rowCount() > 0) mTDBGrid->setCurrentIndex(m_model->index(0, 0));
        mTDBGrid->setFocus(Qt::OtherFocusReason);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter: emit SelectValue(kEnter); break;
    case Qt::Key_Escape: emit SelectValue(kEsc); break;
    default: break;
    }
}

void QxLabelBoxAndTDBGrid::TDBGrid1_KeyUp(int aKey) {
    VM_PROC_BEGIN
    const int row = CurrentRow();
    switch (aKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With a current row its text goes into the box first; without one, SelectValue is raised
        // all the same.
        if (row >= 0) mQxLabelBox->SetText(m_model->stringList().value(row));
        emit SelectValue(kEnter);
        break;
    case Qt::Key_Escape: emit SelectValue(kEsc); break;
    case Qt::Key_Up:
        // Up again on the first row goes back to the box.
        if (fLastRow == 0 && row == 0) mQxLabelBox->setFocus(Qt::OtherFocusReason);
        break;
    default: break;
    }
    // Recorded after every key, so any other key between the two Ups breaks the pair.
    fLastRow = row;
    VM_PROC_REPORT(m_name, QStringLiteral("TDBGrid1_KeyUp"))
}

bool QxLabelBoxAndTDBGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mTDBGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The view never acts on the Enter press itself.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;  // the release takes the record
    }
    if (watched == mTDBGrid && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeat releases are ignored, so a held key is handled once, on its real release.
        if (!key->isAutoRepeat()) {
            TDBGrid1_KeyUp(key->key());
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return true;
        }
    }
    return QxLabelBoxDropDown::eventFilter(watched, event);
}

// ---- the empty list ---------------------------------------------------------------------

QxLabelBoxAndListView::QxLabelBoxAndListView(QWidget* parent)
    : QxLabelBoxDropDown(parent, new QListWidget, QStringLiteral("QxLabelBoxAndListView")) {
    // A plain empty QListWidget, with no data, keys or signals of its own.
    mListView = static_cast<QListWidget*>(DropDown());
}
