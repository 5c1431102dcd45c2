#pragma once
// What every reference-book list shares: the filter box over one or more pages, each page a table
// held in memory (refbook_items.h) and shown in its own grid, the buttons "Добавить",
// "Редактировать", OK and "Отмена" ("Закрыть" when browsing), the record commands with their
// shortcuts and popup menu, the record operations through the page's card, and the stored placement
// of the window. Typing anywhere narrows the current page; the filter belongs to the form, so a page
// that becomes current is narrowed by it too. Every change is written to the table at once.
//
//   class MyList : public RefBookListForm {
//       MyList() : RefBookListForm(kFormName, kCaption, kBrowseCaption, 14460, 7680, parent) {
//           AddPage(spec, grid);   // as many as the form shows
//           FinishPages();
//       }
//       void LayoutBody(const QRect& aArea) override;   // where the grids go
//   };
#include "refbooks/refbook_items.h"
#include "refbooks/refbook_record_ops.h"
#include "refbooks/ui/refbook_card.h"
#include "shared/forms/form_registry.h"

#include <QDialog>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class HeapRecordset;
class ListCommands;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class RefBookListModel;
class TypeToFilter;

// One page of a list: its table, what the filter searches, its grid's columns and its card.
struct RefBookPageSpec {
    std::function<HeapRecordset*()> recordset;  // nullptr while no database is open
    QList<int> searchedFields;
    QList<int> columnFields;
    QStringList columnCaptions;
    // The card (RefBookCard::ExecuteStoring<TheCard>): shows rArray under aTitle; true after OK with
    // rArray changed. Its OK stores the added or edited record through aStore before it closes.
    std::function<bool(QStringList& rArray, const QString& aTitle, QWidget* aParent, const RefBookCard::Store& aStore)>
        card;
    int values = 0;            // texts per record
    QString addTitle;          // card captions
    QString editTitle;
    QString questionTitle;     // caption of the delete question
    QString mismatchTitle;     // caption of the refusals
    QString resultTag;         // put before the texts of a pick ("ЮЛ", "ФЛ"); empty: none
};

class RefBookListForm : public QDialog, public IListForm {
    Q_OBJECT
public:
    ~RefBookListForm() override;

    // IListForm: browse (false) or pick (true); shows the list modally. While no reference-book
    // database is open (the folder question was declined) the load fails and nothing is shown.
    void SetPick(bool aPick) override { m_mode = aPick; }
    void ShowModal() override;
    // After OK, or a double click on a row in either mode: the current page's tag (if any) and texts.
    std::optional<PickArray> Result() const override { return m_result; }

    // Loads the offered pages and applies placement and mode; raises without a database, telling the
    // user how to get one. ShowModal calls it; tests call it before show().
    void Form_Load();
    // Runs a command key ("add_line", "edit_line", "dublicate_line", "delete_line") on the current
    // page; others do nothing.
    void HandleActionCommand(const QString& aKey);

    // The current page's items and grid.
    const RefBookItems& Items() const { return Page(CurrentPage()).items; }
    QTableView* Grid() const { return Page(CurrentPage()).grid; }

protected:
    RefBookListForm(const QString& aFormName, const QString& aCaption, const QString& aBrowseCaption,
                    int aDesignWidth, int aDesignHeight, QWidget* aParent);

    // A page over aGrid (made by the form, parented anywhere inside it); its number.
    int AddPage(RefBookPageSpec aSpec, QTableView* aGrid);
    // After the last page: the commands, type-to-filter and the tab order.
    void FinishPages();

    // The page the commands act on; whether a page is read at all.
    virtual int CurrentPage() const { return 0; }
    virtual bool Offered(int aPage) const { (void)aPage; return true; }
    // After the placement and the browse-mode changes: the choice of the page; before the placement
    // is stored: what the form keeps of its pages.
    virtual void RestorePages() {}
    virtual void StorePages() {}
    // The grids' area between the filter box and the buttons; the columns of a page's grid.
    virtual void LayoutBody(const QRect& aArea) = 0;
    virtual void LayoutColumns(int aPage) = 0;

    // A page became current: it is narrowed by the form's filter from row 1. Reports its own failure.
    void PageBecameCurrent();

    const QString& FormName() const { return m_formName; }
    int PageCount() const { return int(m_pages.size()); }
    QTableView* GridOf(int aPage) const { return Page(aPage).grid; }

    void done(int aResult) override;
    void resizeEvent(QResizeEvent* event) override;
    // Esc does nothing: the list has no cancel button.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PageState {
        RefBookPageSpec spec;
        RefBookItems items;
        QTableView* grid = nullptr;
        RefBookListModel* model = nullptr;
        HeapRecordset* rs = nullptr;
        std::unique_ptr<RefBookRecordOps> ops;
    };
    const PageState& Page(int aPage) const { return *m_pages[size_t(aPage)]; }
    PageState& Current() { return *m_pages[size_t(CurrentPage())]; }

    void FillDict();
    void SetFilter(const QString& aText);
    // Recomputes the current page's rows (unless the filter just did) and reopens its grid at aRow
    // (0-based; clamped), aTop shown first when given.
    void RefreshDict(int aRow, int aTop = -1, bool aRecompute = true);
    int CurrentRow() const;
    void theOK_Click();
    void RestorePersistent();
    void StorePersistent();
    void Form_Resize();

    void AddData(std::optional<int> aItem = std::nullopt);
    void DoDublicateLine();
    void EditData();
    void DoDeleteLine();

    QString m_formName;
    QString m_browseCaption;
    QSize m_designSize;  // twips
    bool m_mode = false;
    std::optional<PickArray> m_result;
    std::vector<std::unique_ptr<PageState>> m_pages;

    QLabel* m_label = nullptr;
    QLineEdit* m_filterBox = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    TypeToFilter* m_filter = nullptr;
    ListCommands* m_commands = nullptr;
};
