#pragma once
// The main window over working files whose calls a test refuses (refused_writes.h), for the tests of
// the table commands on a failing disk: the refusing layer is installed before the working databases
// are made (they open on it), nothing is opened on the desktop, and each command starts on the table
// commands' four rows as their driver prepares them.
#include "data/document/raw_table.h"
#include "data/engine/db_engine.h"
#include "data/engine/working_database.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "shared/processes.h"
#include "main_window_shown.h"
#include "refused_writes.h"
#include "table_commands_driver.h"
#include "test_sandbox.h"

#include <QUrl>

#include <memory>

namespace refusedwindow {

class OpensNothing : public DesktopOpener {
public:
    bool openUrl(const QUrl&) override { return true; }
};

class Fixture {
public:
    // From initTestCase: false when the window does not come up.
    [[nodiscard]] bool Start() {
        testsupport::RefusedWrites::Install();
        DesktopOpener::install(&m_opener);
        return testsupport::ShowMainWindow(m_window);
    }
    // From cleanupTestCase.
    void Stop() {
        tablecommands::ForgetAnswers();
        m_window.reset();
        DesktopOpener::install(nullptr);
    }

    TableEditorFrm& Window() { return *m_window; }

    // Both working files' pages dropped from the cache and kept out of it (aCut), so that a read
    // reaches the disk, or the cache as the working data has it.
    static void CutPageCache(bool aCut) {
        dbe::Database& db = mxUtils::WDB().RowsDataBase();
        db.Execute(aCut ? QStringLiteral("PRAGMA main.cache_size = 1") : QStringLiteral("PRAGMA main.cache_size = -65536"));
        db.Execute(aCut ? QStringLiteral("PRAGMA second.cache_size = 1") : QStringLiteral("PRAGMA second.cache_size = -8192"));
        if (aCut) db.Execute(QStringLiteral("PRAGMA shrink_memory"));
    }
    RawTable& Table() { return *m_window->Table(); }

    // The table of four rows with two marks, unmodified, with the settings, the current cell, the
    // selection and the clipboard the command aAction starts with; no box shown yet.
    void Reset(const QString& aAction) {
        if (m_settingsFor != aAction) {
            testsupport::ClearUserSettings();
            tablecommands::PrepareSettings(aAction);
            m_settingsFor = aAction;
        }
        Table().Initialize();
        tablecommands::FillTable(*m_window);
        tablecommands::PrepareView(*m_window, aAction);
        testsupport::Ui().shown.clear();
    }

private:
    std::unique_ptr<TableEditorFrm> m_window;
    OpensNothing m_opener;
    QString m_settingsFor;  // the command the settings are prepared for
};

}  // namespace refusedwindow
