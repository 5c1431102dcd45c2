/*
 * Tests three small dialogs behind table commands: the lines-count prompt, the choice to clear or
 * delete selected rows, and the question before an existing file is overwritten. Message boxes and
 * file dialogs go to testsupport::Ui(), whose recorded boxes and file requests init() clears
 * before each test. CareOverwriteForm's choice comes from its static TestButton hook, and the
 * tests that set it reset it to nullptr at their end so later tests see the real form.
 */
#include "mainwindow/ui/ask_lines_count_form.h"
#include "mainwindow/ui/care_overwrite_form.h"
#include "mainwindow/ui/clear_selected_lines_form.h"
#include "as_ordinary_user.h"
#include "dialog_texts.h"
#include "in_the_way.h"
#include "test_sandbox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>


class TestCommandDialogs : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs init before every test slot, so counts such as shown.size() see only the current
    // test's boxes.
    void init() {
        testsupport::Ui().shown.clear();
        testsupport::Ui().fileRequests.clear();
    }

    void askLinesCountClosesOnlyOnAValidEntry() {
        AskLinesCountForm form;
        // A non-numeric entry keeps the form open (ModalResult stays false) and shows exactly one
        // error box.
        form.theNumber->setText(QStringLiteral("abc"));
        form.theOK_Click();
        QVERIFY(!form.ModalResult);
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown[0].text, QStringLiteral("Указано неверное количество строк."));
        // Surrounding spaces are accepted, so " 12 " reads as 12.
        form.theNumber->setText(QStringLiteral(" 12 "));
        form.theOK_Click();
        QVERIFY(form.ModalResult);
        QCOMPARE(form.Result(), 12);
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }

    void askLinesCountCancelGivesZero() {
        AskLinesCountForm form;
        form.theNumber->setText(QStringLiteral("7"));
        // Cancel gives 0 even though a valid number was typed.
        form.theCancel_Click();
        QCOMPARE(form.Result(), 0);
    }

    void clearSelectedLinesTexts_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("clear");
        QTest::addColumn<QString>("remove");
        const QString many = QStringLiteral("Очистить выделенные строки, не удаляя их.");
        const QString del = QStringLiteral("Удалить выделенные строки");
        // Only one row has wording of its own; every other count, 0 included, uses the "Выделено
        // N" message with a plural noun and the shared button texts.
        QTest::newRow("1") << 1 << "Что необходимо сделать с выделенной строкой?" << "Очистить строку, не удаляя ее."
                           << "Удалить строку";
        QTest::newRow("2") << 2 << "Выделено 2 строки. Что необходимо сделать?" << many << del;
        QTest::newRow("5") << 5 << "Выделено 5 строк. Что необходимо сделать?" << many << del;
        QTest::newRow("21") << 21 << "Выделено 21 строка. Что необходимо сделать?" << many << del;
        QTest::newRow("0") << 0 << "Выделено 0 строк. Что необходимо сделать?" << many << del;
    }
    void clearSelectedLinesTexts() {
        ClearSelectedLinesForm form;
        QFETCH(int, rows);
        form.SetRowsCount(rows);
        QTEST(form.theMessage->text(), "message");
        QTEST(form.theClearRows->text(), "clear");
        QTEST(form.theDeleteRows->text(), "remove");
        QCOMPARE(form.windowTitle(), QStringLiteral("Очистить выделенные строки"));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(testsupport::CutTexts(form), QStringList());
        // The answers one under the other, equally wide.
        QVERIFY(form.theDeleteRows->y() < form.theClearRows->y() && form.theClearRows->y() < form.theCancel->y());
        QCOMPARE(form.theDeleteRows->width(), form.theCancel->width());
    }

    void clearSelectedLinesButtons() {
        ClearSelectedLinesForm a, b, c;
        a.theDeleteRows->click();
        b.theClearRows->click();
        c.theCancel->click();
        // The result codes are 2 for delete, 1 for clear and 0 for cancel.
        QCOMPARE(a.fResult, 2);
        QCOMPARE(b.fResult, 1);
        QCOMPARE(c.fResult, 0);
    }

    void careOverwrite() {
        QTemporaryDir dir;
        const QString existing = dir.filePath("t.csv");
        QFile f(existing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QList<int> buttons;
        // Choices are taken from the queue in order; once it is empty the hook answers kCancel, so
        // an unplanned extra showing of the form ends rather than looping.
        CareOverwriteForm::TestButton = [&] { return buttons.isEmpty() ? int(CareOverwriteForm::kCancel) : buttons.takeFirst(); };

        // No form for a file that is not there.
        QCOMPARE(CareOverwriteForm::Execute(dir.filePath("none.csv")), dir.filePath("none.csv"));
        QVERIFY(testsupport::Ui().fileRequests.isEmpty());
        // An empty name goes to the save dialog at once.
        testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({"/x/new.csv"}));
        // An empty name opens the save dialog, which must ask to confirm an overwrite.
        QCOMPARE(CareOverwriteForm::Execute(QString()), QStringLiteral("/x/new.csv"));
        QCOMPARE(testsupport::Ui().fileRequests.last().title, QStringLiteral("Сохранить файл"));
        QVERIFY(testsupport::Ui().fileRequests.last().save);
        QVERIFY(testsupport::Ui().fileRequests.last().confirmOverwrite);
        // The original file.
        buttons = {CareOverwriteForm::kOriginal};
        QCOMPARE(CareOverwriteForm::Execute(existing), existing);
        // A new name: the dialog cancelled keeps the form open; the second try is taken.
        testsupport::Ui().fileRequests.clear();
        buttons = {CareOverwriteForm::kNewName, CareOverwriteForm::kNewName};
        // An empty result stands for the cancelled dialog; the next queued answer serves the
        // second try.
        testsupport::Ui().pushFileAnswer(FileDialogResult{});
        testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({dir.filePath("other.csv")}));
        QCOMPARE(CareOverwriteForm::Execute(existing), dir.filePath("other.csv"));
        // Two dialogs were opened, and the first one started from the existing file's name.
        QCOMPARE(testsupport::Ui().fileRequests.size(), 2);
        QCOMPARE(testsupport::Ui().fileRequests[0].fileName, existing);
        // Cancel.
        buttons = {CareOverwriteForm::kCancel};
        // Cancel gives an empty path.
        QCOMPARE(CareOverwriteForm::Execute(existing), QString());
        CareOverwriteForm::TestButton = nullptr;
    }

    // The warning before the original is replaced is not shown for a file the save will not replace
    // (another user's link or file at the table's name): the save says why.
    void careOverwriteAsksNothingOfWhatIsNotReplaced_data() {
        QTest::addColumn<QString>("standing");  // as testsupport::PlantInTheWay puts it
        QTest::newRow("another user's link") << "their file";
        QTest::newRow("another user's file") << "their own file";
    }
    void careOverwriteAsksNothingOfWhatIsNotReplaced() {
        QFETCH(QString, standing);
        // geteuid comes from the POSIX API; without root the setup cannot hand files to another
        // user, so the case is skipped.
        if (::geteuid() != 0) QSKIP("only root can give a file or link to another user");
        QTemporaryDir dir;
        const QString shared = dir.filePath(QStringLiteral("shared"));
        QVERIFY(testsupport::PlantInTheWay(shared, QStringLiteral("t.csv"), standing));
        // A failing QCOMPARE inside the lambda returns only from the lambda, so the test also
        // checks what AsOrdinaryUser returns.
        const bool passed = testsupport::AsOrdinaryUser([&] {
            int asked = 0;
            // Each showing of the form is counted; the path must come back unchanged with the
            // count still 0.
            CareOverwriteForm::TestButton = [&] {
                ++asked;
                return int(CareOverwriteForm::kCancel);
            };
            QCOMPARE(CareOverwriteForm::Execute(shared + QStringLiteral("/t.csv")), shared + QStringLiteral("/t.csv"));
            QCOMPARE(asked, 0);
            CareOverwriteForm::TestButton = nullptr;
        });
        QVERIFY(passed);
    }
};

VELMORA_TEST_MAIN(TestCommandDialogs)
#include "tst_command_dialogs.moc"
