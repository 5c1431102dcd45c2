#pragma once
// The participants list: the stored organisations (DHPartsLp) and natural persons (DHPartsNp) on two
// pages, to browse, add, duplicate, edit and delete them (the main window's "Справочник организаций"
// and "Справочник физических лиц", one page each, OK hidden) or to pick one (the row editor: one page;
// the deal entry: both). SetMode chooses the pages before the list loads: "Lp" the organisations,
// "Np" the persons, anything else both; a page not offered is neither read nor selectable. One filter
// serves both pages: an organisation's name or INN, a person's surname, name, patronymic or INN.
// With both pages offered the list reopens on the page it was closed on ("SelectedTab").
// Registered in the form registry as the participants list.
#include "refbooks/ui/refbook_list_form.h"

#include <utility>

class GroupedHeaderView;
class QTabWidget;
class QTableView;

class DHPartsListForm : public RefBookListForm {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("DHPartsListForm");
    static inline const QString kSelectedTab = QStringLiteral("SelectedTab");
    static inline const QString kLp = QStringLiteral("Lp");
    static inline const QString kNp = QStringLiteral("Np");
    enum PageNo { kLpPage = 0, kNpPage = 1 };

    explicit DHPartsListForm(QWidget* aParent = nullptr);

    // IListForm: "Lp", "Np" or anything else (both pages); before the list loads.
    void SetMode(const QString& aKind) override { m_pages = aKind == kLp || aKind == kNp ? aKind : QString(); }

    QTabWidget* Tabs() const { return m_tabs; }
    QTableView* GridLp() const { return m_dictLp; }
    QTableView* GridNp() const { return m_dictNp; }

    // The person grid's flexible columns from the width they share: surname, name and patronymic a
    // quarter each (halves to the even number), the place of birth what they leave. Where a quarter
    // cannot show the names the grid shows, LayoutColumns gives them their texts' room instead.
    static std::pair<int, int> SplitPersonRest(int aRest);

protected:
    int CurrentPage() const override;
    bool Offered(int aPage) const override;
    void RestorePages() override;
    void StorePages() override;
    void LayoutBody(const QRect& aArea) override;
    void LayoutColumns(int aPage) override;

private:
    QString m_pages;  // what SetMode was given: "Lp", "Np" or empty (both)
    QTabWidget* m_tabs = nullptr;
    QTableView* m_dictLp = nullptr;
    QTableView* m_dictNp = nullptr;
};
