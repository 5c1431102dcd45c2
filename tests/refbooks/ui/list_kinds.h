#pragma once
// The reference-book lists as a table of cases: how a kind's records look, where they are stored, how
// its list opens (browse mode, loaded, not shown), and the card's text box that a test types into.
#include "refbooks/dicts_heap.h"
#include "refbooks/ui/dh070100_list_form.h"
#include "refbooks/ui/dh_objs_list_form.h"
#include "refbooks/ui/dhparts_list_form.h"
#include "refbooks/ui/qx_label_box.h"
#include "refbooks/ui/refbook_card.h"

#include <QLineEdit>
#include <QStringList>

#include <functional>
#include <memory>

namespace listkinds {

struct ListKind {
    std::function<HeapRecordset*()> recordset;
    std::function<QStringList(int)> record;
    std::function<std::unique_ptr<RefBookListForm>()> make;
    int editedElement;  // a text box of the card
};

inline const char* const kNames[] = {"territorial parameters", "subjects", "organisations", "persons"};

inline QStringList Territory(int n) {
    const QString t = QStringLiteral("r%1").arg(n);
    return {t, t, QString::number(n), t, t, t, QString::number(n), t, t, t};
}

inline QStringList Subject(int n) { return {QStringLiteral("s%1").arg(n), "1", "", "", "", "796"}; }

inline QStringList Organisation(int n) {
    return {"1", "643", QStringLiteral("ООО %1").arg(n), QStringLiteral("770000000%1").arg(n), "770101001", "", "", ""};
}

inline QStringList Person(int n) {
    QStringList p(25);
    p[1] = QStringLiteral("50000000000%1").arg(n);
    p[2] = QStringLiteral("Иванов%1").arg(n);
    p[3] = QStringLiteral("Иван");
    return p;
}

template <class Form>
std::function<std::unique_ptr<RefBookListForm>()> Maker(const QString& aPages = QString()) {
    return [aPages] {
        auto form = std::make_unique<Form>();
        form->SetMode(aPages);
        form->SetPick(false);
        form->Form_Load();
        return std::unique_ptr<RefBookListForm>(std::move(form));
    };
}

inline ListKind Kind(const QString& aName) {
    if (aName == QLatin1String("territorial parameters"))
        return {&mxDictsHeap::DH070100RS, Territory, Maker<DH070100ListForm>(), 3};
    if (aName == QLatin1String("subjects")) return {&mxDictsHeap::DHObjsRS, Subject, Maker<DHObjsListForm>(), 0};
    if (aName == QLatin1String("organisations"))
        return {&mxDictsHeap::DHPartsLpRS, Organisation, Maker<DHPartsListForm>(DHPartsListForm::kLp), 2};
    return {&mxDictsHeap::DHPartsNpRS, Person, Maker<DHPartsListForm>(DHPartsListForm::kNp), 2};
}

// The text of the card's box of element aIndex (a one-line or a multi-line text box).
inline QString BoxText(const RefBookCard& aCard, int aIndex) {
    QWidget* box = aCard.Control(aIndex);
    if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
    return qobject_cast<QxLabelBox*>(box)->Text();
}

inline void SetBoxText(RefBookCard& aCard, int aIndex, const QString& aText) {
    QWidget* box = aCard.Control(aIndex);
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->setText(aText);
    else qobject_cast<QxLabelBox*>(box)->SetText(aText);
}

}  // namespace listkinds
