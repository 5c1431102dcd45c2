#pragma once
// The binding of the document's columns 1-91 to the input controls of the row editor: one record per
// column with the control's name, its kind, the code list or dictionary kind it offers, and how much
// of its value the cell receives. Widget-free, so the deal entry, which shows columns 1-35 with the
// same controls and lists, reads the same records.
//
//   const roweditor::ColumnBinding& b = roweditor::BindingOf(13);
//   // b.control "theComboBox1A_210", b.kind List, b.list Line210, b.cut 3, b.tab 1
//
// Columns 92-96 carry no field of the form and have no binding.
#include "data/document/deal_code_lists.h"

#include <QString>

#include <array>

namespace roweditor {

inline constexpr int kBoundColumns = 91;

enum class ControlKind {
    Text,        // a text box: the cell's text shown and given back unchanged
    List,        // a drop-down list of a code list: the cell holds the entry's code
    Dictionary,  // a code box of a classifier: the code shown with its name, the cell holds the code
};

// The cell receives a dictionary box's first word instead of a fixed number of characters
// (ОКВЭД2 codes differ in length).
inline constexpr int kCutAtFirstBlank = -1;

struct ColumnBinding {
    int column;                // 1..91
    const char* line;          // the form's line code the control carries ("010", "220.1", "0801")
    const char* control;       // the control's name ("theComboBox1A_100")
    ControlKind kind;
    int tab;                   // 1..4, or 0 for the number strips above the tabs (columns 1 and 41)
    int cut;                   // characters the cell receives: lists 1..3, dictionary boxes their
                               // width or kCutAtFirstBlank; 0 for text boxes (the whole text)
    int dictKind;              // dictionary boxes: 1..7 (mxDicts::DictKind); 0 otherwise
    dealcodes::CodeList list;  // lists: their code list; None otherwise
    bool multiLine;            // text boxes of several lines
    bool rightAligned;         // the amount boxes
};

// The 91 records in column order (element i is column i + 1).
const std::array<ColumnBinding, kBoundColumns>& Bindings();
// The record of column 1..91; nullptr for any other number.
const ColumnBinding* BindingOf(int aColumn);

// The tab (1..4) that shows the control of a column when the editor opens on it: 2 for 36-58, 3 for
// 59-66, 4 for 67-91, 1 for every other number (the deal's columns, the strips' 1 and 41, 0, 92..).
// Column 41 stands in a strip and keeps tab 1.
int TabOfColumn(int aColumn);

}  // namespace roweditor
