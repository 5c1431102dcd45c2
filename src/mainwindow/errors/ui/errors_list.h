#pragma once
// The bottom pane of the main window: page 1 lists the errors of the grid's current row under the
// document's error count, page 2 is the export protocol. Over the tabs stand the button writing
// all errors into a workbook and the button closing the pane.
#include "data/document/err_item.h"
#include "shared/program_error.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <cstdint>

class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;
class QTextEdit;
class QToolButton;
class RawTable;
class ErrorsListModel;

class ErrorsList : public QWidget {
    Q_OBJECT
public:
    explicit ErrorsList(QWidget* parent = nullptr);
    ~ErrorsList() override;

    void SetErrorsList(const ErrItems& aErrors, int32_t aCurrCol);
    void SetErrorsCount(int32_t aValue, bool aForce);
    void ClearErrorsList();
    // While the marks' texts cannot be read (the disk does not answer, or has no room or no right
    // to put them back after a failure: aCause), the page says so under the count, once, instead of
    // the row's errors.
    void SetErrorsUnread(bool aUnread, ProgramError::Shortage aCause = ProgramError::Shortage::Failure);
    bool ErrorsUnread() const;
    static QString UnreadNote(ProgramError::Shortage aCause);
    void SetCurrCol(int32_t aValue);
    int32_t CurrCol() const { return fCurrCol; }
    // 1 errors, 2 export protocol.
    int32_t CurrPage() const;
    void SetCurrPage(int32_t aValue);
    QString ExportFolder() const { return fExportFolder; }
    void SetExportFolder(const QString& aValue);
    void AddExportedFile(const QString& aFileName);
    void ClearExportProtocol();
    // aType 0 plain, 1 warning, 2 error of a file, 3 severe error, 4 success, 5 heading.
    void LogExport(int32_t aType, const QString& aMessage);
    // The document whose errors the workbook button writes (rows numbered as the user sees them).
    void SetStorage(RawTable* aTable);

    // The shown items and the highlight, as the list shows them.
    int32_t ItemsCount() const;
    bool IsRowHighlighted(int32_t aRow) const;

    QTabWidget* theTabs = nullptr;
    QLabel* theMessage = nullptr;
    QLabel* theUnreadNote = nullptr;
    QTableView* theTable = nullptr;
    QTextEdit* theExportLog = nullptr;
    QPushButton* theOpenExportFolder = nullptr;
    QPushButton* theOpenExportedFile = nullptr;
    QPushButton* theErrorsToExcel = nullptr;
    QToolButton* theClose = nullptr;
    QMenu* theMenuEL2 = nullptr;

signals:
    void OnJumpToErrorneousColumn(int aColNum);
    void OnCloseSplitting();

private:
    void theTable_DblClick();
    void theOpenExportedFile_Click();
    void theOpenExportFolder_Click();
    void theErrorsToExcel_Click();
    void CopyLogSelection();

    ErrorsListModel* fModel = nullptr;
    int32_t fErrorsCount = 0;
    int32_t fCurrCol = 0;
    QString fExportFolder;
    QStringList fExportedFiles;
    QPointer<RawTable> fStorage;
};
