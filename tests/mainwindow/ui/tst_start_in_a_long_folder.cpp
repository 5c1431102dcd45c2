// The program started with a temporary folder so long that the working files' layer cannot take the
// working files (their journals or the super-journal's name would not fit): the start, and every
// command that needs the working data, say the path is too long and to choose a shorter TMPDIR,
// with no system's reason (no system call failed; an earlier call's error is not one). In the
// longest folder the layer takes, the working data is made and works.
#include "data/engine/working_database.h"
#include "data/engine/working_vfs.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "shared/files.h"
#include "shared/run_folder.h"
#include "long_temp_folder.h"
#include "test_sandbox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <cerrno>
#include <memory>

namespace {

// A temporary folder in which the marks' file has a path aOver bytes longer than the layer takes (0:
// exactly as long), made.
QString TempFolderOver(int aOver) {
    return testsupport::TempFolderForMarksFile(QStringLiteral("long%1").arg(aOver),
                                               dbe::detail::LongestDatabasePath() + aOver);
}

}  // namespace

class TestStartInALongFolder : public QObject {
    Q_OBJECT
    std::unique_ptr<TableEditorFrm> w;

    void pressNewRow() {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), Qt::Key_N,
                        Qt::ControlModifier);
    }

private slots:
    void cleanupTestCase() { w.reset(); }

    void tooLongThenTheLongestTaken() {
        const QString tooLong = TempFolderOver(1), longest = TempFolderOver(0);
        QVERIFY(!tooLong.isEmpty() && !longest.isEmpty());
        qputenv("TMPDIR", QFile::encodeName(tooLong));
        mxRunFolder::RemoveOwnFolder();

        errno = ENOENT;  // as an earlier call may leave it
        w = std::make_unique<TableEditorFrm>();
        QVERIFY(w->Form_Load());
        w->theStartingActionsTimer->stop();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        pressNewRow();
        const auto boxes = std::exchange(testsupport::Ui().shown, {});
        QCOMPARE(boxes.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const QString title = i == 0 ? QStringLiteral("Подготовка рабочих данных")
                                         : QStringLiteral("Добавить пустую строку в конец");
            QCOMPARE(boxes[i].icon, MsgIcon::Warning);
            QCOMPARE(boxes[i].title, title);
            const QString& text = boxes[i].text;
            QVERIFY2(text.startsWith(QStringLiteral("Действие \"%1\" не выполнено: путь к папке рабочих данных "
                                                    "программы слишком длинный.\r\nПапка рабочих данных: \"")
                                         .arg(title)),
                     qPrintable(text));
            QVERIFY2(!text.contains(QStringLiteral("Причина")), qPrintable(text));
            QVERIFY2(text.endsWith(QStringLiteral("(переменная окружения TMPDIR) и перезапустите программу.")),
                     qPrintable(text));
        }
        QCOMPARE(w->DataRowsCount(), 0);

        // One byte shorter: the working data is made and takes the row.
        qputenv("TMPDIR", QFile::encodeName(longest));
        mxRunFolder::RemoveOwnFolder();
        pressNewRow();
        QVERIFY2(testsupport::Ui().shown.isEmpty(), qPrintable(testsupport::Ui().shown.value(0).text));
        QCOMPARE(w->DataRowsCount(), 1);
        QCOMPARE(QFile::encodeName(mxUtils::WDB().SecondDataBasePath()).size(), dbe::detail::LongestDatabasePath());
    }
};

VELMORA_TEST_MAIN(TestStartInALongFolder)
#include "tst_start_in_a_long_folder.moc"
