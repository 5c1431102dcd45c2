#pragma once
// The error counts the main window shows: in the status bar and over the errors pane.
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "mainwindow/errors/ui/errors_list.h"
#include "mainwindow/statusbar/ui/deal_status_bar.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "shared/ui_service.h"
#include "test_sandbox.h"

#include <QLabel>
#include <QList>
#include <QRegularExpression>

#include <functional>
#include <utility>

namespace shownerrors {

// The count a label shows (0 when it shows none).
inline int CountIn(const QLabel* aLabel) {
    if (!aLabel->isVisibleTo(aLabel->window())) return 0;
    const auto m = QRegularExpression(QStringLiteral("\\d+")).match(aLabel->text());
    return m.hasMatch() ? m.captured().toInt() : 0;
}

inline int InStatusBar(const TableEditorFrm& w) { return CountIn(w.theStatusBar->theTextErrors); }
inline int OverThePane(const TableEditorFrm& w) { return CountIn(w.theErrors->theMessage); }

// While installed, every box and dialog goes to the test's script (testsupport::Ui()), and the
// counts shown behind each box are noted, with the count aInFile reads (when given) at that moment.
class CountsBehindBoxes : public UiService {
public:
    explicit CountsBehindBoxes(TableEditorFrm& aWindow, std::function<int()> aInFile = nullptr)
        : m_w(aWindow), m_inFile(std::move(aInFile)) {}
    MsgAnswer messageBox(MsgIcon icon, const QString& title, const QString& text, MsgButtons buttons) override {
        counts << std::pair{InStatusBar(m_w), OverThePane(m_w)};
        held << (m_w.fTable && m_w.fTable->errStorage() ? m_w.fTable->errStorage()->ErrorsCount() : 0);
        if (m_inFile) inFile << m_inFile();
        rowsUnread << (m_w.fTable && m_w.fTable->RowsUnread());
        return testsupport::Ui().messageBox(icon, title, text, buttons);
    }
    FileDialogResult fileDialog(const FileDialogRequest& request) override { return testsupport::Ui().fileDialog(request); }
    FolderDialogResult folderDialog(const FolderDialogRequest& request) override {
        return testsupport::Ui().folderDialog(request);
    }
    MsgAnswer askXmlNotepadForm(bool& rDontAskAgain) override { return testsupport::Ui().askXmlNotepadForm(rDontAskAgain); }
    QList<std::pair<int, int>> counts;  // status bar, errors pane
    QList<int> held;                    // the marks the window held
    QList<int> inFile;                  // what aInFile read
    QList<bool> rowsUnread;             // whether the grid showed the rows unread

private:
    TableEditorFrm& m_w;
    std::function<int()> m_inFile;
};

}  // namespace shownerrors
