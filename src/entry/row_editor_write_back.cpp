/*
 * Turns the control bound to a column back into the cell's text at OK: an untouched control
 * returns the cell as it came; a touched one gives its text, its list entry's code or its
 * dictionary code.
 */
#include "entry/row_editor_write_back.h"

#include "refbooks/code_box.h"

namespace roweditor {

QString DictionaryCode(const QString& aText, int aCut) {
    if (aCut == kCutAtFirstBlank) return codebox::FirstWord(aText);
    return codebox::ReadBack(aText, aCut);
}

QString CellAfterOk(const ColumnBinding& aBinding, const QString& aCell, const ControlState& aControl) {
    if (!aControl.touched) return aCell;
    switch (aBinding.kind) {
    case ControlKind::Text: return aControl.text;
    case ControlKind::List: return dealcodes::CodeOfEntry(aBinding.list, aControl.entry);
    case ControlKind::Dictionary: return DictionaryCode(aControl.text, aBinding.cut);
    }
    // Reached only for a kind outside the three cases above: the cell then stays as it came.
    return aCell;
}

}  // namespace roweditor
