#pragma once
// Type-to-filter of the lists (the classifier picker, the reference-book lists): what a key pressed
// anywhere in the list does to its filter text. A printable character without Ctrl, Alt or Meta goes
// on its end; Backspace takes its last character back, a character beyond the basic plane (an emoji)
// whole. Both keys are the filter's, Backspace also on an empty filter; every other key (Enter, Esc,
// Tab, arrows, shortcuts) goes on to the controls.
//
//   const filterkeys::Typed typed = filterkeys::Apply(filter, *keyEvent);
//   if (typed.text) SetFilter(*typed.text);
//   return typed.taken;
#include <QString>

#include <optional>

class QKeyEvent;

namespace filterkeys {

struct Typed {
    bool taken = false;           // no control gets the key
    std::optional<QString> text;  // the filter it becomes; none when it stays as it was
};

Typed Apply(const QString& aFilter, const QKeyEvent& aKey);

}  // namespace filterkeys
