#include "printing/print_module.h"

#include "shared/processes.h"

namespace mxPrintModule {

namespace {

Registration& Current() {
    static Registration registration;
    return registration;
}

QString& TemplatesFolderOverride() {
    static QString folder;
    return folder;
}

}  // namespace

Registration Register(Registration aRegistration) {
    std::swap(Current(), aRegistration);
    return aRegistration;
}

std::unique_ptr<IPrintModule> Create() {
    if (!Current().create) return nullptr;
    // A module that cannot start counts as not installed, like a component that cannot be created.
    try {
        return Current().create();
    } catch (...) {
        return nullptr;
    }
}

void ShowMissing() {
    if (Current().showMissing) Current().showMissing();
}

QString TemplatesFolder() {
    return TemplatesFolderOverride().isEmpty() ? mProcesses::GetModulePathName() : TemplatesFolderOverride();
}

void SetTemplatesFolder(const QString& aFolder) { TemplatesFolderOverride() = aFolder; }

}  // namespace mxPrintModule
