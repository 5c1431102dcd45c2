/*
 * Tests the file and folder dialog wrappers against the testsupport UI double. Answers are queued
 * with pushFileAnswer, pushFolderAnswer or pushAnswer before a call, and every dialog request is
 * recorded in fileRequests or folderRequests, so a slot can check both what the wrapper asked for
 * and what it made of the answer. The slots cover turning "description|pattern" filters into Qt
 * name filters, mapping flag words to request options, splitting chosen files, telling a cancel
 * from a failure, running with no UI service, and refusing names that something standing in the
 * way would block. QtTest calls init before every slot, so recorded requests start empty. Rows
 * that plant another user's file need root, and they run the call under AsOrdinaryUser.
 */
#include "shared/file_dialogs.h"
#include "shared/program_error.h"
#include "as_ordinary_user.h"
#include "in_the_way.h"
#include "test_sandbox.h"

#include <unistd.h>

using testsupport::Ui;

// The declarations let the two result structs serve as columns in QTest data tables.
Q_DECLARE_METATYPE(FileDialogResult)
Q_DECLARE_METATYPE(FolderDialogResult)

namespace {

using testsupport::ChosenFiles;

// Builds an answer with no files. Only a Failed outcome carries error text, the kind a dialog
// gives when it cannot be shown.
FileDialogResult Ended(DialogOutcome outcome) {
    FileDialogResult r;
    r.outcome = outcome;
    r.errorText = outcome == DialogOutcome::Failed ? QStringLiteral("нет экрана") : QString();
    return r;
}

// An answer for the folder dialog. The folder stays empty unless the row gives one, as for a
// cancel.
FolderDialogResult FolderAnswer(DialogOutcome outcome, const QString& folder = QString()) {
    FolderDialogResult r;
    r.outcome = outcome;
    r.folder = folder;
    return r;
}

// These are flag words as the program's callers pass them. The flag rows below fix which request
// options each one yields.
constexpr int32_t kOpenTable = 8394752;
constexpr int32_t kOpenXml = 8919040;
constexpr int32_t kSaveTable = 10485762;
constexpr int32_t kSaveRules = 10485760;

}  // namespace

class TestFileDialogs : public QObject {
    Q_OBJECT
private slots:
    void init() {
        Ui().fileRequests.clear();
        Ui().folderRequests.clear();
    }

    // Each description and pattern pair becomes "description (patterns)". Patterns split on ";"
    // are joined by spaces with empty ones dropped, and "*.*" becomes "*". A trailing bar or a
    // description with no pattern is ignored. An empty description is replaced by the pattern
    // text, and a description that already names its pattern still gets it appended.
    void filterConversion_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        const QStringList xmlAndAll = {QStringLiteral("Файлы XML (*.xml)"), QStringLiteral("Все файлы (*)")};
        QTest::newRow("closing bar") << QStringLiteral("Файлы XML|*.xml|Все файлы|*.*|") << xmlAndAll;
        QTest::newRow("no closing bar") << QStringLiteral("Файлы XML|*.xml|Все файлы|*.*") << xmlAndAll;
        QTest::newRow("several patterns") << QStringLiteral("Таблицы|*.csv;*.xls; *.xlsx;")
                                          << QStringList{QStringLiteral("Таблицы (*.csv *.xls *.xlsx)")};
        QTest::newRow("description names its pattern")
            << QStringLiteral("Файлы CSV (*.csv)|*.csv") << QStringList{QStringLiteral("Файлы CSV (*.csv) (*.csv)")};
        QTest::newRow("description without pattern") << QStringLiteral("Файлы XML|*.xml|Лишнее")
                                                     << QStringList{QStringLiteral("Файлы XML (*.xml)")};
        QTest::newRow("empty description") << QStringLiteral("|*.vlmp") << QStringList{QStringLiteral("*.vlmp (*.vlmp)")};
        QTest::newRow("empty") << QString() << QStringList();
    }
    void filterConversion() {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(mFileOpenSaveDialog::ConvertFilter(filter), expected);
    }

    // Only opening requires existing files, and only opening honours OFN_ALLOWMULTISELECT.
    // kSaveTable asks before overwriting while kSaveRules does not.
    void flagSetsMapToOptions_data() {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("multiSelect");
        QTest::addColumn<bool>("fileMustExist");
        QTest::addColumn<bool>("confirmOverwrite");
        QTest::newRow("open table") << kOpenTable << false << false << true << false;
        QTest::newRow("open notification") << kOpenXml << false << false << true << false;
        QTest::newRow("save table") << kSaveTable << true << false << false << true;
        QTest::newRow("save rules") << kSaveRules << true << false << false << false;
        QTest::newRow("open several") << (kOpenTable | OFN_ALLOWMULTISELECT) << false << true << true << false;
        QTest::newRow("save ignores multi") << (kSaveTable | OFN_ALLOWMULTISELECT) << true << false << false << true;
    }
    void flagSetsMapToOptions() {
        QFETCH(int, flags);
        QFETCH(bool, save);
        FileOpenSaveDialog d;
        d.FlagsOfOpenSave = flags;
        const FileDialogRequest r = d.MakeRequest(save);
        QCOMPARE(r.save, save);
        QTEST(r.multiSelect, "multiSelect");
        QTEST(r.fileMustExist, "fileMustExist");
        QTEST(r.confirmOverwrite, "confirmOverwrite");
        // On every row, links are resolved and hidden files stay hidden, whatever the flags.
        QVERIFY(r.resolveSymlinks);
        QVERIFY(!r.showHidden);
    }

    // The caller's filter index 0 reaches the request as -1, so no filter is preselected when
    // opening. Title, directory and initial name pass through unchanged, and the chosen path is
    // returned as it is.
    void askForOpeningPassesTheCallersValues() {
        Ui().pushFileAnswer(ChosenFiles({QStringLiteral("/data/отчёт.xml")}, 1));
        const QString path = mFileOpenSaveDialog::AskFileNameForOpening(
            QStringLiteral("Открыть файл"), QStringLiteral("Файлы XML|*.xml|Все файлы|*.*"),
            QStringLiteral("старый.xml"), 0, kOpenXml, QStringLiteral("/data"));
        QCOMPARE(path, QStringLiteral("/data/отчёт.xml"));
        QCOMPARE(Ui().fileRequests.size(), 1);
        const FileDialogRequest& r = Ui().fileRequests.first();
        QVERIFY(!r.save);
        QCOMPARE(r.title, QStringLiteral("Открыть файл"));
        QCOMPARE(r.nameFilters.size(), 2);
        QCOMPARE(r.filterIndex, -1);
        QCOMPARE(r.directory, QStringLiteral("/data"));
        QCOMPARE(r.fileName, QStringLiteral("старый.xml"));
    }

    // When saving, index 0 is kept, so the first filter is selected. The leading dot is stripped
    // from ".csv" to form the default suffix.
    void askForSavingStartsAtTheFirstFilter() {
        Ui().pushFileAnswer(ChosenFiles({QStringLiteral("/data/table.csv")}));
        const QString path = mFileOpenSaveDialog::AskFileNameForSaving(
            QStringLiteral("Сохранить"), QStringLiteral("Файлы CSV|*.csv|Файлы Excel|*.xlsx"), QString(), 0,
            kSaveTable, QStringLiteral(".csv"));
        QCOMPARE(path, QStringLiteral("/data/table.csv"));
        const FileDialogRequest& r = Ui().fileRequests.first();
        QVERIFY(r.save);
        QCOMPARE(r.filterIndex, 0);
        QCOMPARE(r.defaultSuffix, QStringLiteral("csv"));
        QVERIFY(r.fileName.isEmpty());
        QVERIFY(r.confirmOverwrite);
    }

    // A save name the program's writer would refuse for what stands there (a link that leads nowhere,
    // another user's link or file) is told, titled as the dialog, while the user can still choose,
    // and the next name chosen is taken; a name that can take the file is taken at once.
    void refusedSaveNameIsToldInTheDialog_data() {
        QTest::addColumn<QString>("standing");  // as testsupport::PlantInTheWay puts it; "": nothing
        QTest::addColumn<QString>("told");      // what the box says first; "": no box
        const QString head = QStringLiteral("Под этим именем файл не будет записан: ");
        QTest::newRow("nothing there") << "" << "";
        QTest::newRow("the user's links to the user's file") << "own links" << "";
        QTest::newRow("a link that leads nowhere")
            << "nowhere" << head + QStringLiteral("на месте файла \"t.csv\" стоит символическая ссылка на ");
        QTest::newRow("another user's link into their folder")
            << "their folder" << head + QStringLiteral("на месте файла \"t.csv\" стоит символическая ссылка другого "
                                                       "пользователя (%1)").arg(testsupport::OtherUserName());
        QTest::newRow("another user's file")
            << "their own file" << head + QStringLiteral("файл \"t.csv\" принадлежит другому пользователю (%1)")
                                              .arg(testsupport::OtherUserName());
    }
    // Giving a file or link to another user needs root. The static counter gives each row its own
    // folder, so what an earlier row planted cannot stand in the way of this one.
    void refusedSaveNameIsToldInTheDialog() {
        QFETCH(QString, standing);
        QFETCH(QString, told);
        if (testsupport::NeedsOtherUser(standing) && ::geteuid() != 0)
            QSKIP("only root can give a file or link to another user");
        static int n = 0;
        const QString shared = testsupport::SandboxDir() + QStringLiteral("/shared-%1").arg(++n);
        const QString name = shared + QStringLiteral("/t.csv"), next = shared + QStringLiteral("/next.csv");
        QVERIFY(standing.isEmpty() ? QDir().mkpath(shared)
                                   : testsupport::PlantInTheWay(shared, QStringLiteral("t.csv"), standing));
        // The checks run under an ordinary user's identity, and whether they passed comes back
        // through passed, which is verified after the call.
        const bool passed = testsupport::AsOrdinaryUser([&] {
            Ui().shown.clear();
            Ui().pushFileAnswer(ChosenFiles({name}));
            // A second answer is queued only when a refusal is expected. It is consumed in the
            // same request, since the refusal is told while the dialog is still open.
            if (!told.isEmpty()) Ui().pushFileAnswer(ChosenFiles({next}));
            const QString chosen = mFileOpenSaveDialog::AskFileNameForSaving(
                QStringLiteral("Сохранить файл"), QStringLiteral("Файлы CSV|*.csv"), QString(), 0, kSaveTable, QString());
            QCOMPARE(chosen, told.isEmpty() ? name : next);
            // Exactly one request is recorded even when two names were chosen, which shows the
            // user chose again inside the same dialog.
            QCOMPARE(Ui().fileRequests.size(), 1);
            QCOMPARE(Ui().shown.size(), told.isEmpty() ? 0 : 1);
            if (told.isEmpty()) return;
            QCOMPARE(Ui().shown.first().title, QStringLiteral("Сохранить файл"));
            QCOMPARE(Ui().shown.first().icon, MsgIcon::Warning);
            QVERIFY2(Ui().shown.first().text.startsWith(told), qPrintable(Ui().shown.first().text));
        });
        QVERIFY(passed);
    }

    // A name given outside the save dialogs (the print dialog's PDF file) is looked at as they look at
    // one: what the program would not write through is told, a folder too, and a file there is replaced
    // only when the user says so.
    void nameForWritingIsLookedAt_data() {
        QTest::addColumn<QString>("standing");  // as testsupport::PlantInTheWay puts it; "mine": the user's
                                                // file; "folder here": a folder; "": nothing
        QTest::addColumn<int>("answer");        // to the question of replacing
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("told");      // how the box begins; "": no box
        const QString head = QStringLiteral("Под этим именем файл не будет записан: ");
        QTest::newRow("nothing there") << "" << 0 << true << "";
        QTest::newRow("the user's file, replaced") << "mine" << int(MsgAnswer::Yes) << true << "<name> уже существует.\nЗаменить его?";
        QTest::newRow("the user's file, kept") << "mine" << int(MsgAnswer::No) << false << "<name> уже существует.\nЗаменить его?";
        QTest::newRow("a folder") << "folder here" << 0 << false << head + QStringLiteral("на месте файла \"t.pdf\" стоит папка");
        QTest::newRow("a link that leads nowhere")
            << "nowhere" << 0 << false << head + QStringLiteral("на месте файла \"t.pdf\" стоит символическая ссылка на ");
        QTest::newRow("another user's link to their file")
            << "their file" << 0 << false
            << head + QStringLiteral("на месте файла \"t.pdf\" стоит символическая ссылка другого пользователя (%1)")
                          .arg(testsupport::OtherUserName());
    }
    // Rows with nothing, the user's own file or a folder are set up directly. "folder here" makes
    // t.pdf itself a directory, and "mine" plants the user's own file. Every other row uses
    // PlantInTheWay.
    void nameForWritingIsLookedAt() {
        QFETCH(QString, standing);
        QFETCH(int, answer);
        QFETCH(bool, taken);
        QFETCH(QString, told);
        if (testsupport::NeedsOtherUser(standing) && ::geteuid() != 0)
            QSKIP("only root can give a link to another user");
        static int n = 0;
        const QString shared = testsupport::SandboxDir() + QStringLiteral("/named-%1").arg(++n);
        const QString name = shared + QStringLiteral("/t.pdf");
        if (standing.isEmpty() || standing == QLatin1String("mine") || standing == QLatin1String("folder here")) {
            QVERIFY(QDir().mkpath(standing == QLatin1String("folder here") ? name : shared));
            if (standing == QLatin1String("mine")) QVERIFY(testsupport::PlantInTheWay(shared, QStringLiteral("t.pdf"), QStringLiteral("own links")));
        } else {
            QVERIFY(testsupport::PlantInTheWay(shared, QStringLiteral("t.pdf"), standing));
        }
        const bool passed = testsupport::AsOrdinaryUser([&] {
            Ui().shown.clear();
            // An answer is queued only for rows that expect the replace question; rows that give 0
            // are refused without being asked.
            if (answer != 0) Ui().pushAnswer(MsgAnswer(answer));
            QCOMPARE(mFileOpenSaveDialog::TakesNameForWriting(QStringLiteral("Печать"), name), taken);
            QCOMPARE(Ui().shown.size(), told.isEmpty() ? 0 : 1);
            if (told.isEmpty()) return;
            QCOMPARE(Ui().shown.first().title, QStringLiteral("Печать"));
            const QString text = Ui().shown.first().text;
            // The placeholder in the expected text is replaced with the full path before
            // comparing, since the question names the file in full.
            QVERIFY2(text.startsWith(QString(told).replace(QLatin1String("<name>"), name)), qPrintable(text));
        });
        QVERIFY(passed);
    }

    // With one file chosen, File holds its full path. With several, File holds the bare name of
    // the first in dialog order ("b.xml" for b, a). A single-choice dialog keeps only the first
    // path.
    void chosenFilesSplit_data() {
        QTest::addColumn<bool>("multi");
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("file");
        const QString a = QStringLiteral("/data/a.xml");
        const QString b = QStringLiteral("/data/b.xml");
        QTest::newRow("one of several allowed") << true << QStringList{a} << QStringList{a} << a;
        QTest::newRow("two in dialog order") << true << QStringList{b, a} << QStringList{b, a} << QStringLiteral("b.xml");
        QTest::newRow("root folder") << true << QStringList{QStringLiteral("/a.xml"), QStringLiteral("/b.xml")}
                                     << QStringList{QStringLiteral("/a.xml"), QStringLiteral("/b.xml")}
                                     << QStringLiteral("a.xml");
        QTest::newRow("single choice keeps the first") << false << QStringList{a, b} << QStringList{a} << a;
    }
    void chosenFilesSplit() {
        QFETCH(bool, multi);
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, files);
        Ui().pushFileAnswer(ChosenFiles(chosen, 1));
        FileOpenSaveDialog d;
        d.FlagsOfOpenSave = kOpenTable | (multi ? OFN_ALLOWMULTISELECT : 0);
        // The answer's filter value 1 comes back as FilterIndex 2, and a successful run leaves
        // LastErrorCode at 0.
        QVERIFY(d.RunOpenFileDialog());
        QCOMPARE(d.FilesCount(), files.size());
        for (int i = 0; i < files.size(); ++i) QCOMPARE(d.Files(i), files.at(i));
        QTEST(d.File, "file");
        QCOMPARE(d.FilterIndex, 2);
        QCOMPARE(d.LastErrorCode, 0);
    }

    // With one file chosen, index 1 is out of range. It raises error 9 with the frame for
    // FileOpenSaveDialog.Files at step 100.
    void filesOutsideTheRangeRaise() {
        Ui().pushFileAnswer(ChosenFiles({QStringLiteral("/data/a.xml")}));
        FileOpenSaveDialog d;
        QVERIFY(d.RunOpenFileDialog());
        try {
            d.Files(1);
            QFAIL("no error");
        } catch (const ProgramError& e) {
            QCOMPARE(e.number(), 9);
            QVERIFY(e.description().startsWith(QStringLiteral("[Velmora::FileOpenSaveDialog.Files (100)]\r\n")));
        }
    }

    // A cancel gives error code 0. A failure, or an answer with no files at all, gives
    // CDERR_DIALOGFAILURE.
    void cancelIsNoFailure_data() {
        QTest::addColumn<FileDialogResult>("answer");
        QTest::addColumn<int>("errorCode");
        QTest::newRow("cancelled") << Ended(DialogOutcome::Cancelled) << 0;
        QTest::newRow("failed") << Ended(DialogOutcome::Failed) << int(CDERR_DIALOGFAILURE);
        QTest::newRow("chosen nothing") << ChosenFiles({}) << int(CDERR_DIALOGFAILURE);
    }
    void cancelIsNoFailure() {
        QFETCH(FileDialogResult, answer);
        QFETCH(int, errorCode);
        FileOpenSaveDialog d;
        // File is preset so the checks can show that a dialog that ended without a choice leaves
        // it unchanged.
        d.File = QStringLiteral("keep.xml");
        Ui().pushFileAnswer(answer);
        QVERIFY(!d.RunSaveFileDialog());
        QCOMPARE(d.LastErrorCode, errorCode);
        QCOMPARE(d.File, QStringLiteral("keep.xml"));
        QCOMPARE(d.FilesCount(), 0);

        // The callers' wrappers: a cancel gives empty text, a failure is reported as an error.
        Ui().pushFileAnswer(answer);
        try {
            const QString path = mFileOpenSaveDialog::AskFileNameForOpening(
                QStringLiteral("Открыть"), QString(), QString(), 0, kOpenTable, QString());
            QCOMPARE(errorCode, 0);
            QVERIFY(path.isEmpty());
        } catch (const ProgramError& e) {
            QCOMPARE(e.number(), errorCode);
            QVERIFY(e.description().startsWith(
                QStringLiteral("[Velmora::mFileOpenSaveDialog.AskFileNameForOpening (120)]\r\n")));
        }
    }

    // With the UI service removed, both dialogs raise, and the folder argument is left as it was.
    void withoutScreenTheDialogsFail() {
        UiService::install(nullptr);
        QString folder = QStringLiteral("/data");
        bool fileRaised = false;
        bool folderRaised = false;
        try {
            mFileOpenSaveDialog::AskFileNameForSaving(QStringLiteral("Сохранить"), QString(), QString(), 0,
                                                      kSaveTable, QString());
        } catch (const ProgramError&) {
            fileRaised = true;
        }
        try {
            mFolderSelectDialog::RunSHBrowseForFolder(folder, 0, QStringLiteral("Папка"), BIF_NEWDIALOGSTYLE);
        } catch (const ProgramError& e) {
            folderRaised = e.description().contains(QStringLiteral("папки"));
        }
        // The double is reinstalled before the checks, because a failing QVERIFY returns at once
        // and would otherwise leave the following slots with no UI.
        UiService::install(&Ui());
        QVERIFY(fileRaised);
        QVERIFY(folderRaised);
        QCOMPARE(folder, QStringLiteral("/data"));
    }

    // A cancel keeps the caller's folder. Creating folders is allowed only with BIF_NEWDIALOGSTYLE
    // and without BIF_NONEWFOLDERBUTTON, so flag value 0 allows none.
    void folderChoice_data() {
        QTest::addColumn<FolderDialogResult>("answer");
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("createFolder");
        QTest::newRow("chosen") << FolderAnswer(DialogOutcome::Chosen, QStringLiteral("/home/u/Выгрузка"))
                                << int(BIF_NEWDIALOGSTYLE) << true << QStringLiteral("/home/u/Выгрузка") << true;
        QTest::newRow("cancelled keeps the folder") << FolderAnswer(DialogOutcome::Cancelled) << int(BIF_NEWDIALOGSTYLE)
                                                    << false << QStringLiteral("/start") << true;
        QTest::newRow("no new folder button")
            << FolderAnswer(DialogOutcome::Chosen, QStringLiteral("/")) << int(BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON)
            << true << QStringLiteral("/") << false;
        QTest::newRow("old style") << FolderAnswer(DialogOutcome::Cancelled) << 0 << false << QStringLiteral("/start")
                                   << false;
    }
    void folderChoice() {
        QFETCH(FolderDialogResult, answer);
        QFETCH(int, flags);
        Ui().pushFolderAnswer(answer);
        QString folder = QStringLiteral("/start");
        // The folder is passed by reference and overwritten only on a choice. The request records
        // the starting folder it held before the call.
        QTEST(mFolderSelectDialog::RunSHBrowseForFolder(folder, 0, QStringLiteral("Выберите папку"), flags), "chosen");
        QTEST(folder, "folder");
        QCOMPARE(Ui().folderRequests.size(), 1);
        QCOMPARE(Ui().folderRequests.first().folder, QStringLiteral("/start"));
        QCOMPARE(Ui().folderRequests.first().title, QStringLiteral("Выберите папку"));
        QTEST(Ui().folderRequests.first().allowCreateFolder, "createFolder");
    }
};

VELMORA_TEST_MAIN(TestFileDialogs)
#include "tst_file_dialogs.moc"
