#include "shared/ui/box_limit.h"

#include "shared/box_text.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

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

int DigitsWidth(const QLineEdit& aBox, int aDigits) {
    const QFontMetrics metrics = aBox.fontMetrics();
    int digit = 0;
    for (char c = '0'; c <= '9'; ++c) digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(c)));
    // The style's frame round the box's text area, as the box paints it.
    QStyleOptionFrame option;
    option.initFrom(&aBox);
    option.rect = QRect(0, 0, 1000, aBox.height());
    option.lineWidth = aBox.hasFrame() ? aBox.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &aBox) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const int frame = 1000 - aBox.style()->subElementRect(QStyle::SE_LineEditContents, &option, &aBox).width();
    // The box keeps two pixels on either side of its text inside its margins, and scrolls a text as
    // wide as its room less one pixel (the caret's).
    constexpr int kTextSides = 2 * 2 + 1;
    const QMargins text = aBox.textMargins(), contents = aBox.contentsMargins();
    return digit * aDigits + kTextSides + text.left() + text.right() + contents.left() + contents.right() + frame;
}

}  // namespace boxlimit
