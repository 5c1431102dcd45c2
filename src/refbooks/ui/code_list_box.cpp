#include "refbooks/ui/code_list_box.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

CodeListBox::CodeListBox(dealcodes::CodeList aList, QWidget* parent) : QComboBox(parent), m_list(aList) {
    setEditable(false);
    addItems(dealcodes::Entries(aList));
    // The wheel that scrolls a page gives no list the focus on its way.
    setFocusPolicy(Qt::StrongFocus);
    const auto remeasure = [this] { m_widestEntry = -1; };
    connect(model(), &QAbstractItemModel::rowsInserted, this, remeasure);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, remeasure);
    connect(model(), &QAbstractItemModel::dataChanged, this, remeasure);
    connect(model(), &QAbstractItemModel::modelReset, this, remeasure);
}

void CodeListBox::SelectValue(const QString& aValue) {
    if (count() > 0) setCurrentIndex(dealcodes::EntryIndexOfValue(m_list, aValue));
}

QString CodeListBox::Code() const { return dealcodes::CodeOfEntry(m_list, currentIndex()); }

namespace {

int WidestEntry(const QComboBox& aList, const QFontMetrics& aMetrics) {
    int widest = 0;
    for (int i = 0; i < aList.count(); ++i) widest = std::max(widest, aMetrics.horizontalAdvance(aList.itemText(i)));
    return widest;
}

}  // namespace

// The style's frame and arrow around the widest entry in the list's own font.
int CodeListBox::EntriesWidth() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    if (m_widestEntry < 0) m_widestEntry = WidestEntry(*this, fontMetrics());
    const QSize text(m_widestEntry, fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this).width();
}

// The style's edit field less the pixel the label keeps on either side.
int CodeListBox::TextRoom() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width() - 2;
}

// The list's width is measured when it first opens: building the popup of every box up front
// would slow the opening of a form with thirty of them.
void CodeListBox::showPopup() {
    view()->setMinimumWidth(WidestEntry(*this, QFontMetrics(view()->font())) + 40);
    QComboBox::showPopup();
}

void CodeListBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) m_widestEntry = -1;
    QComboBox::changeEvent(event);
}

// An entry the box cannot show whole shows whole in the tooltip.
bool CodeListBox::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const QString text = currentText();
        if (fontMetrics().horizontalAdvance(text) > TextRoom())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, this);
        else
            QToolTip::hideText();
        return true;
    }
    return QComboBox::event(event);
}

// A wheel turned over a list the user has not chosen to work in scrolls what holds it, and never
// changes a value unseen.
void CodeListBox::wheelEvent(QWheelEvent* event) {
    if (hasFocus()) QComboBox::wheelEvent(event);
    else event->ignore();
}

// As QComboBox paints itself, the entry ended in "…" where it is cut.
void CodeListBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, TextRoom());
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
