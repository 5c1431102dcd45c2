#include "entry/row_editor_org_layout.h"

#include <algorithm>

namespace roweditor {

QHash<QString, QRect> ArrangeOrganisationPage(const QHash<QString, QSize>& aSizes) {
    using C = OrgLayoutConstants;
    QHash<QString, QRect> places;
    // A name missing from aSizes yields a default-constructed QSize, and the item is still placed
    // with that size.
    auto size = [&](const QString& aName) { return aSizes.value(aName); };
    auto put = [&](const QString& aName, int aLeft, int aTop, int aWidth = -1) {
        const QSize s = size(aName);
        places.insert(aName, QRect(aLeft, aTop, aWidth < 0 ? s.width() : aWidth, s.height()));
        return places.value(aName);
    };
    // Left of the next item in a row: aGap beyond the right edge of the item just placed.
    auto after = [&](const QString& aName, int aGap) {
        const QRect r = places.value(aName);
        return r.x() + r.width() + aGap;
    };

    const QRect heading = put(QStringLiteral("ltheLabe2_I"), C::kItemGap, C::kHeadingTop);
    // The rows' left edge is indented one kItemGap beyond the heading: 195 + 195 = 390.
    const int x = heading.x() + C::kItemGap;
    int y = heading.y() + heading.height() + C::kLineGap;

    // Lines 020 and 030.
    put(QStringLiteral("theLabel2_I_1"), x, y);
    put(QStringLiteral("ltheLabe2_020"), after(QStringLiteral("theLabel2_I_1"), C::kItemGap), y);
    put(QStringLiteral("theComboBox2_020"), after(QStringLiteral("ltheLabe2_020"), C::kItemGap), y - C::kBoxRaise);
    put(QStringLiteral("theLabel2_I_2"), after(QStringLiteral("theComboBox2_020"), 2 * C::kItemGap), y);
    const QRect code030 = put(QStringLiteral("ltheLabe2_030"), after(QStringLiteral("theLabel2_I_2"), C::kItemGap), y);
    const QRect country = put(QStringLiteral("theQxLabelBoxAndButton2_030"), after(QStringLiteral("ltheLabe2_030"), C::kItemGap),
                              y - C::kBoxRaise);
    const int labelsHeight = std::max({size(QStringLiteral("theLabel2_I_1")).height(),
                                       size(QStringLiteral("ltheLabe2_020")).height(),
                                       size(QStringLiteral("theLabel2_I_2")).height(), code030.height()});
    y += std::max(size(QStringLiteral("theComboBox2_020")).height(), labelsHeight) + C::kLineGap;

    // Lines 040 to 090 in the order of their items.
    const int boxLeft = x + C::kBoxIndent;
    // Example: with the country field at x 7000 and 3000 wide, the boxes start at 390 + 195 = 585
    // and are 10000 - 585 = 9415 wide.
    const int boxWidth = country.x() + country.width() - boxLeft;
    struct Item {
        const char* item;
        const char* line;
        bool multiLine;
    };
    const Item items[] = {{"3", "040", true}, {"4", "050", false}, {"5", "060", false},
                          {"6", "070", true}, {"7", "080", true},  {"8", "090", true}};
    for (size_t i = 0; i < std::size(items); ++i) {
        const QString label = QStringLiteral("theLabel2_I_") + QLatin1String(items[i].item);
        const QString code = QStringLiteral("ltheLabe2_") + QLatin1String(items[i].line);
        const QString box = QStringLiteral("theText2_") + QLatin1String(items[i].line);
        put(label, x, y);
        // Every line code takes the x of code 030, forming one column under it.
        put(code, code030.x(), y);
        const int captionHeight = std::max(size(label).height(), size(code).height());
        if (items[i].multiLine) {
            y += captionHeight + C::kLabelToBox;
            put(box, boxLeft, y, boxWidth);
            // y is not advanced past the last box, since nothing is placed below it.
            if (i + 1 < std::size(items)) y += size(box).height() + C::kLineGap;
        } else {
            put(box, after(code, C::kItemGap), y - C::kBoxRaise);
            y += std::max(size(box).height(), captionHeight) + C::kLineGap;
        }
    }
    return places;
}

}  // namespace roweditor
