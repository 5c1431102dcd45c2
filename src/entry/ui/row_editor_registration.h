#pragma once
// Puts the row editor RowEditorFrm into the form registry (shared/forms/form_registry.h), so the main
// window's "edit_line" opens it. The program calls it once at start-up; test and bench programs that
// show the editor call it too.
void RegisterRowEditorForm();
