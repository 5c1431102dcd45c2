#pragma once
// What the row editor's OK puts into a cell, from the control bound to the cell's column.
//
// A control the user left alone gives the cell back exactly as it came: never cut, never trimmed,
// its line ends kept, also when the control could not show it ("да" in a yes/no cell, an unknown
// 12-digit ТН ВЭД code). A control the user touched gives its value as its binding says: a text box
// its text (a line break of a box of several lines as CR LF), a list the code of its entry, a
// dictionary box its trimmed text cut to the column's width (ОКВЭД2: its first word).
#include "entry/row_editor_binding.h"

#include <QString>

namespace roweditor {

// A control as it stands at OK.
struct ControlState {
    QString text;          // text and dictionary boxes: the text they hold now
    int entry = 0;         // lists: the entry selected now (0 the empty one)
    bool touched = false;  // it differs from what it showed when the form opened, or the user chose in it
};

// The cell's text after OK.
QString CellAfterOk(const ColumnBinding& aBinding, const QString& aCell, const ControlState& aControl);

// The code a dictionary box gives back from its text: the trimmed text cut to aCut characters, or
// its first word for kCutAtFirstBlank.
QString DictionaryCode(const QString& aText, int aCut);

}  // namespace roweditor
