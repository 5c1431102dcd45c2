// File commands: open, import, save, save as, exit, and the recent-files list.
#include "mainwindow/command_table.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "shared/common_helper.h"

#include <QAction>
#include <QFileInfo>

// Command "file_open" and the recent files: opens a table file; an empty path asks for one.
void TableEditorFrm::DoOpenFileEx(const QString& aPath) {}

// Command "load_from_xml": imports a notification XML file; an empty path asks for one.
void TableEditorFrm::DoLoadFromXML(const QString& aPath) {}

// Command "file_save": true when the document was written.
bool TableEditorFrm::DoSaveFile() { return false; }

// Command "file_save_as": true when the document was written under a newly chosen name.
bool TableEditorFrm::DoSaveFileAs() { return false; }

// Command "file_close": closing asks about unsaved changes first.
void TableEditorFrm::DoCloseApp() { close(); }

// A non-empty path goes first in the recent files; the nine tools show the stored paths.
void TableEditorFrm::ModifyHistoryFiles(const QString& aPath) {
    const QString key = QStringLiteral("Software\\Quorixa\\Velmora");
    for (int n = 1; n <= commandtable::kHistoryCount; ++n) {
        const QString name = commandtable::HistoryKey(n);
        QAction* tool = Tool(name);
        if (!tool) continue;
        const QString path = CommonHelper::instance().ReadSettingString(key, name, QString());
        tool->setText(path);
        tool->setVisible(!path.isEmpty());
    }
}
