// The question for the reference-book folder: its box, its buttons and what it stores.
#include "../heap_test_support.h"

#include "faulty_device.h"
#include "file_bits.h"
#include "refused_calls.h"
#include "refbooks/ui/start_db_form.h"
#include "shared/files.h"
#include "when_open.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <optional>

using namespace heaptest;

namespace {

QString Stored() {
    return CommonHelper::instance().ReadSettingString(SettingsKeys::Product(), mxDictsHeap::kDataBasePathValue,
                                                      QStringLiteral("<none>"));
}

// Each recorded message box becomes "title: text", and the record is cleared so that a later call
// sees only the boxes shown after this one.
QStringList Shown() {
    QStringList l;
    for (const auto& s : testsupport::Ui().shown) l << s.title + ": " + s.text;
    testsupport::Ui().shown.clear();
    return l;
}

// Runs Execute; aWhileOpen acts on the open form (and closes it when it wants).
QString Execute(const std::function<void(StartDBForm&)>& aWhileOpen) {
    StartDBForm form;
    // The driver is set up before Execute opens the form and lives until Execute returns; the
    // comparison checks that the form it caught is this one.
    const auto driver = testsupport::WhenOpen<StartDBForm>([&](StartDBForm& aShown) {
        QCOMPARE(&aShown, &form);
        aWhileOpen(aShown);
    });
    return form.Execute();
}

}  // namespace

class TestStartDBForm : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    // The folder requests are cleared before every test, so selectFolder's count of them starts at
    // zero.
    void init() {
        FreshStart();
        testsupport::Ui().folderRequests.clear();
    }

    void look() {
        StartDBForm form;
        QCOMPARE(form.windowTitle(), QStringLiteral("ВЕНДР. Где создать базу данных?"));
        QCOMPARE(form.Label4->text(),
                 QStringLiteral("Для облегчения ввода данных, программа будет накапливать вводимые данные в базе данных."));
        QCOMPARE(form.Label1->text(), QStringLiteral("Выберите или укажите - где создать файл этой базы данных"));
        QCOMPARE(form.cmdSelectFolder->text(), QStringLiteral("Выбор..."));
        QCOMPARE(form.cmdOK->text(), QStringLiteral("OK"));
        QCOMPARE(form.cmdDefault->text(), QStringLiteral("По умолчанию"));
        // With neither flag set, Enter in the path box presses no button, which
        // escPutsTheDefaultAndStays relies on.
        QVERIFY(!form.cmdOK->isDefault() && !form.cmdOK->autoDefault());
    }

    void boxStartsWithTheStoredFolder_data() {
        QTest::addColumn<QString>("stored");
        // An empty value writes nothing to the settings, so the box must show the default folder.
        QTest::newRow("nothing stored: the default") << QString();
        // A stored folder is shown as stored even though it does not exist.
        QTest::newRow("a folder that is gone") << QStringLiteral("/no/such/folder");
    }
    void boxStartsWithTheStoredFolder() {
        QFETCH(QString, stored);
        if (!stored.isEmpty()) mxDictsHeap::Set_PathFolderDataBase(stored);
        QString shown;
        const QString result = Execute([&](StartDBForm& f) { shown = f.thePathFolderDataBase->text(); });
        QCOMPARE(shown, stored.isEmpty() ? mxDictsHeap::GetDefault_PathFolderDataBase() : stored);
        // Closed with the close box: nothing given, nothing stored.
        QCOMPARE(result, QString());
        QCOMPARE(Stored(), stored.isEmpty() ? QStringLiteral("<none>") : stored);
    }

    void escPutsTheDefaultAndStays() {
        const QString result = Execute([&](StartDBForm& f) {
            f.thePathFolderDataBase->setText(QStringLiteral("/somewhere"));
            // Esc replaces the typed "/somewhere" with the default folder instead of closing the
            // dialog.
            QTest::keyClick(f.thePathFolderDataBase, Qt::Key_Escape);
            QVERIFY(f.isVisible());
            QCOMPARE(f.thePathFolderDataBase->text(), mxDictsHeap::GetDefault_PathFolderDataBase());
            // Enter in the box presses nothing either.
            QTest::keyClick(f.thePathFolderDataBase, Qt::Key_Return);
            QVERIFY(f.isVisible());
        });
        // The lambda leaves the form open, so it ends by the close box: no result and nothing
        // stored, even though the box then holds the default.
        QCOMPARE(result, QString());
        QCOMPARE(Stored(), QStringLiteral("<none>"));
    }

    void selectFolder() {
        StartDBForm form;
        form.thePathFolderDataBase->setText(QStringLiteral("/start"));
        // With no answer queued, the folder dialog counts as cancelled, so the box keeps "/start".
        form.cmdSelectFolder->click();  // unscripted: cancelled
        QCOMPARE(form.thePathFolderDataBase->text(), QStringLiteral("/start"));
        QCOMPARE(testsupport::Ui().folderRequests.size(), 1);
        QCOMPARE(testsupport::Ui().folderRequests[0].title, QStringLiteral("Выбор папки для файлов базы данных программы"));
        QCOMPARE(testsupport::Ui().folderRequests[0].folder, QStringLiteral("/start"));
        FolderDialogResult chosen;
        chosen.outcome = DialogOutcome::Chosen;
        chosen.folder = QStringLiteral("/home/user/refs");
        // The next click takes the queued answer and puts the chosen folder into the box.
        testsupport::Ui().pushFolderAnswer(chosen);
        form.cmdSelectFolder->click();
        QCOMPARE(form.thePathFolderDataBase->text(), QStringLiteral("/home/user/refs"));
        QVERIFY(Shown().isEmpty());
    }

    void ok_data() {
        QTest::addColumn<QString>("typed");   // "@" stands for the test's folder
        QTest::addColumn<int>("answer");      // to the question to create it; 0: none expected
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");
        QTest::newRow("existing folder") << "@" << 0 << true << "";
        // Neither "new" nor "deeper" exists; the queued Yes lets the form make both, and the end
        // of ok checks their bits.
        QTest::newRow("missing, made") << "@/new/deeper" << int(MsgAnswer::Yes) << true << "Вопрос";
        QTest::newRow("missing, declined") << "@/declined" << int(MsgAnswer::No) << false << "Вопрос";
        // The system will not say what the folder is: its refusal, never a question to make it.
        QTest::newRow("look refused") << "@/refused" << 0 << false
                                      << "Не удалось открыть базу данных справочников \"Velmora.heap.mdb\": диск не смог "
                                         "прочитать или записать ее файлы.\r\nПричина: "
                                         + mApiErrors::SystemErrorText(EIO);
        // A relative name, a path with a drive letter and backslashes, and an empty box all get
        // the same request for a full path.
        QTest::newRow("relative") << "Velmora" << 0 << false << "Укажите полный путь к папке.";
        QTest::newRow("a Windows path") << "C:\\QX\\Velmora" << 0 << false << "Укажите полный путь к папке.";
        QTest::newRow("empty") << "" << 0 << false << "Укажите полный путь к папке.";
    }
    void ok() {
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        // A copy of the row's text gets "@" replaced, so "@/new/deeper" becomes
        // "<temp>/new/deeper"; a text with no "@" passes unchanged.
        const QString folder = QString(typed).replace(QLatin1Char('@'), dir.path());
        // The answer is queued before Execute, so it is waiting when the form asks whether to
        // create the folder.
        if (answer) testsupport::Ui().pushAnswer(MsgAnswer(answer));
        const bool refused = folder.endsWith(QLatin1String("/refused"));
        // The refused row's folder is made first, so its failure comes from the refused look and
        // not from a missing folder.
        if (refused) QVERIFY(QDir().mkpath(folder));
        QString result;
        {
            // The form runs under testsupport::ScopedMask, so the 0700 check at the end holds
            // whatever mask is in force.
            const testsupport::ScopedMask mask;
            std::optional<testsupport::RefusedCalls> looks;
            // Only the refused row gets this: looks at the folder are refused from the first one
            // on, up to 1 << 20 of them, and only inside this block.
            if (refused) looks.emplace(folder, testsupport::RefusedCalls::Look, 0, 1 << 20);
            result = Execute([&](StartDBForm& f) {
                f.thePathFolderDataBase->setText(folder);
                f.cmdOK->click();
                QCOMPARE(f.isVisible(), !accepted);
            });
        }
        QCOMPARE(result, accepted ? folder : QString());
        QCOMPARE(Stored(), accepted ? folder : QStringLiteral("<none>"));
        const QStringList shown = Shown();
        if (message.isEmpty()) QVERIFY(shown.isEmpty());
        else {
            QCOMPARE(shown.size(), 1);
            // A containment match is used because each entry starts with the box's title, and the
            // refused row's text goes on past the expected part.
            QVERIFY2(shown[0].contains(message), qPrintable(shown[0]));
        }
        if (accepted) QVERIFY(QFileInfo(folder).isDir());
        if (refused) QVERIFY(shown[0].contains(QStringLiteral("Папка базы данных справочников: \"%1\"").arg(folder)));
        // The folders made for the database, which holds persons' identity documents, are the user's
        // alone whatever the mask.
        if (answer == int(MsgAnswer::Yes)) {
            // The walk goes up from the new folder, e.g. "<temp>/new/deeper" then "<temp>/new",
            // and stops before the temporary folder, which the form did not make.
            for (QString part = folder; part != dir.path(); part = QFileInfo(part).absolutePath())
                QCOMPARE(testsupport::FileBits(part), 0700);
        }
    }

    // Settings that cannot be written: the reason is told, the dialog stays open, nothing is given.
    void unstorableFolderKeepsTheDialog() {
        // The visibility is read inside the lambda, while the form is still open.
        bool stayedOpen = false;
        const QString result = Execute([&](StartDBForm& f) {
            f.thePathFolderDataBase->setText(dir.path());
            // The device is made inside the lambda so its fault covers only the OK click: the last
            // flush of a file whose name holds ".registry.ini." comes up short with ENOSPC.
            testsupport::FaultyDevice device(testsupport::FaultyDevice::Fault::ShortFinalFlush, ENOSPC,
                                             QStringLiteral(".registry.ini."));
            f.cmdOK->click();
            stayedOpen = f.isVisible();
        });
        QVERIFY(stayedOpen);
        QCOMPARE(result, QString());
        QCOMPARE(Stored(), QStringLiteral("<none>"));
        const QStringList shown = Shown();
        QCOMPARE(shown.size(), 1);
        // The single box carries the dialog's title, says that the settings could not be saved for
        // lack of disk space, and then gives the system's reason.
        QVERIFY2(shown[0].startsWith(QStringLiteral("ВЕНДР. Где создать базу данных?: Не удалось сохранить настройки "
                                                    "программы.\r\nНа диске недостаточно места.\r\nПричина: ")),
                 qPrintable(shown[0]));
    }
};

VELMORA_TEST_MAIN(TestStartDBForm)
#include "tst_start_db_form.moc"
