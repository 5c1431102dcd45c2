#pragma once
// What a drop-down list shows of its entries, as its style paints them: the room its current entry's
// text gets beside the arrow, and the width of its widest entry in its font.
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolTip>

namespace testsupport {

namespace detail {
// The style's picture of a list, through its own initStyleOption (protected in Qt 6.4).
struct ListOption : QComboBox {
    static QStyleOptionComboBox Of(const QComboBox& aList) {
        QStyleOptionComboBox option;
        (aList.*(&ListOption::initStyleOption))(&option);
        return option;
    }
};
}  // namespace detail

// The edit field the style gives the current entry, less the pixel its label keeps on either side.
inline int ListTextRoom(const QComboBox& aList) {
    const QStyleOptionComboBox option = detail::ListOption::Of(aList);
    return aList.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &aList).width() - 2;
}

inline int WidestEntryIndex(const QComboBox& aList) {
    const QFontMetrics fm(aList.font());
    int widest = 0;
    for (int i = 1; i < aList.count(); ++i)
        if (fm.horizontalAdvance(aList.itemText(i)) > fm.horizontalAdvance(aList.itemText(widest))) widest = i;
    return widest;
}

inline int WidestEntry(const QComboBox& aList) {
    return aList.count() > 0 ? QFontMetrics(aList.font()).horizontalAdvance(aList.itemText(WidestEntryIndex(aList))) : 0;
}

// What a user misses of a list's entries as it is laid out: nothing ("") when its longest entry shows
// whole beside the arrow, or, for a list of whole sentences (aSentences) that its form has no room for,
// when that entry, chosen, shows whole in the list's tooltip; else the list's name and its shortfall.
inline QString EntriesMissed(QComboBox& aList, bool aSentences) {
    const int room = ListTextRoom(aList);
    const int widest = WidestEntry(aList);
    if (room >= widest) return QString();
    if (aSentences) {
        aList.setCurrentIndex(WidestEntryIndex(aList));
        const QPoint inside = aList.rect().center();
        QHelpEvent help(QEvent::ToolTip, inside, aList.mapToGlobal(inside));
        QApplication::sendEvent(&aList, &help);
        if (QToolTip::text() == aList.currentText()) return QString();
    }
    return QStringLiteral("%1 (%2 of %3)").arg(aList.objectName()).arg(room).arg(widest);
}

}  // namespace testsupport
