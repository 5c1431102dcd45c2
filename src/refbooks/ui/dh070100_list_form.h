#pragma once
// The territorial parameters list: the records of DH070100 in a grid under a two-level heading, to
// browse, add, duplicate, edit and delete them (the main window's "Сервис" entry, OK hidden) or to
// pick one (the row editor and the deal entry). Typing anywhere narrows the list to the records whose
// cities, settlement of dispatch or region of the deal hold the typed text. Every change is written
// to the table at once. Registered in the form registry as the territorial list.
#include "refbooks/ui/refbook_list_form.h"

class GroupedHeaderView;
class QTableView;

class DH070100ListForm : public RefBookListForm {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("DH070100ListForm");
    // Card titles and message titles of the record operations.
    static inline const QString kAddTitle = QStringLiteral("Добавление территориальных параметров 070-100");
    static inline const QString kEditTitle = QStringLiteral("Редактирование территориальных параметров 070-100");
    static inline const QString kBrowseCaption = QStringLiteral("Территориальные параметры");
    static inline const QString kMismatchTitle =
        QStringLiteral("ВЕНДР: Справочник территориальных параметров 070-100");

    explicit DH070100ListForm(QWidget* aParent = nullptr);

protected:
    void LayoutBody(const QRect& aArea) override;
    void LayoutColumns(int aPage) override;

private:
    QTableView* m_dict = nullptr;
    GroupedHeaderView* m_header = nullptr;
};
