#include "data/document/raw_table_find_matcher.h"

#include "shared/utf8_text.h"

#include <cstring>

namespace {

// Folds UTF-8 into rOut as QChar::toCaseFolded folds each character: ASCII A..Z, Cyrillic
// U+0400..U+042F to U+0430..U+045F. False, with rOut unfinished, at a byte sequence of anything else.
// The fold keeps every byte count, so matches have the same length folded and not.
bool FoldBasic(std::string_view aUtf8, std::string& rOut) {
    rOut.resize(aUtf8.size());
    char* out = rOut.data();
    const auto* p = reinterpret_cast<const unsigned char*>(aUtf8.data());
    const size_t n = aUtf8.size();
    for (size_t i = 0; i < n; ++i) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            out[i] = char(b >= 'A' && b <= 'Z' ? b + 32 : b);
            continue;
        }
        if (i + 1 >= n) return false;
        const unsigned char c = p[i + 1];
        if (c < 0x80 || c > 0xBF) return false;
        if (b == 0xD0) {
            if (c < 0x90) {  // Ѐ..Џ -> ѐ..џ (U+0450..U+045F)
                out[i] = char(0xD1);
                out[i + 1] = char(c + 0x10);
            } else if (c < 0xA0) {  // А..П -> а..п
                out[i] = char(0xD0);
                out[i + 1] = char(c + 0x20);
            } else if (c < 0xB0) {  // Р..Я -> р..я (U+0440..U+044F)
                out[i] = char(0xD1);
                out[i + 1] = char(c - 0x20);
            } else {
                out[i] = char(b);
                out[i + 1] = char(c);
            }
        } else if (b == 0xD1 && c < 0xA0) {  // р..џ stay
            out[i] = char(b);
            out[i + 1] = char(c);
        } else {
            return false;
        }
        ++i;
    }
    return true;
}

}  // namespace

FindMatcher::FindMatcher(const QString& aText) : m_text(aText) {
    const QByteArray utf8 = aText.toUtf8();
    // A text UTF-8 cannot hold (half a surrogate pair) is left to QString.
    m_fast = FoldBasic(std::string_view(utf8.constData(), size_t(utf8.size())), m_folded) &&
             utf8::ToQString(utf8.constData(), utf8.size()) == aText;
}

bool FindMatcher::Matches(std::string_view aUtf8) {
    if (m_text.isEmpty()) return true;
    if (m_fast) {
        // Whatever folds to the text's letters takes at least as many bytes as they do.
        if (aUtf8.size() < m_folded.size()) return false;
        if (FoldBasic(aUtf8, m_cell))
            return std::string_view(m_cell).find(m_folded) != std::string_view::npos;
    }
    return utf8::ToQString(aUtf8).contains(m_text, Qt::CaseInsensitive);
}
