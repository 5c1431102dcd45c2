#pragma once
// Screen units and system colours. Sizes in the program's layouts are twips: 1440 to the
// inch, so 15 twips make a pixel at 96 dpi; the screen's logical dpi decides.
#include <QColor>
#include <QRect>
#include <QSize>
#include <cstdint>

namespace mZvCommonCalc {

// Twips per pixel rounded to a whole number, read from the screen once.
int32_t GetTwipsPerPixelX();
int32_t GetTwipsPerPixelY();
// A colour 0x80nnnnnn (system colour nnnnnn) as its current value 0x00BBGGRR; other colours unchanged.
uint32_t ResolveSystemColor(uint32_t colour);

}  // namespace mZvCommonCalc

namespace screenunits {

// Twips to pixels and back at the screen's logical dpi.
int TwipsToPixelsX(int twips);
int TwipsToPixelsY(int twips);
int PixelsToTwipsX(int pixels);
int PixelsToTwipsY(int pixels);
QRect PixelsToTwips(const QRect& pixels);
QSize PixelsToTwips(const QSize& pixels);
QRect TwipsToPixels(const QRect& twips);
// The same for layouts written in twips, under the short names they use.
inline int Px(int twips) { return TwipsToPixelsX(twips); }
inline int Py(int twips) { return TwipsToPixelsY(twips); }

// 0x00BBGGRR (system colours resolved) to a Qt colour and back.
QColor ToQColor(uint32_t colour);
uint32_t FromQColor(const QColor& colour);

}  // namespace screenunits
