#pragma once
// Puts the forms of row editing and deal entry into the form registry (shared/forms/form_registry.h):
// the row editor for "edit_line", the deal entry Master0Frm for "add_master0". The program calls it
// once at start-up; test and bench programs that show these forms call it too.
void RegisterEntryForms();
