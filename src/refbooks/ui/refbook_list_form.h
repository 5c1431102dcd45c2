#pragma once
// A reference-book list over one table: the records in a read-only grid, typing anywhere narrows it
// to the records whose searched fields hold the typed text, "Добавить", "Редактировать" and the record
// commands (add, duplicate, edit, delete) write every change to the table at once, OK (or a double
// click, in either mode) hands the current record back. In browse mode OK is hidden and "Отмена"
// reads "Закрыть". Esc does not close the list. The window keeps its whole placement under its form name.
//
// A list names its table, its card and its columns:
//
//   class DHObjsListForm : public RefBookListForm {
//       HeapRecordset* Recordset() const override { return mxDictsHeap::DHObjsRS(); }
//       bool ExecuteCard(QStringList& v, const QString& t) override { return DHObjsBlankForm::Execute(v, t, this); }
//       void LayoutColumns() override;   // the widths of the grid's columns
//   };
#include "refbooks/form_registry.h"
#include "refbooks/refbook_items.h"
#include "refbooks/refbook_record_ops.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class GroupedHeaderView;
class HeapRecordset;
class ListCommands;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class RefBookListModel;
class TypeToFilter;

class RefBookListForm : public QDialog, public IListForm {
    Q_OBJECT
public:
    // What tells one list from another.
    struct Setup {
        QString formName;       // the window's object name and its settings sub-key
        QString caption;        // the caption in pick mode
        QString browseCaption;  // the caption in browse mode
        QString addTitle;       // the card's title when adding
        QString editTitle;      // the card's title when editing
        QString deleteTitle;    // the title of the delete question
        QString mismatchTitle;  // the title of the refusal when the record changed behind the list
        QList<int> searched;    // the fields the filter searches, in the order it tries them
        QList<int> columns;     // the field each grid column shows
        QStringList captions;   // each grid column's heading
        int designHeight = 0;   // twips; the design width is the same for every list
    };

    ~RefBookListForm() override;

    // IListForm: browse (false) or pick (true); shows the list modally over the whole table. Nothing is
    // shown while no reference-book database is open (the folder question was declined).
    void SetPick(bool aPick) override { m_mode = aPick; }
    void ShowModal() override;
    // After OK, or a double click on a row in either mode: the record's texts in field order.
    std::optional<PickArray> Result() const override { return m_result; }

    // Loads the table and applies placement and mode; false without a database. ShowModal calls it;
    // tests call it before show().
    bool Form_Load();
    // Runs a command key ("add_line", "edit_line", "dublicate_line", "delete_line"); others do nothing.
    void HandleActionCommand(const QString& aKey);

    const RefBookItems& Items() const { return m_items; }
    QTableView* Grid() const { return m_dict; }

protected:
    RefBookListForm(Setup aSetup, QWidget* aParent);

    // The list's table; nullptr while no database is open.
    virtual HeapRecordset* Recordset() const = 0;
    // Shows the list's card for rValues under aTitle; true after OK, rValues then edited.
    virtual bool ExecuteCard(QStringList& rValues, const QString& aTitle) = 0;
    // Sets the grid's column widths and heading lines for the grid's present width.
    virtual void LayoutColumns() = 0;

    GroupedHeaderView* Header() const { return m_header; }
    // Lines of the heading's font that aText needs, wrapped at words within aWidth pixels.
    int CaptionLines(const QString& aText, int aWidth) const;

    void done(int aResult) override;
    void resizeEvent(QResizeEvent* event) override;
    // Esc does nothing: the list has no cancel button.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const QString& Module() const { return m_setup.formName; }
    void FillDict();
    void SetFilter(const QString& aText);
    // Recomputes the rows and reopens the grid at aRow (0-based; clamped), aTop shown first when given.
    void RefreshDict(int aRow, int aTop = -1);
    int CurrentRow() const;
    void theOK_Click();
    void RestorePersistent();
    void StorePersistent();
    void Form_Resize();

    // Record operations.
    void AddData(std::optional<int> aItem = std::nullopt);
    void DoDublicateLine();
    void EditData();
    void DoDeleteLine();

    const Setup m_setup;
    bool m_mode = false;
    std::optional<PickArray> m_result;
    RefBookItems m_items;
    HeapRecordset* m_rs = nullptr;
    std::unique_ptr<RefBookRecordOps> m_ops;
    RefBookListModel* m_model = nullptr;

    QLabel* m_label = nullptr;
    QLineEdit* m_filterBox = nullptr;
    QTableView* m_dict = nullptr;
    GroupedHeaderView* m_header = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    TypeToFilter* m_filter = nullptr;
    ListCommands* m_commands = nullptr;
};
