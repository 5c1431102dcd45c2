#pragma once
// The column catalog of the deals table: 96 columns, numbered 1 to 96 everywhere in the program.
// Columns 1-35 hold the deal, 36-58 its subject, 59-66 an organisation taking part, 67-91 a
// natural person taking part; 92-96 are the user's own columns and carry no field of the form.
#include <QString>

#include <cstdint>

// One column's fixed properties. The catalog owns the records; callers only read them.
struct ColumnProps {
    int32_t Index = 0;  // column number - 1
    QString ShortName;  // grid header; the full name where no short one is given
    QString FullName;
    int32_t Width = 0;  // twips
    int32_t Format = 1;
    QString ColCode;       // the form's line code ("010", "220.1"); empty for some columns; not unique
    int32_t DictType = 0;  // classifier kind 1..7, 0 for none
    int32_t DataWidth = 0;  // maximum length of the value, in characters
};

namespace mxBigData {

inline constexpr int32_t kColumnsCount = 96;

// The column's record for 1..96, the same one on every call; nullptr for 97..101 (the catalog's
// spare slots); any other number raises error 9.
const ColumnProps* GetColumnProps(int32_t colNum);
// How checks, error lists and reports name the column; "[Колонка n]" for a column without a name.
QString GetInputColumnName(int32_t colNum);
int32_t GetColumnsCount();

}  // namespace mxBigData
