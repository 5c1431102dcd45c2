/*
 * Registers the row editor, then a deal entry factory whose forms are parented to the active
 * window.
 */
#include "entry/ui/entry_forms_ui.h"

#include "entry/ui/master0_frm.h"
#include "entry/ui/row_editor_registration.h"
#include "shared/forms/form_registry.h"

#include <QApplication>

void RegisterEntryForms() {
    RegisterRowEditorForm();
    FormRegistry::Instance().dealEntry = [] { return std::make_unique<Master0Frm>(QApplication::activeWindow()); };
}
