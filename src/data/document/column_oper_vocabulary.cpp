/*
 * Builds, on first use, one table that gives each deal column its title and value kind for the
 * column-fill rules dialogs, and answers lookups from it. A title is the catalog's "line code -
 * full name", or the full name alone when the column has no line code, unless kTitleExceptions
 * gives the column a fixed title. Every column holds text except those listed in kNumberColumns or
 * kDateColumns. Numbers outside 1..96 get the empty title and the text kind without reading the
 * table.
 */
#include "data/document/column_oper_vocabulary.h"

#include "data/document/column_catalog.h"

#include <array>

namespace mxBigData {

namespace {

// A fixed title for one column, keyed by its number 1..96, that replaces the built one.
struct TitleRow {
    int32_t colNum;
    const char* title;
};
// Titles that do not follow the rule "line code - full name".
const TitleRow kTitleExceptions[] = {
    {3, "121 - Основания отнесения сделки к контролируемой"},
    {4, "122 - Основания отнесения сделки к контролируемой"},
    {5, "123 - Основания отнесения сделки к контролируемой"},
    {6, "124 - Основания отнесения сделки к контролируемой"},
    {7, "131 - Особенности отнесения сделки к контролируемой"},
    {8, "132 - Особенности отнесения сделки к контролируемой"},
    {9, "133 - Особенности отнесения сделки к контролируемой"},
    {10, "134 - Особенности отнесения сделки к контролируемой"},
    {11, "135 - Особенности отнесения сделки к контролируемой"},
    {33, "301 - Сумма доходов по контролируемым сделкам, цены которых подлежат регулированию"},
    {35, "311 - Сумма расходов (убытков) по контролируемым сделкам, цены которых подлежат регулированию"},
    {47, "Место отправки (погрузки) товара, город"},
    {48, "Место отправки (погрузки) товара, населенный пункт"},
    {51, "Место совершения сделки, город"},
    {52, "Место совершения сделки, населенный пункт"},
    {76, "Паспорт, код вида документа"},
    {77, "Паспорт, серия и номер"},
    {78, "Паспорт, наименование органа, выдавшего документ"},
    {79, "Паспорт, дата выдачи"},
    {81, "Место жительства, почтовый индекс"},
    {82, "Место жительства, код региона"},
    {83, "Место жительства, район"},
    {84, "Место жительства, город"},
    {85, "Место жительства, населенный пункт"},
    {86, "Место жительства, улица"},
    {87, "Место жительства, номер дома"},
    {88, "Место жительства, номер корпуса"},
    {89, "Место жительства, квартира"},
    {90, "Место жительства за пределами РФ, код ОКСМ"},
    {91, "Адрес места жительства за пределами РФ"},
    {92, "Пользовательские данные - 1"},
    {93, "Пользовательские данные - 2"},
    {94, "Пользовательские данные - 3"},
    {95, "Пользовательские данные - 4"},
    {96, "Пользовательские данные - 5"},
};

// Columns whose values are numbers, and below those whose values are dates. The two lists share no
// column; if one were in both, the date kind would win because dates are applied last.
const int32_t kNumberColumns[] = {30, 32, 33, 34, 35, 55, 56, 57};
const int32_t kDateColumns[] = {43, 58, 72, 79};

// One column's entry; a default-built entry has the empty title and the text kind, which is what
// slot 0 keeps.
struct ColOperItem {
    QString title;
    int32_t kind = kColOperText;
};

// The table is a function-local static, so it is built once, on the first call, and reused. It has
// kColumnsCount + 1 slots so that a column number indexes it directly; slot 0 is never filled.
const std::array<ColOperItem, kColumnsCount + 1>& Items() {
    static const std::array<ColOperItem, kColumnsCount + 1> items = [] {
        std::array<ColOperItem, kColumnsCount + 1> a;
        for (int32_t col = 1; col <= kColumnsCount; ++col) {
            // The catalog returns a record for every number in 1..96, so p is dereferenced without
            // a null check.
            const ColumnProps* p = GetColumnProps(col);
            // For example, ColCode "010" with full name "X" gives "010 - X"; an empty ColCode
            // gives "X".
            a[size_t(col)].title = p->ColCode.isEmpty() ? p->FullName : p->ColCode + QStringLiteral(" - ") + p->FullName;
        }
        // The exceptions are applied after the built titles so that they overwrite them.
        for (const TitleRow& r : kTitleExceptions) a[size_t(r.colNum)].title = QString::fromUtf8(r.title);
        for (int32_t col : kNumberColumns) a[size_t(col)].kind = kColOperNumber;
        for (int32_t col : kDateColumns) a[size_t(col)].kind = kColOperDate;
        return a;
    }();
    return items;
}

}  // namespace

QString GetColOperItemDescr(int32_t colNum) {
    // The range check keeps 0 and 97 and above away from the array; those numbers get the empty
    // text.
    return colNum >= 1 && colNum <= kColumnsCount ? Items()[size_t(colNum)].title : QString();
}

int32_t GetColOperItemType(int32_t colNum) {
    return colNum >= 1 && colNum <= kColumnsCount ? Items()[size_t(colNum)].kind : kColOperText;
}

}  // namespace mxBigData
