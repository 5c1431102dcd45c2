#pragma once
// Where a row's participant lies in the deals table: its number among the subject's columns, an
// organisation in one block, a natural person in the next, and the cells whose filling tells which
// of the two the row holds (the organisation's name or INN, else the person's names).
#include <cstdint>

namespace partCols {

inline constexpr int32_t kNumber = 41;  // "050": the participant's number

inline constexpr int32_t kOrgFirst = 59;  // resident flag
inline constexpr int32_t kOrgName = 61;
inline constexpr int32_t kOrgInn = 62;
inline constexpr int32_t kOrgLast = 66;  // address abroad

inline constexpr int32_t kPersonFirst = 67;  // activity code
inline constexpr int32_t kPersonInn = 68;
inline constexpr int32_t kPersonSurname = 69;
inline constexpr int32_t kPersonName = 70;
inline constexpr int32_t kPersonPatronymic = 71;
inline constexpr int32_t kPersonLast = 91;  // address abroad

inline constexpr int32_t kFirst = kOrgFirst;
inline constexpr int32_t kLast = kPersonLast;

// The kinds a row's participant can be, as the check and the export number them.
inline constexpr int32_t kKindNone = 0;
inline constexpr int32_t kKindPerson = 1;
inline constexpr int32_t kKindOrganisation = 2;

}  // namespace partCols
