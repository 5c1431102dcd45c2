#pragma once
// How the column-fill rules name each column, and what kind of value it holds.
#include <QString>

#include <cstdint>

namespace mxBigData {

enum ColOperValueKind : int32_t { kColOperText = 0, kColOperNumber = 1, kColOperDate = 2 };

// The column's title in the rules dialogs; empty outside 1..96.
QString GetColOperItemDescr(int32_t colNum);
// The column's value kind (ColOperValueKind); 0 outside 1..96.
int32_t GetColOperItemType(int32_t colNum);

}  // namespace mxBigData
