#include "shared/program_error.h"
#include "shared/ui/qt_ui_service.h"
#include "shared/ui/single_instance_guard.h"

#include <QApplication>
#include <QLocale>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Quorixa"));
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));

    QtUiService ui;
    UiService::install(&ui);

    // Only one copy per user: a second start brings the first copy's window forward and ends.
    // A failing guard is reported and the program runs on.
    bool onlyCopy = true;
    try {
        onlyCopy = mxSingleInstanceCheck::CheckForSingleApplicationInstance_Velmora();
    } catch (...) {
        mErrorHandling::ReportError(QStringLiteral("TableEditorFrm"), QStringLiteral("Form_Load"), 0);
    }
    if (!onlyCopy) return 0;

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Корван-2: Формирование Уведомления о контролируемых сделках"));
    window.resize(1000, 700);
    window.show();
    const int rc = app.exec();
    UiService::install(nullptr);
    return rc;
}
