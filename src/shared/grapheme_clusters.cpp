/*
 * Lists the grapheme-cluster boundaries of UTF-16 text as code-unit offsets with ICU's character
 * break iterator. When the iterator cannot be opened, it falls back to code-point boundaries.
 */
#include "shared/grapheme_clusters.h"

#include <unicode/ubrk.h>

#include <memory>

std::vector<qsizetype> GraphemeBoundaries(QStringView aText) {
    std::vector<qsizetype> boundaries{0};
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> clusters(
        ubrk_open(UBRK_CHARACTER, "", aText.utf16(), int32_t(aText.size()), &status), &ubrk_close);
    if (U_SUCCESS(status))
        for (int32_t at = ubrk_next(clusters.get()); at != UBRK_DONE; at = ubrk_next(clusters.get()))
            boundaries.push_back(at);
    // Without an iterator (no memory for one) every code point stands alone, a pair of surrogates whole.
    else
        for (qsizetype at = 1; at <= aText.size(); ++at)
            if (at == aText.size() || !(aText[at - 1].isHighSurrogate() && aText[at].isLowSurrogate()))
                boundaries.push_back(at);
    // This ensures the text's size ends the list; an empty text gives just {0}.
    if (boundaries.back() != aText.size()) boundaries.push_back(aText.size());
    return boundaries;
}
