/*
 * Holds the fixed table that ties each of the 91 bound document columns to the row editor control
 * that edits it, and answers lookups on that table. Bindings hands out the whole table, BindingOf
 * finds one column's record by its position, and TabOfColumn picks the tab to open from column
 * ranges alone. The table is read-only and built at static initialisation, so every caller shares
 * the same records. The lookups rely on position, not on the record's column field, so the rows
 * must stay in ascending column order with no gaps.
 */
#include "entry/row_editor_binding.h"

#include "data/document/participant_columns.h"

namespace roweditor {

namespace {

using L = dealcodes::CodeList;
// Short aliases keep each table row on one line. The three adjacent ints (tab, cut, dictKind)
// accept one another's values without complaint, so a row with two of them swapped still compiles.
constexpr ControlKind Text = ControlKind::Text;
constexpr ControlKind List = ControlKind::List;
constexpr ControlKind Dictionary = ControlKind::Dictionary;

// column, line, control, kind, tab, cut, dictionary kind, list, multi-line, right-aligned
const std::array<ColumnBinding, kBoundColumns> kBindings = {{
    {1, "010", "theText1A_010", Text, 0, 0, 0, L::None, false, false},
    {2, "100", "theComboBox1A_100", List, 1, 1, 0, L::Line100, false, false},
    {3, "121", "theComboBox1A_121", List, 1, 1, 0, L::YesNo, false, false},
    {4, "122", "theComboBox1A_122", List, 1, 1, 0, L::YesNo, false, false},
    {5, "123", "theComboBox1A_123", List, 1, 1, 0, L::YesNo, false, false},
    {6, "124", "theComboBox1A_124", List, 1, 1, 0, L::YesNo, false, false},
    {7, "131", "theComboBox1A_131", List, 1, 1, 0, L::YesNo, false, false},
    {8, "132", "theComboBox1A_132", List, 1, 1, 0, L::YesNo, false, false},
    {9, "133", "theComboBox1A_133", List, 1, 1, 0, L::YesNo, false, false},
    {10, "134", "theComboBox1A_134", List, 1, 1, 0, L::YesNo, false, false},
    {11, "135", "theComboBox1A_135", List, 1, 1, 0, L::YesNo, false, false},
    {12, "200", "theComboBox1A_200", List, 1, 1, 0, L::YesNo, false, false},
    {13, "210", "theComboBox1A_210", List, 1, 3, 0, L::Line210, false, false},
    {14, "211", "theComboBox1A_211", List, 1, 3, 0, L::Line211, false, false},
    {15, "220", "theComboBox1A_220", List, 1, 1, 0, L::YesNo, false, false},
    {16, "220.1", "theText1A_2201", Text, 1, 0, 0, L::None, false, false},
    {17, "230", "theComboBox1A_230", List, 1, 1, 0, L::Line230, false, false},
    {18, "230.1", "theText1A_2301", Text, 1, 0, 0, L::None, false, false},
    {19, "240", "theComboBox1A_240", List, 1, 2, 0, L::Line240, false, false},
    {20, "240.1", "theText1A_2401", Text, 1, 0, 0, L::None, false, false},
    {21, "251", "theComboBox1A_251", List, 1, 1, 0, L::YesNo, false, false},
    {22, "252", "theComboBox1A_252", List, 1, 1, 0, L::YesNo, false, false},
    {23, "253", "theComboBox1A_253", List, 1, 1, 0, L::YesNo, false, false},
    {24, "254", "theComboBox1A_254", List, 1, 1, 0, L::YesNo, false, false},
    {25, "255", "theComboBox1A_255", List, 1, 1, 0, L::YesNo, false, false},
    {26, "256", "theComboBox1A_256", List, 1, 1, 0, L::YesNo, false, false},
    {27, "257", "theComboBox1A_257", List, 1, 1, 0, L::YesNo, false, false},
    {28, "258", "theComboBox1A_258", List, 1, 1, 0, L::YesNo, false, false},
    {29, "259", "theComboBox1A_259", List, 1, 1, 0, L::YesNo, false, false},
    {30, "260", "theText1A_260", Text, 1, 0, 0, L::None, false, false},
    {31, "260.1", "theText1A_2601", Text, 1, 0, 0, L::None, false, false},
    {32, "300", "theText1A_300", Text, 1, 0, 0, L::None, false, true},
    {33, "301", "theText1A_301", Text, 1, 0, 0, L::None, false, true},
    {34, "310", "theText1A_400", Text, 1, 0, 0, L::None, false, true},
    {35, "311", "theText1A_401", Text, 1, 0, 0, L::None, false, true},
    {36, "020", "theComboBox1B_020", List, 2, 1, 0, L::SubjectType, false, false},
    {37, "030", "theText1B_030", Text, 2, 0, 0, L::None, true, false},
    {38, "040", "theQxLabelBoxAndButton1B_040", Dictionary, 2, 10, 1, L::None, false, false},
    {39, "043", "theQxLabelBoxAndButton1B_043", Dictionary, 2, 6, 3, L::None, false, false},
    {40, "045", "theQxLabelBoxAndButton1B_045", Dictionary, 2, kCutAtFirstBlank, 2, L::None, false, false},
    {41, "015", "theText2_015", Text, 0, 0, 0, L::None, false, false},
    {42, "060", "theText1B_060", Text, 2, 0, 0, L::None, true, false},
    {43, "065", "theText1B_065", Text, 2, 0, 0, L::None, false, false},
    {44, "070", "theQxLabelBoxAndButton1B_070", Dictionary, 2, 3, 5, L::None, false, false},
    {45, "0801", "theQxLabelBoxAndButton1B_0801", Dictionary, 2, 3, 5, L::None, false, false},
    {46, "0802", "theQxLabelBoxAndButton1B_0802", Dictionary, 2, 2, 6, L::None, false, false},
    {47, "0803", "theText1B_0803", Text, 2, 0, 0, L::None, false, false},
    {48, "0804", "theText1B_0804", Text, 2, 0, 0, L::None, false, false},
    {49, "0901", "theQxLabelBoxAndButton1B_0901", Dictionary, 2, 3, 5, L::None, false, false},
    {50, "0902", "theQxLabelBoxAndButton1B_0902", Dictionary, 2, 2, 6, L::None, false, false},
    {51, "0903", "theText1B_0903", Text, 2, 0, 0, L::None, false, false},
    {52, "0904", "theText1B_0904", Text, 2, 0, 0, L::None, false, false},
    {53, "100", "theQxLabelBoxAndButton1B_100", Dictionary, 2, 3, 7, L::None, false, false},
    {54, "110", "theQxLabelBoxAndButton1B_110", Dictionary, 2, 3, 4, L::None, false, false},
    {55, "120", "theText1B_120", Text, 2, 0, 0, L::None, false, false},
    {56, "130", "theText1B_130", Text, 2, 0, 0, L::None, false, false},
    {57, "140", "theText1B_140", Text, 2, 0, 0, L::None, false, false},
    {58, "150", "theText1B_150", Text, 2, 0, 0, L::None, false, false},
    {59, "020", "theComboBox2_020", List, 3, 1, 0, L::Organisation, false, false},
    {60, "030", "theQxLabelBoxAndButton2_030", Dictionary, 3, 3, 5, L::None, false, false},
    {61, "040", "theText2_040", Text, 3, 0, 0, L::None, true, false},
    {62, "050", "theText2_050", Text, 3, 0, 0, L::None, false, false},
    {63, "060", "theText2_060", Text, 3, 0, 0, L::None, false, false},
    {64, "070", "theText2_070", Text, 3, 0, 0, L::None, true, false},
    {65, "080", "theText2_080", Text, 3, 0, 0, L::None, true, false},
    {66, "090", "theText2_090", Text, 3, 0, 0, L::None, true, false},
    {67, "020", "theComboBox3_020", List, 4, 1, 0, L::Activity, false, false},
    {68, "030", "theText3_030", Text, 4, 0, 0, L::None, false, false},
    {69, "040", "theText3_040", Text, 4, 0, 0, L::None, false, false},
    {70, "050", "theText3_050", Text, 4, 0, 0, L::None, false, false},
    {71, "060", "theText3_060", Text, 4, 0, 0, L::None, false, false},
    {72, "070", "theText3_070", Text, 4, 0, 0, L::None, false, false},
    {73, "080", "theText3_080", Text, 4, 0, 0, L::None, false, false},
    {74, "090", "theComboBox3_090", List, 4, 1, 0, L::Citizenship, false, false},
    {75, "100", "theQxLabelBoxAndButton3_100", Dictionary, 4, 3, 5, L::None, false, false},
    {76, "110", "theComboBox3_110", List, 4, 2, 0, L::IdentityDocument, false, false},
    {77, "120", "theText3_120", Text, 4, 0, 0, L::None, false, false},
    {78, "130", "theText3_130", Text, 4, 0, 0, L::None, true, false},
    {79, "140", "theText3_140", Text, 4, 0, 0, L::None, false, false},
    {80, "150", "theComboBox3_150", List, 4, 1, 0, L::Residence, false, false},
    {81, "160", "theText3_160", Text, 4, 0, 0, L::None, false, false},
    {82, "170", "theQxLabelBoxAndButton3_170", Dictionary, 4, 2, 6, L::None, false, false},
    {83, "180", "theText3_180", Text, 4, 0, 0, L::None, false, false},
    {84, "190", "theText3_190", Text, 4, 0, 0, L::None, false, false},
    {85, "200", "theText3_200", Text, 4, 0, 0, L::None, false, false},
    {86, "210", "theText3_210", Text, 4, 0, 0, L::None, false, false},
    {87, "220", "theText3_220", Text, 4, 0, 0, L::None, false, false},
    {88, "230", "theText3_230", Text, 4, 0, 0, L::None, false, false},
    {89, "240", "theText3_240", Text, 4, 0, 0, L::None, false, false},
    {90, "250", "theQxLabelBoxAndButton3_250", Dictionary, 4, 3, 5, L::None, false, false},
    {91, "260", "theText3_260", Text, 4, 0, 0, L::None, true, false},
}};

}  // namespace

// Returns the static table itself; element i is column i + 1 because the rows run from 1 to 91.
// Line codes repeat across tabs: "100" belongs to both column 2 and column 53, and "020" to
// columns 36, 59 and 67. Callers must therefore key on the column number, not on the line.
const std::array<ColumnBinding, kBoundColumns>& Bindings() { return kBindings; }

const ColumnBinding* BindingOf(int aColumn) {
    // 0, negative numbers and 92 onward return nullptr rather than reading outside the array.
    if (aColumn < 1 || aColumn > kBoundColumns) return nullptr;
    // The cast comes after the range check, so aColumn - 1 is never negative here.
    return &kBindings[size_t(aColumn - 1)];
}

// Decides by fixed ranges, not by the table's tab field, which holds 0 for columns 1 and 41; both
// land on tab 1 here. The organisation and person ranges come from partCols constants, while the
// subject range 36-58 is written out here.
int TabOfColumn(int aColumn) {
    // partCols::kNumber is left out of the subject range, so that column falls through to tab 1
    // even though its number lies between 36 and 58.
    if (aColumn >= 36 && aColumn <= 58 && aColumn != partCols::kNumber) return 2;
    if (aColumn >= partCols::kOrgFirst && aColumn <= partCols::kOrgLast) return 3;
    if (aColumn >= partCols::kPersonFirst && aColumn <= partCols::kPersonLast) return 4;
    // Anything unmatched, including 0, negative numbers and numbers above 91, opens on the first
    // tab, so the result is always 1..4.
    return 1;
}

}  // namespace roweditor
