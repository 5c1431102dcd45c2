#include "shared/ui/combo_list.h"

#include <QComboBox>

// Adapts a QComboBox to the ComboList lookups.
int QComboBoxList::count() const { return m_box.count(); }
// QVariant::toInt gives 0 for a missing or non-numeric user datum.
int32_t QComboBoxList::itemData(int index) const { return int32_t(m_box.itemData(index).toInt()); }
int QComboBoxList::selectedIndex() const { return m_box.currentIndex(); }
void QComboBoxList::setSelectedIndex(int index) { m_box.setCurrentIndex(index); }
