#pragma once
// Puts the reference books' widget forms into the form registry (shared/forms/form_registry.h). The
// program calls it once at start-up; test and bench programs that show these forms call it too.
void RegisterRefBookForms();
