#include "shared/box_text.h"

#include <algorithm>

namespace boxtext {

namespace {

constexpr char16_t kCr = u'\r';
constexpr char16_t kLf = u'\n';
constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kParagraphSeparator = 0x2029;

bool IsBreak(char16_t c) { return c == kCr || c == kLf || c == kLineSeparator || c == kParagraphSeparator; }

// How many characters the character at aAt adds to the text as it is written (a break: two; the LF
// of a CR LF: none more than its CR's two).
int Weight(const QString& aText, qsizetype aAt) {
    const char16_t c = aText.at(aAt).unicode();
    if (!IsBreak(c)) return 1;
    if (c == kLf && aAt > 0 && aText.at(aAt - 1) == QChar(kCr)) return 0;
    return 2;
}

qsizetype WrittenLength(const QString& aText) {
    qsizetype n = 0;
    for (qsizetype i = 0; i < aText.size(); ++i) n += Weight(aText, i);
    return n;
}

}  // namespace

QString WithCrLf(const QString& aText) {
    QString out;
    out.reserve(aText.size());
    for (qsizetype i = 0; i < aText.size(); ++i) {
        const char16_t c = aText.at(i).unicode();
        if (!IsBreak(c)) {
            out += QChar(c);
            continue;
        }
        if (c == kCr && i + 1 < aText.size() && aText.at(i + 1) == QChar(kLf)) ++i;
        out += QStringLiteral("\r\n");
    }
    return out;
}

Edit WithinLimit(const QString& aBefore, const QString& aAfter, int aCaret, int aLimit) {
    Edit edit{aAfter, std::clamp(aCaret, 0, int(aAfter.size()))};
    if (aLimit <= 0) return edit;
    const qsizetype allowed = std::max<qsizetype>(aLimit, WrittenLength(aBefore));
    qsizetype excess = WrittenLength(aAfter) - allowed;
    if (excess <= 0) return edit;
    // What came in stands just before the caret.
    qsizetype from = edit.caret;
    while (excess > 0 && from > 0) excess -= Weight(edit.text, --from);
    edit.text.remove(from, edit.caret - from);
    edit.caret = int(from);
    while (excess > 0 && edit.text.size() > edit.caret) {
        excess -= Weight(edit.text, edit.text.size() - 1);
        edit.text.chop(1);
    }
    // A CR left without its LF now counts as a whole break.
    while (WrittenLength(edit.text) > allowed && !edit.text.isEmpty()) {
        if (edit.caret > 0) edit.text.remove(--edit.caret, 1);
        else edit.text.chop(1);
    }
    return edit;
}

}  // namespace boxtext
