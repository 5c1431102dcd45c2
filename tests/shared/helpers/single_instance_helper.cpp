// Runs the start-up guard as the program does, for the two-process test.
// A copy that may run prints "running", shows a minimised window, prints "activated" and the
// window's state for every request of a later copy, and ends when its standard input closes.
// A copy that may not run prints the message boxes it was shown and ends with exit code 3.
#include "shared/ui/single_instance_guard.h"
#include "shared/ui_service.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace {
void Say(const QString& line) {
    std::printf("%s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

class PrintingUi : public UiService {
public:
    MsgAnswer messageBox(MsgIcon, const QString& title, const QString&, MsgButtons buttons) override {
        Say(QStringLiteral("box ") + title);
        return closingAnswer(buttons);
    }
};
}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Quorixa"));
    PrintingUi ui;
    UiService::install(&ui);
    if (!mxSingleInstanceCheck::CheckForSingleApplicationInstance_Velmora()) return 3;

    QWidget window;
    window.setWindowTitle(QStringLiteral("Velmora"));
    window.showMinimized();
    QObject::connect(mxSingleInstanceCheck::Keeper(), &SingleInstanceMutexKeeper::activationRequested, &window,
                     [&window] {
                         Say(window.isMinimized() ? QStringLiteral("activated minimized")
                                                  : QStringLiteral("activated restored"));
                     });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    Say(QStringLiteral("running"));
    const int rc = QApplication::exec();
    UiService::install(nullptr);
    return rc;
}
