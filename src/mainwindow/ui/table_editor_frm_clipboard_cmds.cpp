// Copy, paste and clear commands over the clipboard.
#include "mainwindow/ui/table_editor_frm.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

// Command "cb_copy".
void TableEditorFrm::DoCopyToClipboard() {}

// Command "cb_paste".
void TableEditorFrm::DoPasteFromClipboard() {}

// Command "clear_selected" (also the Delete key on the grid).
void TableEditorFrm::DoClearSelectedCells() {}

void TableEditorFrm::CreateClipboardProcessor() {}

void TableEditorFrm::ReleaseClipboardProcessor() {}

bool TableEditorFrm::ClipboardHasDataToPaste() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}
