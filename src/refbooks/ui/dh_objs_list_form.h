#pragma once
// The deal subjects list: the records of DHObjs (name, type and the four classifier codes) in a grid,
// to browse, add, duplicate, edit and delete them (the main window's "Сервис" entry, OK hidden) or to
// pick one (the row editor and the deal entry). Typing anywhere narrows the list to the subjects whose
// name holds the typed text; the codes are not searched. Every change is written to the table at
// once. Registered in the form registry as the subject list.
#include "refbooks/ui/refbook_list_form.h"

class GroupedHeaderView;
class QTableView;

class DHObjsListForm : public RefBookListForm {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("DHObjsListForm");
    static inline const QString kCaption = QStringLiteral("Выбор предмета сделки");
    static inline const QString kBrowseCaption = QStringLiteral("Предметы сделок");
    static inline const QString kAddTitle = QStringLiteral("Добавление предмета сделки");
    static inline const QString kEditTitle = QStringLiteral("Редактирование предмета сделки");
    static inline const QString kDeleteTitle = QStringLiteral("Предмет сделки");
    static inline const QString kMismatchTitle = QStringLiteral("ВЕНДР: Справочник предметов сделок");

    explicit DHObjsListForm(QWidget* aParent = nullptr);

protected:
    void LayoutBody(const QRect& aArea) override;
    void LayoutColumns(int aPage) override;

private:
    QTableView* m_dict = nullptr;
    GroupedHeaderView* m_header = nullptr;
};
