#pragma once
// Where Tab takes the keys in a window, from the widget that has them: each stop in turn, as many as
// aCount presses reach.
#include <QApplication>
#include <QList>
#include <QTest>
#include <QWidget>

namespace testsupport {

inline QList<QWidget*> TabStops(int aCount) {
    QList<QWidget*> stops;
    for (int i = 0; i < aCount && QApplication::focusWidget(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        stops << QApplication::focusWidget();
    }
    return stops;
}

}  // namespace testsupport
