#pragma once
// The places of the organisation page's items (the row editor's tab 3), computed from their sizes by
// a few spacing constants: the heading, then the row of lines 020 and 030, then lines 040 to 090,
// each multi-line box on its own line under its caption and as wide as to end under the right edge
// of the country field of line 030, the line codes in one column under "030". Widget-free: the form
// measures its items, asks for their places and moves them there. Twips throughout.
#include <QHash>
#include <QRect>
#include <QSize>
#include <QString>

namespace roweditor {

// The spacing constants of the page.
struct OrgLayoutConstants {
    static constexpr int kHeadingTop = 120;
    static constexpr int kLineGap = 120;     // below the heading and below every row of boxes
    static constexpr int kLabelToBox = 90;   // between a caption line and the multi-line box under it
    static constexpr int kItemGap = 195;     // heading margin, row indent, gap between items of a row
    static constexpr int kBoxIndent = 195;   // indent of the multi-line boxes from the rows' left edge
    static constexpr int kBoxRaise = 60;     // one-line boxes and lists stand this much above the labels
};

// The items by name ("ltheLabe2_I", "theLabel2_I_1", "ltheLabe2_020", "theComboBox2_020", ...,
// "theText2_090") with their sizes; the answer holds the place of each. Only the multi-line boxes
// change width; every other item keeps its size. A caption taller than its line code (one that had
// to wrap) pushes the row below down, so nothing overlaps; with one-line captions the places are
// those of the design.
QHash<QString, QRect> ArrangeOrganisationPage(const QHash<QString, QSize>& aSizes);

}  // namespace roweditor
