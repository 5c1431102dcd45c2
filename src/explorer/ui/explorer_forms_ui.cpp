/*
 * Adapts ExplorerForm to the IViewForm interface and installs a factory for it in the form
 * registry, so each request for the view builds a new form whose parent is the window active at
 * that moment.
 */
#include "explorer/ui/explorer_forms_ui.h"

#include "explorer/ui/explorer_form.h"
#include "shared/forms/form_registry.h"

#include <QApplication>

namespace {

// ExplorerForm as the main window's hand-off drives it.
class ExplorerViewForm : public IViewForm {
public:
    ExplorerViewForm() : m_form(QApplication::activeWindow()) {}
    void Initialize(RawTable& aTable) override { m_form.Initialize(&aTable); }
    void ShowModal() override { m_form.ShowModal(); }
    std::optional<int> Result() const override {
        const std::optional<int32_t> row = m_form.Result();
        // The int32_t row is passed on as an int, and no row stays no row.
        return row ? std::optional<int>(*row) : std::nullopt;
    }

private:
    ExplorerForm m_form;
};

}  // namespace

void RegisterExplorerForms() {
    FormRegistry::Instance().view = [] { return std::make_unique<ExplorerViewForm>(); };
}
