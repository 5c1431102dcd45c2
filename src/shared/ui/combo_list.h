#pragma once
#include "shared/common_calc.h"

class QComboBox;

// A combo box as the list lookups see it; the item datum is the item's user data as a number.
class QComboBoxList : public mZvCommonCalc::ComboList {
public:
    explicit QComboBoxList(QComboBox& box) : m_box(box) {}
    int count() const override;
    int32_t itemData(int index) const override;
    int selectedIndex() const override;
    void setSelectedIndex(int index) override;

private:
    QComboBox& m_box;
};
