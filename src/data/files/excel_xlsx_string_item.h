#pragma once
// Where the SAX pass stands inside a string item (<si> of the shared strings, <is> of a cell): its
// text is that of its <t> elements, directly or in runs, without phonetic runs (<rPh>).
#include <cstring>

namespace excel {

struct XlsxStringItem {
    int itemDepth = 0;     // the <si>/<is> element, 0 outside one
    int collectDepth = 0;  // a <t> whose whole text is taken
    int skipDepth = 0;     // an <rPh> whose text is not

    bool Active() const { return itemDepth != 0; }
    bool Collecting() const { return collectDepth != 0; }
    void Begin(int depth) { itemDepth = depth; }
    // An element starting at depth inside the item.
    void Start(const char* local, int depth) {
        if (collectDepth || skipDepth) return;
        if (std::strcmp(local, "rPh") == 0) skipDepth = depth;
        else if (std::strcmp(local, "t") == 0) collectDepth = depth;
    }
    // An element ending at depth inside the item; true when it is the item itself.
    bool End(int depth) {
        if (depth == skipDepth) skipDepth = 0;
        else if (depth == collectDepth) collectDepth = 0;
        else if (depth == itemDepth && !skipDepth && !collectDepth) {
            itemDepth = 0;
            return true;
        }
        return false;
    }
};

}  // namespace excel
