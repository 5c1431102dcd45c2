#pragma once
// Master0Frm "Форма ввода сделки": one controlled deal entered at once, its fields on tab "1A"
// (built from the row editor's first page, the same controls and code lists) and its subject rows on
// tab "1B" (DealRowsGrid over the row store). The deal number stands on the tab strip, after the
// caption of tab "1A". "Записать в уведомление" hands the deal over to be stored while the
// form still shows (a refused store keeps it open with the whole deal); any other way out asks first
// and hands over nothing. Placement, column widths and the tab are kept under "Master0Frm". The form
// opens inside the available area of its screen, frame included, and no larger, its smallest size
// lowered to that area where the screen is smaller: the deal's fields then scroll above the buttons.
#include "entry/deal_entry_settings.h"
#include "shared/forms/form_registry.h"

#include <QDialog>

#include <array>
#include <optional>

class DealRowsGrid;
class DealRowsModel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

class Master0Frm : public QDialog, public IDealEntryForm {
    Q_OBJECT
public:
    explicit Master0Frm(QWidget* parent = nullptr);
    ~Master0Frm() override;

    // IDealEntryForm.
    void ShowModal(const FormStore<DealEntry>& aStore = FormStore<DealEntry>()) override;
    std::optional<DealEntry> Result() const override { return fResult; }

    // The grid's commands: "add_line", "insert_line", "dublicate_line", "delete_line",
    // "clear_selected", "cb_copy", "cb_paste"; any other key does nothing.
    void HandleActionCommand(const QString& aKey);
    // The popup of the grid, filled afresh each time it is shown.
    QMenu* PopupMenu() const { return fPopupMenu; }
    // Fills the popup and shows it at aGlobalPos.
    void RunPopupMenuOnCell(const QPoint& aGlobalPos);

    // The control of document column 2..35 on tab "1A" (a CodeListBox or a QLineEdit); nullptr else.
    QWidget* Control(int aColumn) const;
    DealRowsModel* RowsModel() const { return fRows; }
    // The grid's column widths now, twips.
    dealentrysettings::Widths ColumnWidths() const;

    QTabWidget* theSSActiveTabs = nullptr;
    QLineEdit* theText1A_010 = nullptr;
    DealRowsGrid* theGrid = nullptr;
    QPushButton* theOK = nullptr;
    QPushButton* theCancel = nullptr;
    QPushButton* theAdd = nullptr;

    static inline const QString kTitle = QStringLiteral("Форма ввода сделки");

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Every way out but "Записать в уведомление" asks first; the settings are stored on the way out.
    void done(int r) override;

private:
    void BuildTabs();
    QWidget* NewControl(int aColumn, QWidget* aParent);
    void BuildButtons();
    void BuildMenu();
    void ArrangeControls();
    void RestorePersistent();
    void StorePersistent();
    void ApplyWidths(const dealentrysettings::Widths& aWidths);
    void theOK_Click();
    void theSSActiveTabs_TabClick(int aIndex);
    QString SelectedTabKey() const;

    void AddData();
    void DoInsertLine(bool aDuplicate);
    void DoDeleteLine();
    void DoClearSelectedCells();
    void DoCopyToClipboard();
    void DoPasteFromClipboard();
    bool GridIsActive() const;
    void Pick(int aCol);
    // The grid after a command: the row aPos current in the column it had, the grid focused.
    void FollowCurrent(int aPos, int aCol);

    std::optional<DealEntry> fResult;
    FormStore<DealEntry> fStore;
    DealRowsModel* fRows = nullptr;
    std::array<QWidget*, 36> fControls{};  // by document column; 2..35 used
    QMenu* fPopupMenu = nullptr;
    bool fWidthsStored = false;  // the stored widths were applied at load
    bool fShown = false;
};
