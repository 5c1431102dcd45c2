/*
 * Converts layout sizes between twips and pixels at the primary screen's logical dpi, and colours
 * between 0x00BBGGRR values and Qt colours. The dpi falls back to 96 where there is no primary
 * screen or it reports no positive dpi. Twips-per-pixel values are worked out once and kept in
 * function statics, while the pixel conversions read the dpi again on every call. A colour whose
 * high byte is 0x80 names a system colour, looked up in the application palette through a fixed
 * table and handed back through FromQColor.
 */
#include "shared/ui/screen_units.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include <cmath>

namespace {

constexpr double kTwipsPerInch = 1440.0;

double DpiX() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s && s->logicalDotsPerInchX() > 0 ? s->logicalDotsPerInchX() : 96.0;
}
double DpiY() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s && s->logicalDotsPerInchY() > 0 ? s->logicalDotsPerInchY() : 96.0;
}

// Filled only while the cache is zero or less, so a later dpi change is not seen. For example,
// 1440 / 96 gives 15, 1440 / 120 gives 12, and 1440 / 110 (about 13.09) rounds to 13.
int32_t CachedTwipsPerPixel(int32_t& cache, double dpi) {
    if (cache <= 0) cache = int32_t(std::lround(kTwipsPerInch / dpi));
    return cache;
}

// The palette entry that plays the part of each system colour index.
struct SystemColour {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};
// The position in this array is the system colour index, so entries must keep their order. The
// array's length (31) bounds the indices that resolve.
constexpr SystemColour kSystemColours[] = {
    {QPalette::Active, QPalette::Button},             // 0 scroll bar
    {QPalette::Active, QPalette::Dark},               // 1 desktop
    {QPalette::Active, QPalette::Highlight},          // 2 active caption
    {QPalette::Inactive, QPalette::Highlight},        // 3 inactive caption
    {QPalette::Active, QPalette::Window},             // 4 menu
    {QPalette::Active, QPalette::Base},               // 5 window background
    {QPalette::Active, QPalette::Shadow},             // 6 window frame
    {QPalette::Active, QPalette::WindowText},         // 7 menu text
    {QPalette::Active, QPalette::Text},               // 8 window text
    {QPalette::Active, QPalette::HighlightedText},    // 9 caption text
    {QPalette::Active, QPalette::Window},             // 10 active border
    {QPalette::Inactive, QPalette::Window},           // 11 inactive border
    {QPalette::Active, QPalette::Dark},               // 12 application work space
    {QPalette::Active, QPalette::Highlight},          // 13 highlight
    {QPalette::Active, QPalette::HighlightedText},    // 14 highlighted text
    {QPalette::Active, QPalette::Button},             // 15 button face
    {QPalette::Active, QPalette::Dark},               // 16 button shadow
    {QPalette::Disabled, QPalette::Text},             // 17 grey text
    {QPalette::Active, QPalette::ButtonText},         // 18 button text
    {QPalette::Inactive, QPalette::HighlightedText},  // 19 inactive caption text
    {QPalette::Active, QPalette::Light},              // 20 button highlight
    {QPalette::Active, QPalette::Shadow},             // 21 3-D dark shadow
    {QPalette::Active, QPalette::Midlight},           // 22 3-D light
    {QPalette::Active, QPalette::ToolTipText},        // 23 tooltip text
    {QPalette::Active, QPalette::ToolTipBase},        // 24 tooltip background
    {QPalette::Active, QPalette::Window},             // 25 (unused)
    {QPalette::Active, QPalette::Link},               // 26 hot-tracked item
    {QPalette::Active, QPalette::Highlight},          // 27 active caption gradient
    {QPalette::Inactive, QPalette::Highlight},        // 28 inactive caption gradient
    {QPalette::Active, QPalette::Highlight},          // 29 highlighted menu item
    {QPalette::Active, QPalette::Window},             // 30 menu bar
};

}  // namespace

namespace mZvCommonCalc {

int32_t GetTwipsPerPixelX() {
    static int32_t cache = 0;
    return CachedTwipsPerPixel(cache, DpiX());
}

int32_t GetTwipsPerPixelY() {
    static int32_t cache = 0;
    return CachedTwipsPerPixel(cache, DpiY());
}

// For example, 0x80000008 has high byte 0x80 and index 8, so it becomes the active Text colour of
// the palette. 0x000000FF passes through unchanged, and 0x8000001F (index 31) gives 0.
uint32_t ResolveSystemColor(uint32_t colour) {
    if ((colour >> 24) != 0x80) return colour;
    const uint32_t index = colour & 0xFFFFFF;
    if (index >= std::size(kSystemColours)) return 0;  // an unknown index reads as black
    const SystemColour& sc = kSystemColours[index];
    return screenunits::FromQColor(QGuiApplication::palette().color(sc.group, sc.role));
}

}  // namespace mZvCommonCalc

namespace screenunits {

// For example, 1440 twips at 96 dpi give 96 pixels, and 15 twips give 1 pixel. Unlike
// GetTwipsPerPixelX, these read the dpi afresh on each call.
int TwipsToPixelsX(int twips) { return int(std::lround(twips * DpiX() / kTwipsPerInch)); }
int TwipsToPixelsY(int twips) { return int(std::lround(twips * DpiY() / kTwipsPerInch)); }
int PixelsToTwipsX(int pixels) { return int(std::lround(pixels * kTwipsPerInch / DpiX())); }
int PixelsToTwipsY(int pixels) { return int(std::lround(pixels * kTwipsPerInch / DpiY())); }

// Left, top, width and height are rounded one by one, so the converted right edge may differ by
// one from converting the right edge directly.
QRect PixelsToTwips(const QRect& r) {
    return {PixelsToTwipsX(r.left()), PixelsToTwipsY(r.top()), PixelsToTwipsX(r.width()), PixelsToTwipsY(r.height())};
}
QSize PixelsToTwips(const QSize& s) { return {PixelsToTwipsX(s.width()), PixelsToTwipsY(s.height())}; }
QRect TwipsToPixels(const QRect& r) {
    return {TwipsToPixelsX(r.left()), TwipsToPixelsY(r.top()), TwipsToPixelsX(r.width()), TwipsToPixelsY(r.height())};
}

// Red sits in the low byte. For example, 0x0000FF gives pure red, and 0x80000005 gives the current
// window background.
QColor ToQColor(uint32_t colour) {
    const uint32_t c = mZvCommonCalc::ResolveSystemColor(colour);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// toRgb first, so a colour held as HSV or CMYK still yields its RGB parts. The high byte of the
// result is always 0, so it never reads as a system colour.
uint32_t FromQColor(const QColor& colour) {
    const QColor c = colour.toRgb();
    return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}

}  // namespace screenunits
