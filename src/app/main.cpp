#include "entry/ui/entry_forms_ui.h"
#include "explorer/ui/explorer_forms_ui.h"
#include "mainwindow/ui/main_window_run.h"
#include "printing/ui/own_print_module.h"
#include "refbooks/dicts_heap.h"
#include "refbooks/ui/refbook_forms_ui.h"
#include "shared/mx_utils.h"
#include "shared/program_error.h"
#include "shared/ui/desktop_opener.h"
#include "shared/ui/qt_ui_service.h"
#include "shared/ui/single_instance_guard.h"

#include <QApplication>
#include <libxml/parser.h>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstring>
#include <exception>

namespace {

void PrepareApplication() {
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Quorixa"));
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // Qt's own texts (file dialogs, Да/Нет/Отмена buttons) in Russian too; without the
    // translation package they stay English and the program still works.
    auto* translator = new QTranslator(qApp);
    if (translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

// "velmora -issinfo" (exactly that, letter case counting) writes the installer's version file
// and ends. It needs no screen, so the installer build can run it anywhere; only a failure
// opens the error box.
int WriteIssInfo(int argc, char* argv[]) {
    std::exception_ptr failure;
    try {
        mxUtils::CreateIssInfoFile();
        return 0;
    } catch (...) {
        failure = std::current_exception();
    }
    QApplication app(argc, argv);
    PrepareApplication();
    QtUiService ui;
    UiService::install(&ui);
    try {
        std::rethrow_exception(failure);
    } catch (...) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(mErrorHandling::CurrentError().description()));
        mErrorHandling::ReportError(QStringLiteral("TableEditorFrm"), QStringLiteral("Form_Load"), 0);
    }
    UiService::install(nullptr);
    return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc == 2 && std::strcmp(argv[1], mxUtils::kIssInfoSwitch) == 0) return WriteIssInfo(argc, argv);

    // libxml2 sets up its globals here, on the main thread, before any reader starts a thread of its own.
    xmlInitParser();
    QApplication app(argc, argv);
    PrepareApplication();

    QtUiService ui;
    UiService::install(&ui);
    QtDesktopOpener desktop;
    DesktopOpener::install(&desktop);

    // Only one copy per user: a second start brings the first copy's window forward and ends.
    // A failing guard is reported and the program runs on.
    bool onlyCopy = true;
    try {
        onlyCopy = mxSingleInstanceCheck::CheckForSingleApplicationInstance_Velmora();
    } catch (...) {
        mErrorHandling::ReportError(QStringLiteral("TableEditorFrm"), QStringLiteral("Form_Load"), 0);
    }
    if (!onlyCopy) return 0;

    // The modal forms the program's logic opens through the form registry.
    RegisterRefBookForms();
    RegisterEntryForms();
    RegisterExplorerForms();
    RegisterPrintModule();

    const int rc = RunMainWindow();
    mxDictsHeap::Release();
    DesktopOpener::install(nullptr);
    UiService::install(nullptr);
    return rc;
}
