#pragma once
// What the tests of the reference-book lists share: a fresh database per test, storing and reading
// a table through its recordset, showing a list, the texts of a grid's column, the form's buttons
// and filter box, and the messages shown.
#include "../heap_test_support.h"

#include "data/dicts/dicts.h"
#include "refbooks/heap_recordset.h"
#include "refbooks/ui/refbook_forms_ui.h"
#include "test_sandbox.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

namespace listtest {

// Once per test program: the classifiers and the forms; at its end, both databases closed.
inline void StartCase() {
    mxDicts::ConnectToDictsDataBase();
    RegisterRefBookForms();
}
inline void EndCase() {
    mxDictsHeap::Release();
    mxDicts::CloseDictsDataBase();
}

// Before every test: a new reference-book database in aDir, the forms registered again, the list's
// stored values aNames under aKey forgotten, nothing shown.
inline bool FreshList(const QTemporaryDir& aDir, const QString& aKey, const QStringList& aNames) {
    static int n = 0;
    if (!heaptest::OpenIn(aDir.filePath(QStringLiteral("db%1").arg(++n)))) return false;
    RegisterRefBookForms();
    for (const QString& name : aNames) mRegistryTools::DeleteRegistryValue(HKEY_CURRENT_USER, aKey, name);
    testsupport::Ui().shown.clear();
    return true;
}

// A list shown (not modally) and active, for the test to type into.
inline bool ShowActive(QWidget& aForm) {
    aForm.show();
    QApplication::setActiveWindow(&aForm);
    return QTest::qWaitForWindowActive(&aForm);
}

// A list loaded in pick or browse mode and shown (not modally) for the test to type into.
template <class Form>
struct OpenList {
    Form form;
    explicit OpenList(bool pick = true) {
        form.SetPick(pick);
        form.Form_Load();
        QVERIFY(ShowActive(form));
    }
};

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

// Column aCol of every shown row of a grid.
inline QStringList Rows(const QAbstractItemView* grid, int aCol) {
    QStringList l;
    const QAbstractItemModel* m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r) l << m->index(r, aCol).data().toString();
    return l;
}

inline void SelectRow(QAbstractItemView* grid, int row) { grid->setCurrentIndex(grid->model()->index(row, 0)); }

inline QPushButton* Button(const QWidget& form, const char* name) {
    return form.findChild<QPushButton*>(QString::fromLatin1(name));
}

inline QLineEdit* FilterBox(const QWidget& form) { return form.findChild<QLineEdit*>(QStringLiteral("theFilter")); }

// The messages shown since the last call, as "title: text".
inline QStringList Shown() {
    QStringList l;
    for (const auto& s : testsupport::Ui().shown) l << s.title + ": " + s.text;
    testsupport::Ui().shown.clear();
    return l;
}

}  // namespace listtest
