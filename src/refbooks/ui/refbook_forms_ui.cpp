/*
 * Fills the form registry's four reference-book slots with factories. Each call of a slot makes a
 * new form, parented to whatever window is active at that moment rather than at registration.
 */
#include "refbooks/ui/refbook_forms_ui.h"

#include "refbooks/ui/dh070100_list_form.h"
#include "refbooks/ui/dh_objs_list_form.h"
#include "refbooks/ui/dhparts_list_form.h"
#include "refbooks/ui/start_db_form.h"
#include "shared/forms/form_registry.h"

#include <QApplication>

void RegisterRefBookForms() {
    FormRegistry& forms = FormRegistry::Instance();
    forms.databaseFolder = [] { return std::make_unique<StartDBForm>(QApplication::activeWindow()); };
    forms.territorialList = [] { return std::make_unique<DH070100ListForm>(QApplication::activeWindow()); };
    forms.subjectList = [] { return std::make_unique<DHObjsListForm>(QApplication::activeWindow()); };
    forms.participantsList = [] { return std::make_unique<DHPartsListForm>(QApplication::activeWindow()); };
}
