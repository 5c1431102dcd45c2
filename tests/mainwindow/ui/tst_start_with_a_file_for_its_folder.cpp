// The program started with a plain file where its private temporary folder goes: the start says in
// plain words that a file stands there and should be removed or renamed, naming it, without the
// program-failure box; once the file is gone, a command makes the working data and works.
#include "data/document/raw_table.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "shared/files.h"
#include "test_sandbox.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <memory>

class TestStartWithAFileForItsFolder : public QObject {
    Q_OBJECT
    std::unique_ptr<TableEditorFrm> w;

private slots:
    void cleanupTestCase() { w.reset(); }

    void fileInPlaceOfThePrivateFolder() {
        const QString folder = mZvFilesOld::PrivateTempFolderName();
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        w = std::make_unique<TableEditorFrm>();
        QVERIFY(w->Form_Load());
        w->theStartingActionsTimer->stop();
        const auto boxes = std::exchange(testsupport::Ui().shown, {});
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].icon, MsgIcon::Warning);
        QCOMPARE(boxes[0].title, QStringLiteral("Подготовка рабочих данных"));
        // Said as it is: a file stands there, to be removed or renamed; not as missing rights.
        QVERIFY2(boxes[0].text.startsWith(QStringLiteral("Действие \"Подготовка рабочих данных\" не выполнено: на месте "
                                                         "папки рабочих данных программы стоит файл.\r\nПричина: ")),
                 qPrintable(boxes[0].text));
        QVERIFY2(boxes[0].text.contains(QStringLiteral("\r\nФайл: \"%1\"\r\n").arg(folder)), qPrintable(boxes[0].text));
        QVERIFY2(boxes[0].text.endsWith(QStringLiteral("Удалите или переименуйте этот файл и повторите действие.")),
                 qPrintable(boxes[0].text));
        QVERIFY2(!boxes[0].text.contains(QStringLiteral("прав")), qPrintable(boxes[0].text));

        QVERIFY(QFile::remove(folder));
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), Qt::Key_N,
                        Qt::ControlModifier);
        QVERIFY(testsupport::Ui().shown.isEmpty());
        QCOMPARE(w->DataRowsCount(), 1);
    }
};

VELMORA_TEST_MAIN(TestStartWithAFileForItsFolder)
#include "tst_start_with_a_file_for_its_folder.moc"
