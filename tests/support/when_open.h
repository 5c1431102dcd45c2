#pragma once
// Driving a modal dialog from inside its loop: `drive` runs on the dialog once it is the active
// modal window; a dialog still open afterwards is cancelled. For dialog tests (widgets).
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QTest>

#include <functional>

namespace testsupport {

template <class Form>
void WhenOpen(const std::function<void(Form*)>& drive) {
    QTimer::singleShot(0, [drive] {
        auto* form = qobject_cast<Form*>(QApplication::activeModalWidget());
        QVERIFY(form);
        drive(form);
        if (form->isVisible()) QTimer::singleShot(0, form, &QDialog::reject);
    });
}

}  // namespace testsupport
