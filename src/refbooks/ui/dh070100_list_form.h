#pragma once
// The territorial parameters list: the records of DH070100 in a grid under a two-level heading, to
// browse, add, duplicate, edit and delete them (the main window's "Сервис" entry, OK hidden) or to
// pick one (the row editor and the deal entry). Typing anywhere narrows the list to the records whose
// cities, settlement of dispatch or region of the deal hold the typed text. Every change is written
// to the table at once. Registered in the form registry as the territorial list.
#include "refbooks/form_registry.h"
#include "refbooks/refbook_items.h"
#include "refbooks/refbook_record_ops.h"

#include <QDialog>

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

class DH070100ListForm : public QDialog, public IListForm {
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
    ~DH070100ListForm() override;

    // IListForm: browse (false) or pick (true); shows the list modally over the whole table. Nothing is
    // shown while no reference-book database is open (the folder question was declined).
    void SetPick(bool aPick) override { m_mode = aPick; }
    void ShowModal() override;
    // After OK, or a double click on a row in either mode: the ten texts in DH070100 field order.
    std::optional<PickArray> Result() const override { return m_result; }

    // Loads the table and applies placement and mode; false without a database. ShowModal calls it;
    // tests call it before show().
    bool Form_Load();
    // Runs a command key ("add_line", "edit_line", "dublicate_line", "delete_line"); others do nothing.
    void HandleActionCommand(const QString& aKey);

    const RefBookItems& Items() const { return m_items; }
    QTableView* Grid() const { return m_dict; }

protected:
    void done(int aResult) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillDict();
    void SetFilter(const QString& aText);
    // Recomputes the rows and reopens the grid at aRow (0-based; clamped), aTop shown first when given.
    void RefreshDict(int aRow, int aTop = -1);
    int CurrentRow() const;
    void theOK_Click();
    void RestorePersistent();
    void StorePersistent();
    void Form_Resize();
    void LayoutColumns();

    // Record operations.
    void AddData(std::optional<int> aItem = std::nullopt);
    void DoDublicateLine();
    void EditData();
    void DoDeleteLine();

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
