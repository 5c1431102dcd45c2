#pragma once
// The character limit of a one-line text box (boxtext::WithinLimit holds the rule). The box's own
// maximum length cuts a paste at a UTF-16 unit and may keep part of a character (half of an emoji,
// a flag's first letter); the limit here keeps a character whole or drops it, and a value the
// program puts in shows whole.
//
//   boxlimit::LimitTyping(*edit, 50);               // the user types at most 50 characters
//   boxlimit::ShowWhole(*edit, storedValue, 50);    // shown whole, even when longer
class QLineEdit;
class QString;

namespace boxlimit {

// The box's own cap: room past aLimit (0: none), or past the length of the longer value it shows,
// for the limit to see a pasted character whole.
void Cap(QLineEdit& aBox, int aLimit, const QString& aShown);

// Holds what the user types or pastes into aBox within aLimit characters (0: none).
void LimitTyping(QLineEdit& aBox, int aLimit);

// Puts a value the program gives into aBox, whole however long.
void ShowWhole(QLineEdit& aBox, const QString& aValue, int aLimit);

// The least width at which aBox, in its font, style and margins, shows aDigits digits whole, unscrolled.
int DigitsWidth(const QLineEdit& aBox, int aDigits);

}  // namespace boxlimit
