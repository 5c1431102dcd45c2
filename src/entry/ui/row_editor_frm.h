#pragma once
// RowEditorFrm "Редактирование строки": the modal dialog that edits one row of the deals table in the
// layout of the notification form. Columns 1 and 41 stand in two coloured strips above the tabs, the
// other 89 bound columns on four tab pages built from the page rows
// (entry/row_editor_pages.h); columns 92-96 pass through untouched. OK gives back only what the user
// changed (entry/row_editor_write_back.h), stored while the window still shows: a refused store
// keeps it open with what was typed. Cancel and the close button give back nothing. The
// window has one size, as large as its tallest page needs but no larger than the available area of
// its screen, where its pages then scroll above OK and Отмена; its place is kept under "RowEditorFrm"
// and it opens inside that area.
#include "entry/pick_columns.h"
#include "entry/row_editor_binding.h"
#include "data/document/raw_row.h"
#include "entry/ui/row_editor_page_builder.h"
#include "shared/forms/form_registry.h"

#include <QDialog>
#include <QPoint>
#include <QSize>
#include <QString>

#include <array>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QxLabelBoxAndButton;

class RowEditorFrm : public QDialog, public IRowEditorForm {
    Q_OBJECT
public:
    explicit RowEditorFrm(QWidget* parent = nullptr);
    ~RowEditorFrm() override;

    // Shows the row, the control of column aCol focused (any number is accepted). OK hands the row,
    // its cells 1-91 read back, to aStore (none: nothing to store) and closes the editor once stored;
    // true then with rRow so written back, false after Cancel, the close button or a failure (the
    // row as it was).
    bool Execute(RawRow& rRow, int aCol, const FormStore<RawRow>& aStore = FormStore<RawRow>()) override;

    // The control bound to a column 1..91 (a QLineEdit, QPlainTextEdit, QComboBox or
    // QxLabelBoxAndButton); nullptr for other numbers.
    QWidget* Control(int aColumn) const;
    // The built pages, tabs 1..4 at 0..3.
    const roweditor::BuiltPage& Page(int aTab) const { return fPages.at(size_t(aTab - 1)); }

    // Fits the tab control, the buttons under it and the participant's strip to the window's size;
    // runs on every resize. The pages place their items whenever their picture boxes change size.
    void ArrangeControls();

    QTabWidget* SSActiveTabs1 = nullptr;
    QLabel* theLabelBackDealNumber1A = nullptr;
    QLabel* theLabelDealNumber1A = nullptr;
    QLabel* theLabelBackPartNumber = nullptr;
    QLabel* theLabelPartNumber = nullptr;
    QPushButton* theOK = nullptr;
    QPushButton* theCancel = nullptr;
    QPushButton* theSelectObj = nullptr;
    QPushButton* theSelect070100 = nullptr;
    QPushButton* theSelectLp = nullptr;
    QPushButton* theSelectNp = nullptr;

    // The settings key of the form's place.
    static QString SettingsKey();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int r) override;

private:
    // One bound control and what it showed when the form opened.
    struct Bound {
        const roweditor::ColumnBinding* binding = nullptr;
        QWidget* widget = nullptr;
        QLineEdit* line = nullptr;
        QPlainTextEdit* multi = nullptr;
        QComboBox* list = nullptr;
        QxLabelBoxAndButton* dict = nullptr;
        QString openedText;
        int openedEntry = 0;
        // The user chose in it (a list entry, a code from the picker, a reference-book pick): touched
        // even when it shows what it showed before.
        bool chosen = false;
    };

    QWidget* NewControl(int aColumn, QWidget* aParent);
    void BuildStrips();
    void BuildTabs();
    void ColourTabs();

    void RestorePersistent(const RawRow& aRow);
    bool StorePersistent(RawRow& rRow);
    RawRow ReadBack(const RawRow& aRow) const;
    void theOK_Click();
    void SetValueToTextBox(const RawRow& aRow, int aColumn, Bound& rControl);
    void SetValueToComboBox(const RawRow& aRow, int aColumn, Bound& rControl);
    void SetValueToQxLabelBoxAndButton(const RawRow& aRow, int aColumn, Bound& rControl);
    QString CellFromControl(const Bound& aControl, const QString& aCell) const;
    // A text box's text, a box of several lines' line breaks as CR LF.
    static QString BoxText(const Bound& aControl);
    void MarkChosen(const QWidget* aControl);
    void FirstActivation();
    int TallestPageHeight(int aWidth) const;
    void FitTallestPage();
    void FitIntoScreen();

    // The dictionary boxes.
    void QxLabelBoxAndButton__Normalize(int aKind, QxLabelBoxAndButton* aBox, const QString& aCode = QString());
    void theQxLabelBoxAndButton__Click(int aKind, QxLabelBoxAndButton* aBox);

    // The reference-book picks.
    void theSelectObj_Click();
    void theSelect070100_Click();
    void theSelectLp_Click();
    void theSelectNp_Click();
    void FillFromPick(const PickArray& aPick, const QList<roweditor::PickTarget>& aTargets);
    void ShortSetValue(const PickArray& aPick, int aElement, int aColumn);

    std::array<Bound, roweditor::kBoundColumns> fControls;
    std::array<roweditor::BuiltPage, 4> fPages;
    QWidget* thePicture[4] = {};
    QLineEdit* theText1A_010 = nullptr;
    QLineEdit* theText2_015 = nullptr;
    int fFocusCol = 0;
    bool fResult = false;
    RawRow fGiven;                  // the row as Execute was given it
    FormStore<RawRow> fStore;
    bool fActivated = false;
    QSize fNatural;                 // the window as its tallest page needs it in the system's font
    QSize fNaturalPicture;          // a page's picture box in that window
    std::optional<QPoint> fPlace;   // where the frame's top-left corner was stored, on a present screen
};
