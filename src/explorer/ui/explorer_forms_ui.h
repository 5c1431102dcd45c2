#pragma once
// Puts the view by sections into the form registry (shared/forms/form_registry.h), so the main window's
// "view_explorer" (F11) opens it. The program calls it once at start-up; test and bench programs that
// open the view from the main window call it too.
void RegisterExplorerForms();
