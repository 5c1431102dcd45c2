#pragma once
// Finding a text in cells given as UTF-8: the answer QString::contains(text, Qt::CaseInsensitive)
// gives of the cell's text (utf8::ToQString), mostly without making the QString. Texts of ASCII
// and basic Cyrillic letters (U+0400 .. U+045F, which is nearly every cell of the document) are
// folded byte by byte, as Qt folds those characters; a cell or a text with anything else is asked
// of QString.
#include <QString>

#include <string>
#include <string_view>

class FindMatcher {
public:
    explicit FindMatcher(const QString& aText);
    // Whether aUtf8 contains the text, letter case ignored (an empty text is in every cell).
    bool Matches(std::string_view aUtf8);

private:
    QString m_text;
    std::string m_folded;  // the text folded, when it has only letters the byte fold knows
    bool m_fast = false;
    std::string m_cell;  // the folded cell
};
