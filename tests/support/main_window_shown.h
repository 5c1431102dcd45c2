#pragma once
// The main window as the window tests meet it: loaded without its start-up actions, shown at the
// test's size and active, its working databases made.
#include "data/document/raw_table.h"
#include "mainwindow/ui/table_editor_frm.h"

#include <QSize>
#include <QTimer>
#include <QTest>

#include <memory>

namespace testsupport {

// False (for the test's QVERIFY) when the window does not load or does not come up.
[[nodiscard]] inline bool ShowMainWindow(std::unique_ptr<TableEditorFrm>& rWindow, QSize aSize = QSize(900, 600)) {
    rWindow = std::make_unique<TableEditorFrm>();
    if (!rWindow->Form_Load()) return false;
    rWindow->theStartingActionsTimer->stop();
    rWindow->resize(aSize);
    rWindow->show();
    if (!QTest::qWaitForWindowActive(rWindow.get())) return false;
    rWindow->DataStorageNeed();
    return true;
}

// The same, its table holding aRows empty rows.
[[nodiscard]] inline bool ShowMainWindowWithRows(std::unique_ptr<TableEditorFrm>& rWindow, int aRows) {
    if (!ShowMainWindow(rWindow)) return false;
    rWindow->Table()->Initialize();
    rWindow->Table()->AddNewLines(aRows);
    return true;
}

}  // namespace testsupport
