#include "refbooks/ui/refbook_forms_ui.h"

#include "refbooks/form_registry.h"
#include "refbooks/ui/start_db_form.h"

#include <QApplication>

void RegisterRefBookForms() {
    FormRegistry& forms = FormRegistry::Instance();
    forms.databaseFolder = [] { return std::make_unique<StartDBForm>(QApplication::activeWindow()); };
}
