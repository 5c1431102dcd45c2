#pragma once
// The font program a PDF file embeds for a TrueType font: a TrueType file assembled from the font's
// tables that keeps only the outlines of the glyphs used (and of the glyphs these are composed of).
// Glyph numbers stay those of the font, so a PDF font can map its codes to glyphs one to one.
#include <QByteArray>

#include <functional>
#include <vector>

namespace pdffontfile {

// aTable gives the font's table by its four-letter tag (empty when the font has none); aUsed marks
// the glyphs used by number (glyph 0, the missing glyph, is always kept). Empty when the tables do
// not make a TrueType font with outlines this can read.
QByteArray Subset(const std::function<QByteArray(const char* aTag)>& aTable, std::vector<bool> aUsed);

}  // namespace pdffontfile
