// Printing the notification.
#include "mainwindow/ui/table_editor_frm.h"

// Commands "print_doc", "print_pages" and "print_xml".
void TableEditorFrm::DoPrintDoc() {}
void TableEditorFrm::DoPrintPages() {}
void TableEditorFrm::DoPrintXml() {}
