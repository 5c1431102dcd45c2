#pragma once
// Which tools the main window enables for a state of the document, the selection and the
// find box, and the clipboard tools' rule. Kept apart from the widgets so the rules are
// tested without a window.
#include <QList>
#include <QString>

namespace commandenabling {

// Selection kinds of the grid.
enum SelectionKinds { kSelNone = 0, kSelBlock = 1, kSelRows = 2, kSelColumns = 3 };

struct State {
    int rowsCount = 0;          // 0 without a document
    int selectionKind = kSelNone;
    int selectedRows = 0;       // whole rows selected (kind 2)
    int selectedColumns = 0;    // whole columns selected (kind 3)
    bool findTextEmpty = true;
};

struct ToolState {
    QString key;
    bool enabled;
};

// Every switched tool in the order the window switches them, without the clipboard tools and
// without "find_trick", whose picture follows "find".
QList<ToolState> ComputeEnabling(const State& state);

// "find_next"/"find_prev" while the find box's text changes.
bool FindStepEnabled(int rowsCount, bool findTextEmpty);

struct ClipboardState {
    bool toolsLinked = false;      // the tool cache is filled
    bool viewerRegistered = true;  // the window follows the clipboard's changes
    int rowsCount = 0;
    bool haveProcessor = false;    // the clipboard exchange object exists
    bool clipboardHasText = false;
};
struct ClipboardTools {
    bool change = false;  // false: leave both tools as they are
    bool copy = false;
    bool paste = false;
};
ClipboardTools ComputeClipboardTools(const ClipboardState& state);

}  // namespace commandenabling
