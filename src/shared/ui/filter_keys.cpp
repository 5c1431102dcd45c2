#include "shared/ui/filter_keys.h"

#include "shared/box_text.h"

#include <QKeyEvent>

namespace filterkeys {

// Backspace on an empty filter is taken but changes nothing.
Typed Apply(const QString& aFilter, const QKeyEvent& aKey) {
    if (aKey.key() == Qt::Key_Backspace) {
        if (aFilter.isEmpty()) return {true, std::nullopt};
        return {true, boxtext::WithoutLastCharacter(aFilter)};
    }
    const QString text = aKey.text();
    // Shift alone is not a command, so capital letters still filter.
    const bool command = aKey.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Control characters (below 32) and DEL (127) are not printable.
    const bool printable = !text.isEmpty() && text.front().unicode() >= 32 && text.front().unicode() != 127;
    // A default Typed is not taken, so the key reaches the controls.
    if (!printable || command) return {};
    return {true, aFilter + text};
}

}  // namespace filterkeys
