#include "entry/ui/entry_forms_ui.h"
#include "explorer/ui/explorer_forms_ui.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "mainwindow/ui/termination_closer.h"
#include "printing/ui/own_print_module.h"
#include "refbooks/dicts_heap.h"
#include "refbooks/ui/refbook_forms_ui.h"
#include "shared/mx_utils.h"
#include "shared/program_error.h"
#include "shared/termination_signals.h"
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

// A logout or "kill" takes the window's own way out when there is a screen to ask on (the
// TerminationCloser); without one, a plain end of the run, which removes the temporary files.
bool CanAskOnScreen(const TableEditorFrm& aWindow) {
    const QString platform = QGuiApplication::platformName();
    return aWindow.isVisible() && platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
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

    int rc = 0;
    {
        TableEditorFrm window;
        TerminationSignals termination;
        TerminationCloser closer(window);
        QObject::connect(&termination, &TerminationSignals::requested, &window, [&window, &closer](int) {
            if (CanAskOnScreen(window)) closer.Request();
            else QCoreApplication::exit(0);
        });
        if (window.Form_Load()) {
            window.show();
            rc = app.exec();
        } else {
            rc = 1;
        }
    }
    mxDictsHeap::Release();
    DesktopOpener::install(nullptr);
    UiService::install(nullptr);
    return rc;
}
