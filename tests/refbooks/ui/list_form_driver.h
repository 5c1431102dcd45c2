#pragma once
// Driving a reference-book list in the tests: its table filled and read back through a recordset,
// the list shown (not modally) and active for keys, its rows, buttons and filter box, and the
// messages it showed.
#include "../heap_test_support.h"

#include "refbooks/heap_recordset.h"
#include "refbooks/ui/refbook_forms_ui.h"
#include "refbooks/ui/refbook_list_form.h"
#include "test_sandbox.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace listdriver {

// A new reference-book database in aFolder, the forms registered, no placement stored under aKey,
// no message shown yet.
inline bool StartAfresh(const QString& aFolder, const QString& aKey) {
    if (!heaptest::OpenIn(aFolder)) return false;
    RegisterRefBookForms();
    for (const char* name : {"Left", "Top", "Width", "Height", "WindowState"})
        mRegistryTools::DeleteRegistryValue(HKEY_CURRENT_USER, aKey, QString::fromLatin1(name));
    testsupport::Ui().shown.clear();
    return true;
}

inline void Store(HeapRecordset& rs, const QStringList& values) {
    rs.AddNew();
    for (int i = 0; i < values.size(); ++i) rs.SetValue(i, values[i]);
    rs.Update();
}

inline QList<QStringList> Table(HeapRecordset& rs) {
    QList<QStringList> records;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) records << rs.GetRecord();
    return records;
}

// The first column of every shown row.
inline QStringList Rows(const RefBookListForm& form) {
    QStringList l;
    QAbstractItemModel* m = form.Grid()->model();
    for (int r = 0; r < m->rowCount(); ++r) l << m->index(r, 0).data().toString();
    return l;
}

inline QPushButton* Button(const QWidget& form, const char* name) {
    return form.findChild<QPushButton*>(QString::fromLatin1(name));
}

inline QLineEdit* FilterBox(const QWidget& form) { return form.findChild<QLineEdit*>(QStringLiteral("theFilter")); }

inline void SelectRow(RefBookListForm& form, int row) {
    form.Grid()->setCurrentIndex(form.Grid()->model()->index(row, 0));
}

// "title: text" of every message shown since the last call.
inline QStringList Shown() {
    QStringList l;
    for (const auto& s : testsupport::Ui().shown) l << s.title + ": " + s.text;
    testsupport::Ui().shown.clear();
    return l;
}

// A list shown (not modally) for the test to type into.
template <class Form>
struct ListOnScreen {
    Form form;
    explicit ListOnScreen(bool pick = true) {
        form.SetPick(pick);
        form.Form_Load();
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }
};

}  // namespace listdriver
