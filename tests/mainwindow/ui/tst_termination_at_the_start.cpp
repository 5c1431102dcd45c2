// A logout or "kill" while the start's warning about its working data is up (a temporary folder too
// long, a file where the private folder goes) ends the program, as it does with any other box up:
// the box closes and the main window never shows.
#include "data/engine/working_vfs.h"
#include "mainwindow/ui/main_window_run.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "shared/files.h"
#include "shared/run_folder.h"
#include "shared/ui/qt_ui_service.h"
#include "long_temp_folder.h"
#include "test_sandbox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

#include <csignal>

class TestTerminationAtTheStart : public QObject {
    Q_OBJECT

private slots:
    // A run ended so leaves the application's loops ending, as at the program's end; a turn of the
    // application's own loop starts them afresh for the next row.
    void init() {
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCOMPARE(QCoreApplication::exec(), 0);
    }

    void oneSignalEndsTheRun_data() {
        QTest::addColumn<QString>("cause");
        QTest::newRow("temporary folder too long") << QStringLiteral("long");
        QTest::newRow("a file where the private folder goes") << QStringLiteral("file");
    }
    void oneSignalEndsTheRun() {
        QFETCH(QString, cause);
        const QString temp = cause == QLatin1String("long")
                                 ? testsupport::TempFolderForMarksFile(QStringLiteral("long"),
                                                                       dbe::detail::LongestDatabasePath() + 1)
                                 : testsupport::SandboxDir() + QStringLiteral("/tmp-file");
        QVERIFY(QDir().mkpath(temp));
        qputenv("TMPDIR", QFile::encodeName(temp));
        mxRunFolder::RemoveOwnFolder();
        if (cause == QLatin1String("file")) {
            QFile file(mZvFilesOld::PrivateTempFolderName());
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        // Real boxes, each running its own loop as on the screen.
        QtUiService boxes;
        UiService::install(&boxes);
        QString signalledAt;
        bool windowShown = false;
        QTimer watch;
        watch.setInterval(10);
        connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box && signalledAt.isEmpty()) {
                signalledAt = box->windowTitle();
                ::raise(SIGTERM);
            }
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<TableEditorFrm*>(w) && w->isVisible()) {
                    windowShown = true;
                    QCoreApplication::exit(1);
                }
        });
        watch.start();
        const int rc = RunMainWindow();
        watch.stop();
        UiService::install(&testsupport::Ui());

        const QString seen = QStringLiteral("box \"%1\", window %2, code %3")
                                 .arg(signalledAt, windowShown ? QStringLiteral("shown") : QStringLiteral("not shown"))
                                 .arg(rc);
        QVERIFY2(signalledAt == QStringLiteral("Подготовка рабочих данных") && !windowShown && rc == 0, qPrintable(seen));
    }
};

VELMORA_TEST_MAIN(TestTerminationAtTheStart)
#include "tst_termination_at_the_start.moc"
