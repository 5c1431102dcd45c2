#include "shared/ui/box_limit.h"

#include "shared/box_text.h"

#include <QLineEdit>

#include <algorithm>
#include <climits>
#include <memory>

namespace boxlimit {

namespace {
// Room past the limit: the box's own cut falls between two units and could leave the start of a
// character (a flag's first letter, an emoji without its skin tone) looking whole; past the room,
// what the box cut lies beyond the limit, and the limit drops it whole.
constexpr int kRoomPastTheLimit = 64;
}  // namespace

void Cap(QLineEdit& aBox, int aLimit, const QString& aShown) {
    aBox.setMaxLength(aLimit > 0 ? std::max<int>(aLimit, int(aShown.size())) + kRoomPastTheLimit : INT_MAX);
}

void LimitTyping(QLineEdit& aBox, int aLimit) {
    Cap(aBox, aLimit, aBox.text());
    // The box tells of an edit before it tells of the change, so `before` still holds the text
    // before the edit.
    QLineEdit* box = &aBox;
    auto before = std::make_shared<QString>(aBox.text());
    QObject::connect(box, &QLineEdit::textChanged, box, [box, before] { *before = box->text(); });
    QObject::connect(box, &QLineEdit::textEdited, box, [box, before, aLimit](const QString& aText) {
        const boxtext::Edit typed = boxtext::WithinLimit(*before, aText, box->cursorPosition(), aLimit);
        if (typed.text == aText) return;
        box->setText(typed.text);
        box->setCursorPosition(typed.caret);
        box->setModified(true);
    });
}

void ShowWhole(QLineEdit& aBox, const QString& aValue, int aLimit) {
    Cap(aBox, aLimit, aValue);
    aBox.setText(aValue);
}

}  // namespace boxlimit
