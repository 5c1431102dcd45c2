#pragma once
// Labelled boxes with a drop-down below the box while the control has the focus: the control grows
// to 1 + max(1, rows) times the height it had when the focus came in, and shrinks back when the
// focus leaves.
// - QxLabelBoxAndTDBGrid: the drop-down is a grid over the reference-book table Surname in the
//   order of its index "ID"; it lists every record, typing makes the first record not less than
//   the text current, Down moves into the grid, Up twice on its first row back into the box, Enter
//   in the grid takes the current record's text; Enter and Esc raise SelectValue(13 or 27).
// - QxLabelBoxAndListView: the same geometry around an empty list, without data, keys or events.
#include <QString>
#include <QWidget>

#include <memory>

class QAbstractItemView;
class QListWidget;
class QStringListModel;
class QTableView;
class QxLabelBox;
namespace dbe {
class TableCursor;
}

class QxLabelBoxDropDown : public QWidget {
    Q_OBJECT
public:
    ~QxLabelBoxDropDown() override;

    bool Correctly() const;
    void SetCorrectly(bool aValue);
    int MaxLength() const;
    void SetMaxLength(int aValue);
    QString Text() const;
    void SetText(const QString& aValue);
    QString Tag() const { return m_tag; }
    void SetTag(const QString& aValue) { m_tag = aValue; }
    bool Enabled() const;
    void SetEnabled(bool aValue);
    bool WordWrap() const;
    void SetWordWrap(bool aValue);
    bool Dropped() const { return m_dropped; }

    QxLabelBox* mQxLabelBox;

protected:
    QxLabelBoxDropDown(QWidget* parent, QAbstractItemView* aDropDown, const QString& aName);
    void resizeEvent(QResizeEvent* event) override;
    // The height of the open drop-down in collapsed heights.
    int RowsInDropDown() const { return m_rows; }
    void SetRowsInDropDown(int aValue) { m_rows = aValue; }
    virtual void OnDropDownOpening() {}
    QAbstractItemView* DropDown() const { return m_dropDown; }
    const QString m_name;

private:
    void DoLayout();
    void Open();
    void Close();

    QAbstractItemView* m_dropDown;
    QString m_tag;
    int m_rows = 4;
    bool m_dropped = false;
    int m_collapsedHeight = 0;
};

class QxLabelBoxAndTDBGrid : public QxLabelBoxDropDown {
    Q_OBJECT
public:
    explicit QxLabelBoxAndTDBGrid(QWidget* parent = nullptr);
    ~QxLabelBoxAndTDBGrid() override;

    int RowInTDBGrid() const { return RowsInDropDown(); }
    void SetRowInTDBGrid(int aValue) { SetRowsInDropDown(aValue); }

    QTableView* mTDBGrid;

signals:
    // 13 after Enter (in the box or the grid), 27 after Esc.
    void SelectValue(int aKeyCode);

protected:
    void OnDropDownOpening() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void QxLabelBox1_Change();
    void QxLabelBox1_KeyUp(int aKey, Qt::KeyboardModifiers aModifiers);
    void TDBGrid1_KeyUp(int aKey);
    int CurrentRow() const;  // 0-based; -1 without one

    QStringListModel* m_model;
    std::unique_ptr<dbe::TableCursor> fRs;
    int fLastRow = -2;  // the grid's current row at the previous key release; -2 before any
};

class QxLabelBoxAndListView : public QxLabelBoxDropDown {
    Q_OBJECT
public:
    explicit QxLabelBoxAndListView(QWidget* parent = nullptr);

    int RowInListView() const { return RowsInDropDown(); }
    void SetRowInListView(int aValue) { SetRowsInDropDown(aValue); }

    QListWidget* mListView;
};
