#pragma once
// What the row editor's OK puts into a cell, from the control bound to the cell's column.
//
// A control the user changed gives its value as its binding says: a text box its text, a list the
// code of its entry, a dictionary box its trimmed text cut to the column's width (ОКВЭД2: its first
// word). A control the user left alone gives the same only when it showed the cell's value as a code
// it knows (a list entry, a classifier code); otherwise it gives the cell's own text back, so an OK
// never changes what the user did not touch ("да" in a yes/no cell, an unknown 12-digit ТН ВЭД code).
#include "entry/row_editor_binding.h"

#include <QString>

namespace roweditor {

// A control as the form read it when it opened and as it stands at OK.
struct ControlState {
    QString text;            // text and dictionary boxes: the text they hold now
    int entry = 0;           // lists: the entry selected now (0 the empty one)
    bool changed = false;    // it differs from what it showed when the form opened
    bool showedCell = false; // when the form opened it showed the cell's value as a known code
};

// The cell's text after OK.
QString CellAfterOk(const ColumnBinding& aBinding, const QString& aCell, const ControlState& aControl);

// The code a dictionary box gives back from its text: the trimmed text cut to aCut characters, or
// its first word for kCutAtFirstBlank.
QString DictionaryCode(const QString& aText, int aCut);

// Whether a dictionary box that was filled with aCell shows it as a code its classifier knows: the
// normalised text aShown is the cell's code alone or the code with its name, and not marked wrong.
// An empty cell shows no code.
bool DictionaryShowsCode(const QString& aCell, const QString& aShown, bool aCorrectly);

}  // namespace roweditor
