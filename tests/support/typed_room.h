#pragma once
// How many characters a one-line box takes from the user: what stays of a long paste into it
// emptied. The box's own maximum length says nothing of it: its limit holds behind the box's cut.
#include <QLineEdit>

namespace testsupport {

inline int TypedRoom(QLineEdit* aBox) {
    const QString kept = aBox->text();
    aBox->clear();
    aBox->insert(QString(1000, QLatin1Char('7')));
    const int room = int(aBox->text().size());
    aBox->setText(kept);
    return room;
}

}  // namespace testsupport
