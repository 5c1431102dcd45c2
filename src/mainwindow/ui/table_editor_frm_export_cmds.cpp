// Export commands and the commands on XML files written earlier.
#include "mainwindow/ui/table_editor_frm.h"

// Command "export_xml".
void TableEditorFrm::DoExportToXml() {}

// Command "openexportfolder".
void TableEditorFrm::DoOpenExportFolder() {}

// Command "check_xml_file": the schema check of a file the user picks.
void TableEditorFrm::DoCheckXmlFile() {}

// Command "open_xml_for_edit": a written file in the XML editor.
void TableEditorFrm::DoOpenXmlForEdit() {}
