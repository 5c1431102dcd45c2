#pragma once
// The number of rows typed into the "how many rows" dialog: 1 to 499 999, from 100 000 on only
// after the user confirms. The checks run in a fixed order and speak through the message service.
#include <QString>

#include <cstdint>

namespace LinesCount {

inline constexpr int32_t kTooMany = 500000;
inline constexpr int32_t kAskFrom = 100000;

// The typed text as a number: trimmed, 0 when it is none.
int32_t Value(const QString& aText);
// True when the entry can be taken; otherwise the user was told why (or declined the question).
bool Validate(const QString& aText);

}  // namespace LinesCount
