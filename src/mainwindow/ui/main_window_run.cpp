#include "mainwindow/ui/main_window_run.h"

#include "mainwindow/ui/table_editor_frm.h"
#include "mainwindow/ui/termination_closer.h"
#include "shared/termination_signals.h"

#include <QApplication>

namespace {

// The window's own way out needs a screen to ask on and the window up on it; without them, a plain
// end of the run, which removes the temporary files.
bool CanAskOnScreen(const TableEditorFrm& aWindow) {
    const QString platform = QGuiApplication::platformName();
    return aWindow.isVisible() && platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

}  // namespace

int RunMainWindow() {
    TableEditorFrm window;
    TerminationSignals termination;
    TerminationCloser closer(window);
    bool ended = false;
    QObject::connect(&termination, &TerminationSignals::requested, &window, [&window, &closer, &ended](int) {
        if (CanAskOnScreen(window)) {
            closer.Request();
            return;
        }
        // Every loop ends, the start's warning box with it; the start then shows no window.
        ended = true;
        QCoreApplication::exit(0);
    });
    if (!window.Form_Load()) return 1;
    if (ended) return 0;
    window.show();
    return QApplication::exec();
}
