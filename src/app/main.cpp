#include "shared/ui/qt_ui_service.h"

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

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Корван-2: Формирование Уведомления о контролируемых сделках"));
    window.resize(1000, 700);
    window.show();
    const int rc = app.exec();
    UiService::install(nullptr);
    return rc;
}
