#include "entry/row_editor_write_back.h"

#include "refbooks/code_box.h"

namespace roweditor {

namespace {

QString FirstWord(const QString& aText) { return aText.trimmed().section(QLatin1Char(' '), 0, 0); }

}  // namespace

QString DictionaryCode(const QString& aText, int aCut) {
    if (aCut == kCutAtFirstBlank) return FirstWord(aText);
    return codebox::ReadBack(aText, aCut);
}

bool DictionaryShowsCode(const QString& aCell, const QString& aShown, bool aCorrectly) {
    const QString code = FirstWord(aCell);
    if (!aCorrectly || code.isEmpty()) return false;
    return aShown == code || aShown.startsWith(code + codebox::kSeparator);
}

QString CellAfterOk(const ColumnBinding& aBinding, const QString& aCell, const ControlState& aControl) {
    if (!aControl.changed && (aBinding.kind == ControlKind::Text || !aControl.showedCell)) return aCell;
    switch (aBinding.kind) {
    case ControlKind::Text: return aControl.text;
    case ControlKind::List: return dealcodes::CodeOfEntry(aBinding.list, aControl.entry);
    case ControlKind::Dictionary: return DictionaryCode(aControl.text, aBinding.cut);
    }
    return aCell;
}

}  // namespace roweditor
