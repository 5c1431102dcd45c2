#pragma once
// The character limit of a one-line text box (boxtext::WithinLimit holds the rule). The box's own
// maximum length cuts a paste at a UTF-16 unit and may keep half of a character beyond the basic
// plane; the limit here keeps it whole or drops it, and a value the program puts in shows whole.
//
//   boxlimit::LimitTyping(*edit, 50);               // the user types at most 50 characters
//   boxlimit::ShowWhole(*edit, storedValue, 50);    // shown whole, even when longer
class QLineEdit;
class QString;

namespace boxlimit {

// The box's own cap: aLimit (0: none), or the length of the longer value it shows.
void Cap(QLineEdit& aBox, int aLimit, const QString& aShown);

// Holds what the user types or pastes into aBox within aLimit characters (0: none).
void LimitTyping(QLineEdit& aBox, int aLimit);

// Puts a value the program gives into aBox, whole however long.
void ShowWhole(QLineEdit& aBox, const QString& aValue, int aLimit);

}  // namespace boxlimit
