#pragma once
// The fixed code lists of the coded fields of the notification's sections, as the row editor and the
// deal entry offer them in their drop-down lists. Every list begins with an empty entry; every other
// entry is the code, " - " and the code's meaning. A field stores the code alone (its first 1, 2 or 3
// characters); the empty entry stores the empty text. Widget-free: a form fills its box from
// Entries() and selects with EntryIndexOfValue().
//
//   box->addItems(dealcodes::Entries(dealcodes::CodeList::Line240));
//   box->setCurrentIndex(dealcodes::EntryIndexOfValue(dealcodes::CodeList::Line240, cell));  // "01" -> 1
//   cell = dealcodes::CodeOfEntry(dealcodes::CodeList::Line240, box->currentIndex());        // "01"
#include <QString>
#include <QStringList>

namespace dealcodes {

enum class CodeList {
    None,              // no list (the control is no drop-down list)
    YesNo,             // section 1A lines 121-124, 131-135, 200, 220, 251-259
    Line100,           // section 1A line 100, interdependence
    Line210,           // section 1A line 210, the 32 deal-name codes
    Line211,           // section 1A line 211, the 52 codes of the taxpayer's side
    Line230,           // section 1A line 230, how the price was set
    Line240,           // section 1A line 240, pricing method ("01".."08")
    SubjectType,       // section 1Б line 020
    Organisation,      // section 2 line 020
    Activity,          // section 3 line 020
    Citizenship,       // section 3 line 090
    IdentityDocument,  // section 3 line 110, the 27 kinds of identity document ("21" first)
    Residence,         // section 3 line 150
};

// The list's entries, the empty first one included; the empty list for None.
const QStringList& Entries(CodeList aList);
// How many leading characters of an entry are its code: 3 for lines 210 and 211, 2 for line 240 and
// the identity documents, 1 for the others; 0 for None.
int CodeLength(CodeList aList);

// The entry a stored value selects: the first entry after the empty one whose text up to its first
// blank equals the value's text up to its first blank, compared exactly ("1" never selects "01",
// " 1" selects nothing); 0, the empty entry, when the value is empty or no entry matches.
int EntryIndexOfValue(const QStringList& aEntries, const QString& aValue);
int EntryIndexOfValue(CodeList aList, const QString& aValue);

// The code an entry stores: its first CodeLength characters; the empty text for the empty entry and
// for an index outside the list.
QString CodeOfEntry(CodeList aList, int aIndex);

}  // namespace dealcodes
