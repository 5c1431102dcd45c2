#include "entry/ui/code_list_box.h"

#include <QAbstractItemView>
#include <QFontMetrics>

CodeListBox::CodeListBox(dealcodes::CodeList aList, QWidget* parent) : QComboBox(parent), m_list(aList) {
    setEditable(false);
    addItems(dealcodes::Entries(aList));
}

void CodeListBox::SelectValue(const QString& aValue) {
    if (count() > 0) setCurrentIndex(dealcodes::EntryIndexOfValue(m_list, aValue));
}

QString CodeListBox::Code() const { return dealcodes::CodeOfEntry(m_list, currentIndex()); }

// The list's width is measured when it first opens: building the popup of every box up front
// would slow the opening of a form with thirty of them.
void CodeListBox::showPopup() {
    int widest = 0;
    const QFontMetrics fm(view()->font());
    for (int i = 0; i < count(); ++i) widest = std::max(widest, fm.horizontalAdvance(itemText(i)));
    view()->setMinimumWidth(widest + 40);
    QComboBox::showPopup();
}
