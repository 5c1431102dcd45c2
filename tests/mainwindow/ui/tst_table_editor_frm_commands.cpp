// The file, row and column, find, error-move and clipboard commands of the main window, run
// through the dispatcher with scripted dialogs and message boxes.
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/taxpayer/org_data.h"
#include "faulty_device.h"
#include "mainwindow/errors/ui/errors_list.h"
#include "mainwindow/grid/grid_selection.h"
#include "mainwindow/grid/ui/table_grid.h"
#include "mainwindow/recent_files.h"
#include "mainwindow/ui/ask_lines_count_form.h"
#include "mainwindow/ui/care_overwrite_form.h"
#include "mainwindow/ui/clear_selected_lines_form.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "read_only_settings.h"
#include "refused_look.h"
#include "main_window_shown.h"
#include "test_sandbox.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>

namespace {

// QVERIFY in a helper returns only from this helper, so a failed open is recorded as a test
// failure while the calling test goes on to its next step.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Formats each message box recorded by the scripted UI as "title: text" and then clears the
// record, so every call returns only the boxes shown since the previous call; a bare call, as in
// openReplaceOrAppend, just throws the pending boxes away.
QStringList shown() {
    QStringList l;
    for (const auto& s : testsupport::Ui().shown) l << s.title + ": " + s.text;
    testsupport::Ui().shown.clear();
    return l;
}


}  // namespace

// Every test gets a freshly shown main window from init() and loses it in cleanup(). The temporary
// directory is one object shared by all tests and data rows, so tests that write files use
// distinct names, and cutCellLeavesTheTableChanged builds its name from the data tag.
class TestTableEditorFrmCommands : public QObject {
    Q_OBJECT
    std::unique_ptr<TableEditorFrm> w;
    QTemporaryDir dir;

    RawTable& table() { return *w->Table(); }
    GridSelection& sel() { return w->Grid()->Selection(); }
    // Sends the command key through the same dispatcher the window's actions use, so each test
    // exercises the command as a menu or toolbar click would.
    void run(const char* key) { w->HandleActionCommand(QString::fromLatin1(key)); }
    // Rows whose first cell is "r<n>".
    void rows(int n) {
        // Initialize first, so rows left by the window's start or by an earlier call never precede
        // the numbered ones; rows and columns are counted from 1.
        table().Initialize();
        table().AddNewLines(n);
        for (int r = 1; r <= n; ++r) table().SetCell(r, 1, QStringLiteral("r%1").arg(r));
    }
    // Joins column 1 of every row with commas, so an empty cell shows as nothing between two
    // commas; for example, an empty row inserted at 5 gives "r4,,r5".
    QString firstCells() {
        QStringList l;
        for (int r = 1; r <= table().RowsCount(); ++r) l << table().GetCell(r, 1);
        return l.join(',');
    }

private slots:
    void init() {
        // The record of shown boxes and file requests is cleared after the window appears, so only
        // what the test itself triggers is checked.
        QVERIFY(testsupport::ShowMainWindow(w));
        testsupport::Ui().shown.clear();
        testsupport::Ui().fileRequests.clear();
    }
    void cleanup() {
        // The window goes first. The static hooks are reset afterwards because several tests
        // install lambdas that capture their own locals by reference, and a hook left set would
        // call into a finished test's frame.
        w.reset();
        AskLinesCountForm::TestAnswer = nullptr;
        ClearSelectedLinesForm::TestAnswer = nullptr;
        CareOverwriteForm::TestButton = nullptr;
    }

    // ---- files ----

    void openReplaceOrAppend() {
        const QString a = dir.filePath("a.csv"), b = dir.filePath("b.csv");
        writeFile(a, "a1;x\r\na2;y\r\n");
        writeFile(b, "b1\r\n");
        // Queues the path that the next file dialog returns. Without a queued answer the dialog
        // behaves as cancelled, which saveDialogsOfferTheDocumentsKind relies on.
        testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({a}));
        run("file_open");
        // The document starts empty, so opening replaces nothing and asks no replace-or-append
        // question.
        QCOMPARE(shown(), QStringList());  // an empty document asks nothing
        QCOMPARE(firstCells(), QStringLiteral("a1,a2"));
        QCOMPARE(testsupport::Ui().fileRequests.last().title, QStringLiteral("Укажите открываемый файл"));
        // After an open, the window marks the file for the overwrite guard that
        // overwriteGuardOnTheFirstSave exercises.
        QVERIFY(w->fCareOverwrite);

        // "Нет" appends; the document keeps its name and stays modified.
        testsupport::Ui().pushAnswer(MsgAnswer::No);
        // DoOpenFileEx opens the path directly, without a file dialog, so only the queued No is
        // consumed here.
        w->DoOpenFileEx(b);
        const QStringList asked = shown();
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked[0].startsWith(QStringLiteral(
            "Корван-2: Формирование Уведомления о контролируемых сделках: Внимание! У вас уже есть данные в таблице. "
            "Заменить их?\r\n\"Да\" - данные из файла заменят имеющиеся в таблице,\r\n\"Нет\" - данные из файла "
            "будут добавлены в конец таблицы.")));
        QCOMPARE(firstCells(), QStringLiteral("a1,a2,b1"));
        QCOMPARE(table().FileName, a);
        QVERIFY(table().Modified());

        // Cancel to the same question leaves the three rows untouched.
        testsupport::Ui().pushAnswer(MsgAnswer::Cancel);
        w->DoOpenFileEx(b);
        QCOMPARE(firstCells(), QStringLiteral("a1,a2,b1"));
        testsupport::Ui().pushAnswer(MsgAnswer::Yes);
        // Discards the box that the Cancel answered, so the Yes run starts with an empty record.
        shown();
        w->DoOpenFileEx(b);
        QCOMPARE(firstCells(), QStringLiteral("b1"));
        // The recent list holds the latest file first: b was opened after a.
        QCOMPARE(RecentFiles::Read().mid(0, 2), (QStringList{b, a}));
    }

    // The CSV gets a taxpayer file beside it that lacks an expected attribute. The rows still
    // load, one box names the file and the missing attribute, and the stored taxpayer data is not
    // replaced by the file's.
    void incompleteTaxpayerFileIsToldButRowsStay() {
        QDir().mkpath(dir.filePath("tp"));
        const QString csv = dir.filePath("tp/t.csv");
        writeFile(csv, "1;x\r\n2;y\r\n");
        ::OrgData other = mxUtils::LoadOrgData();
        other.OrgName = QStringLiteral("Из файла");
        other.WriteToXML(dir.filePath("tp"));
        // Reads back the taxpayer file that WriteToXML put into the tp folder, so that its text
        // can be altered.
        QFile f(dir.filePath("tp/Velmora.xml"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray xml = f.readAll();
        f.close();
        // Renaming the attribute leaves "AgentDoc" absent, which is what the message at the end
        // must name.
        xml.replace("AgentDoc=", "AgentDocument=");
        writeFile(dir.filePath("tp/Velmora.xml"), xml);
        w->DoOpenFileEx(csv);
        QCOMPARE(table().RowsCount(), 2);
        const QStringList l = shown();
        QCOMPARE(l.size(), 1);
        QVERIFY2(l[0].startsWith(QStringLiteral("Открыть файл: Титульный лист не загружен из файла \"Velmora.xml\"")),
                 qPrintable(l[0]));
        QVERIFY(l[0].contains(QStringLiteral("\"AgentDoc\"")));
        // The name written into the file did not reach the stored data, so the incomplete file was
        // not taken.
        QVERIFY(mxUtils::LoadOrgData().OrgName != other.OrgName);
    }

    // Title pages that cannot be stored (the settings file cannot be written) are told of with the
    // cause; the rows of the file stay loaded and the stored title page as it was.
    void titlePageThatCannotBeStoredIsToldButRowsStay() {
        ::OrgData stored = mxUtils::LoadOrgData();
        stored.OrgName = QStringLiteral("Хранимая");
        // Stores a known title page, which the final comparison uses as the baseline that the
        // read-only settings must leave untouched.
        QVERIFY(mxUtils::SaveOrgData(stored));
        QDir().mkpath(dir.filePath("ro"));
        const QString csv = dir.filePath("ro/t.csv");
        writeFile(csv, "1;x\r\n2;y\r\n");
        ::OrgData other = stored;
        other.OrgName = QStringLiteral("Из файла");
        other.WriteToXML(dir.filePath("ro"));
        const QString xml = dir.filePath("ro/n.xml");
        // A minimal tax-service XML with one transaction numbered 7; after the import the table
        // must hold exactly that one row, with "7" in column 1.
        writeFile(xml, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Файл><Документ ОтчетГод=\"2021\">"
                                      "<СвНП><НПЮЛ НаимОрг=\"Из уведомления\"/></СвНП><УвКонтрСд><СвКонтрСд НомПорСд=\"7\">"
                                      "<СвПредмСд ТипПредСд=\"1\"><ПерПредСд НаимПредСд=\"Бумага\"/></СвПредмСд>"
                                      "</СвКонтрСд></УвКонтрСд></Документ></Файл>")
                           .toUtf8());
        {
            // While this object lives, the settings cannot be written, so both the open and the
            // import fail to store their title page; leaving the block restores writing before the
            // stored data is read back.
            testsupport::ReadOnlyUserSettings readOnly;
            w->DoOpenFileEx(csv);
            QCOMPARE(table().RowsCount(), 2);
            // Marks the table unmodified so the import does not first ask the close question,
            // which would add a third box to the two expected.
            table().SetModified(false);
            w->DoLoadFromXML(xml);
            QCOMPARE(table().RowsCount(), 1);
            QCOMPARE(table().GetCell(1, 1), QStringLiteral("7"));
        }
        const QStringList l = shown();
        QCOMPARE(l.size(), 2);
        QVERIFY2(l[0].startsWith(QStringLiteral("Открыть файл: Титульный лист не загружен из файла \"Velmora.xml\"")),
                 qPrintable(l[0]));
        QVERIFY2(l[1].startsWith(QStringLiteral("Загрузка данных из XML-файла формата ФНС: Титульный лист из файла \"%1\" "
                                                "не сохранён")
                                     .arg(xml)),
                 qPrintable(l[1]));
        // Each of the two boxes must carry the settings-write cause, not just the first.
        for (const QString& text : l)
            QVERIFY2(text.contains(QStringLiteral("Не удалось сохранить настройки программы.\r\nНет прав на запись")),
                     qPrintable(text));
        QCOMPARE(mxUtils::LoadOrgData(), stored);
    }

    // A path with "&" shows as it is in the menu, not with the next letter taken for a mnemonic.
    void recentPathWithAmpersand() {
        const QString path = dir.filePath("R&D/Сделки & договоры.csv");
        RecentFiles::Add(path);
        // Rebuilds the history actions from the recent list; the action's icon text must equal the
        // raw path, with both ampersands kept.
        w->ModifyHistoryFiles(QString());
        QCOMPARE(w->Tool("historyfile01")->iconText(), path);
    }

    void missingFileKeepsItsEntry() {
        const QString gone = dir.filePath("gone.csv");
        RecentFiles::Add(gone);
        // Rebuilds the menu from the list so that historyfile01 names the missing file.
        w->ModifyHistoryFiles(QString());
        QCOMPARE(w->Tool("historyfile01")->text(), gone);
        run("historyfile01");
        QCOMPARE(shown(), QStringList{"Открыть файл: Файл \"" + gone + "\" не найден."});
        // A failed open from history leaves the entry at the head of the list, not removed.
        QCOMPARE(RecentFiles::Read().first(), gone);
    }

    void overwriteGuardOnTheFirstSave() {
        const QString a = dir.filePath("guard.csv");
        writeFile(a, "g1\r\n");
        w->DoOpenFileEx(a);
        table().SetCell(1, 2, QStringLiteral("edit"));
        int asked = 0;
        // Counts how often the guard is shown and answers it with the original file, so the save
        // goes over the opened file.
        CareOverwriteForm::TestButton = [&] {
            ++asked;
            return int(CareOverwriteForm::kOriginal);
        };
        QVERIFY(w->DoSaveFile());
        QCOMPARE(asked, 1);
        QVERIFY(!table().Modified());
        // A save over the original clears the guard, so the second save below must not ask again
        // and the count stays at 1.
        QVERIFY(!w->fCareOverwrite);
        table().SetCell(1, 3, QStringLiteral("again"));
        QVERIFY(w->DoSaveFile());
        QCOMPARE(asked, 1);
        // Reloads the file from disk to prove that the unguarded second save really reached it.
        table().Initialize();
        QString msg;
        QVERIFY(table().LoadFromFile(a, msg));
        QCOMPARE(table().GetCell(1, 3), QStringLiteral("again"));
    }

    // A file whose look the system refused (here a failing disk) is told once, in the command's own
    // box, as a refused read with the system's reason and the folder: nothing is opened, added or
    // imported, and the table's original file is not saved over without its warning.
    void lookRefusedIsToldOnce_data() {
        // Each row pairs a command with the head of the one box expected: the box title, then the
        // words that open the text.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("told");  // the box's title and the text's head
        QTest::newRow("open") << "file_open" << "Открыть файл: Файл не открыт: ";
        QTest::newRow("add rows from a file") << "append_lines_from_file" << "Открыть файл: Файл не открыт: ";
        QTest::newRow("import") << "load_from_xml" << "Загрузка данных из XML-файла формата ФНС: Файл не открыт: ";
        QTest::newRow("save over the original") << "file_save" << "Сохранить: Действие \"Сохранить\" не выполнено: ";
    }
    void lookRefusedIsToldOnce() {
        QFETCH(QString, command);
        QFETCH(QString, told);
        const QString looked = dir.filePath("c.csv");
        writeFile(looked, "c1\r\n");
        // Only the save row opens the file first and edits it, so that a save over the original
        // has something to write.
        const bool save = command == QLatin1String("file_save");
        if (save) {
            w->DoOpenFileEx(looked);
            table().SetCell(1, 2, QStringLiteral("edit"));
        }
        // Opening before the failure must have shown nothing, so the single box checked later
        // comes from the command alone.
        QCOMPARE(shown(), QStringList());
        // Answers the overwrite guard with the original file, so the save row reaches the refused
        // file rather than stopping at the guard.
        CareOverwriteForm::TestButton = [] { return int(CareOverwriteForm::kOriginal); };
        // The same false flag is handed to RefusedLookWords below, so the expected reason words
        // match the failure set up here.
        QVERIFY(testsupport::WhileLookRefused(looked, false, [&] {
            if (!save) testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({looked}));
            run(command.toLatin1().constData());
        }));
        QCOMPARE(shown(), QStringList{told + testsupport::RefusedLookWords(looked, false)});
        // For the save row the opened row stays; for the other rows nothing was loaded into the
        // fresh window, so both the cells and the file name stay empty.
        QCOMPARE(firstCells(), save ? QStringLiteral("c1") : QString());
        QCOMPARE(table().FileName, save ? looked : QString());
        QFile original(looked);
        QVERIFY(original.open(QIODevice::ReadOnly));
        // The file on disk keeps its exact bytes, so the refused save wrote nothing over it.
        QCOMPARE(original.readAll(), QByteArray("c1\r\n"));
    }

    // Save As and the overwrite guard's new name offer the document's own kind first, so the folder's
    // files of that kind show; a document without a file is offered as a workbook.
    void saveDialogsOfferTheDocumentsKind_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QStringList>("filters");
        const QString csv = QStringLiteral("Файл CSV (*.csv)"), excel = QStringLiteral("Документ Excel (*.xls *.xlsx)"),
                      all = QStringLiteral("Все файлы (*)");
        // Each row expects the document's own kind first: upper-case ".CSV" still counts as CSV,
        // ".txt" widens the CSV filter to include *.txt, and a document without a file puts the
        // workbook first.
        QTest::newRow("CSV") << "t.csv" << QStringList({csv, excel, all});
        QTest::newRow("CSV in capitals") << "T.CSV" << QStringList({csv, excel, all});
        QTest::newRow("workbook") << "t.xlsx" << QStringList({excel, csv, all});
        QTest::newRow("CSV under .txt") << "t.txt" << QStringList({"Файл CSV (*.csv *.txt)", excel, all});
        QTest::newRow("no file") << "" << QStringList({excel, csv, all});
    }
    void saveDialogsOfferTheDocumentsKind() {
        QFETCH(QString, document);
        QFETCH(QStringList, filters);
        rows(2);
        const QString path = document.isEmpty() ? QString() : dir.filePath(document);
        table().FileName = path;
        // No answer is queued, so the dialog returns nothing and Save As is cancelled after the
        // dialog has been recorded.
        run("file_save_as");  // cancelled
        QCOMPARE(testsupport::Ui().fileRequests.size(), 1);
        QCOMPARE(testsupport::Ui().fileRequests[0].nameFilters, filters);
        // Index 0 preselects the first filter, which is the document's own kind.
        QCOMPARE(testsupport::Ui().fileRequests[0].filterIndex, 0);
        QCOMPARE(testsupport::Ui().fileRequests[0].fileName, path);
        // The overwrite guard needs a file on disk, so the row without a file stops here.
        if (path.isEmpty()) return;
        // The guard over the file just opened: a new name asked for, then Отмена.
        writeFile(path, "old\r\n");
        w->fCareOverwrite = true;
        // The guard's answers are taken front first, one for each time the guard asks: first a new
        // name, whose dialog gets no queued file, then Cancel, so DoSaveFile returns false.
        QList<int> buttons = {CareOverwriteForm::kNewName, CareOverwriteForm::kCancel};
        CareOverwriteForm::TestButton = [&] { return buttons.takeFirst(); };
        QVERIFY(!w->DoSaveFile());
        QCOMPARE(testsupport::Ui().fileRequests.size(), 2);
        // The guard's dialog for a new name is the second file request, and it offers the same
        // filters and prefilled name as Save As.
        QCOMPARE(testsupport::Ui().fileRequests[1].nameFilters, filters);
        QCOMPARE(testsupport::Ui().fileRequests[1].fileName, path);
    }

    void saveWithoutNameRunsSaveAs() {
        rows(2);
        table().FileName.clear();
        const QString target = dir.filePath("new.csv");
        testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({target}));
        // With no file name, the save opens the Save As dialog, and the queued path becomes the
        // document's file and the head of the recent list.
        QVERIFY(w->DoSaveFile());
        QCOMPARE(testsupport::Ui().fileRequests.last().title, QStringLiteral("Сохранить файл"));
        QCOMPARE(table().FileName, target);
        QVERIFY(QFileInfo::exists(target));
        QCOMPARE(RecentFiles::Read().first(), target);
    }

    // A workbook cell takes 32 767 characters, a CSV file only what windows-1251 holds: a save that
    // cut a longer cell, or wrote "?" for a character the code page lacks (told by its warning),
    // leaves the table changed, its title marked, and the close question asked, so the text the file
    // lacks is not lost by closing; the close question's own save keeps the window open.
    void cutCellLeavesTheTableChanged_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("modifiedBefore");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("warning");
        // Forty thousand characters exceed the workbook's 32 767 limit that the warning names.
        const QString longText = QStringLiteral("д").repeated(40000);
        // Text with characters outside windows-1251, which the CSV writer replaces with "?".
        const QString lacking = QStringLiteral("Café Müller \U0001F600");
        const QString cut = QStringLiteral("целиком: ячейка книги Excel вмещает не более 32 767 знаков. В файле обрезаны "
                                           "(в таблице они остались целыми): строка 2, кол. 37.");
        const QString replaced = QStringLiteral("как есть: в кодировке windows-1251, в которой записывается файл CSV, нет "
                                                "некоторых их знаков. В файле эти знаки заменены знаком \"?\" (в таблице "
                                                "ячейки остались прежними): строка 2, кол. 37.");
        QTest::newRow("save as") << "file_save_as" << true << "xlsx" << longText << cut;
        QTest::newRow("save over its workbook, unchanged before") << "file_save" << false << "xlsx" << longText << cut;
        QTest::newRow("the close question's save") << "close" << true << "xlsx" << longText << cut;
        QTest::newRow("save as CSV") << "file_save_as" << true << "csv" << lacking << replaced;
        QTest::newRow("save over its CSV, unchanged before") << "file_save" << false << "csv" << lacking << replaced;
        QTest::newRow("the close question's save into CSV") << "close" << true << "csv" << lacking << replaced;
    }
    void cutCellLeavesTheTableChanged() {
        QFETCH(QString, how);
        QFETCH(bool, modifiedBefore);
        QFETCH(QString, suffix);
        QFETCH(QString, text);
        QFETCH(QString, warning);
        const QString question = QStringLiteral("Данные не сохранены: Данные были изменены. Сохранить изменения в файл?");
        // Each data row writes its own file in the shared directory; spaces in the tag become
        // underscores.
        const QString target =
            dir.filePath(QStringLiteral("long-%1.%2").arg(QTest::currentDataTag(), suffix).replace(' ', '_'));
        rows(2);
        const QString longText = text;
        // Row 2, column 37 is the cell that both warnings name as "строка 2, кол. 37".
        table().SetCell(2, 37, longText);
        if (how == QLatin1String("file_save_as")) {
            testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({target}));
        } else {
            table().FileName = target;
            // For the rows with modifiedBefore false, the table starts unmodified, so the later
            // check proves that the warning itself marks it as changed.
            table().SetModified(modifiedBefore);
        }
        // rows() leaves the table modified, so for the Save As and close rows the title already
        // ends with " *".
        QCOMPARE(w->windowTitle().endsWith(QStringLiteral(" *")), modifiedBefore);
        if (how == QLatin1String("close")) {
            // Yes to the close question saves, and after that incomplete save close() must refuse
            // and the window must stay visible.
            testsupport::Ui().pushAnswer(MsgAnswer::Yes);
            QVERIFY(!w->close());
            QVERIFY(w->isVisible());
        } else {
            run(qPrintable(how));
        }
        QStringList told = shown();
        // In the close row the first box is the close question itself; what remains must be the
        // save warning alone.
        if (how == QLatin1String("close")) QCOMPARE(told.takeFirst(), question);
        QCOMPARE(told.size(), 1);
        QCOMPARE(told[0], QStringLiteral("Сохранить файл: Таблица сохранена, но не все ячейки записаны в файл \"") + target +
                              QStringLiteral("\" ") + warning);
        QVERIFY(QFileInfo::exists(target));
        QCOMPARE(table().FileName, target);
        // The table keeps the full text even though the file holds less.
        QCOMPARE(table().GetCell(2, 37), longText);
        QVERIFY(table().Modified());
        QVERIFY2(w->windowTitle().endsWith(QStringLiteral(" *")), qPrintable(w->windowTitle()));
        // Closing asks before the text goes.
        testsupport::Ui().pushAnswer(MsgAnswer::Cancel);
        QVERIFY(!w->close());
        QCOMPARE(shown(), QStringList{question});
    }

    // A table saved beside a taxpayer file that cannot be replaced is a saved document; the warning
    // names that file and the cause.
    void saveBesideReadOnlyTaxpayerFile() {
        rows(2);
        QDir().mkpath(dir.filePath("ro"));
        const QString taxpayer = dir.filePath("ro/Velmora.xml");
        writeFile(taxpayer, "<old/>");
        // The taxpayer file beside the target is made read-only for its owner.
        QFile::setPermissions(taxpayer, QFile::ReadOwner);
        const QString target = dir.filePath("ro/t.csv");
        testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({target}));
        {
            // Root may replace a read-only file: the device refuses as the file system refuses a user.
            testsupport::FaultyDevice device(testsupport::FaultyDevice::Fault::Open, EACCES, ".Velmora.xml.");
            QVERIFY(w->DoSaveFileAs());
        }
        QCOMPARE(table().FileName, target);
        // The table itself was written, so the document counts as saved: not modified, with its
        // name and recent entry updated.
        QVERIFY(!table().Modified());
        QVERIFY(QFileInfo::exists(target));
        QCOMPARE(RecentFiles::Read().first(), target);
        // Only one box, a warning under the save title that names the taxpayer file and the
        // write-permission cause.
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown[0].title, QStringLiteral("Сохранить файл"));
        QVERIFY(testsupport::Ui().shown[0].text.contains(taxpayer));
        QVERIFY2(testsupport::Ui().shown[0].text.contains(QStringLiteral("Нет прав на запись")),
                 qPrintable(testsupport::Ui().shown[0].text));
        QFile f(taxpayer);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The taxpayer file keeps its old content.
        QCOMPARE(f.readAll(), QByteArray("<old/>"));
    }

    // The import asks the close question, with its caption, whenever the document is modified: also
    // when every row was deleted (the import would take the title page too).
    void xmlImportAsksBeforeUnsavedEditsGo() {
        const QString question = QStringLiteral("Данные не сохранены: Данные были изменены. Сохранить изменения в файл?");
        rows(3);
        // Clearing the flag and then deleting every row shows that the deletion alone marks the
        // document modified, even with zero rows left.
        table().SetModified(false);
        testsupport::Ui().pushAnswer(MsgAnswer::Cancel);
        table().DeleteRows(1, 3);
        QCOMPARE(table().RowsCount(), 0);
        QVERIFY(table().Modified());
        // Cancel to the close question stops the import before the file is read, so the path need
        // not exist.
        w->DoLoadFromXML(dir.filePath("any.xml"));
        QCOMPARE(shown(), QStringList{question});

        rows(3);
        QVERIFY(table().Modified());
        testsupport::Ui().pushAnswer(MsgAnswer::Cancel);
        w->DoLoadFromXML(dir.filePath("any.xml"));
        QCOMPARE(shown(), QStringList{question});
        QCOMPARE(table().RowsCount(), 3);
        // No discards the edits and goes on; the missing file then gives a second box under the
        // import's title.
        testsupport::Ui().pushAnswer(MsgAnswer::No);
        w->DoLoadFromXML(dir.filePath("missing.xml"));
        const QStringList l = shown();
        QCOMPARE(l.size(), 2);
        QVERIFY(l[1].startsWith(QStringLiteral("Загрузка данных из XML-файла формата ФНС: ")));
    }

    // ---- rows and columns ----

    void rowCommandsAndTheCurrentRow() {
        rows(10);
        // Row 5 holds r5, so the inserted empty row takes position 5 and the current row stays on
        // it.
        w->SetCurrentRow(5);
        run("insert_line");
        QCOMPARE(firstCells(), QStringLiteral("r1,r2,r3,r4,,r5,r6,r7,r8,r9,r10"));
        QCOMPARE(w->CurrentRow(), 5);

        // After the insertion, row 8 holds r7; the duplicate goes below it and the current row
        // moves to the copy at 9.
        w->SetCurrentRow(8);  // r7
        run("dublicate_line");
        QCOMPARE(table().GetCell(8, 1), QStringLiteral("r7"));
        QCOMPARE(table().GetCell(9, 1), QStringLiteral("r7"));
        QCOMPARE(w->CurrentRow(), 9);

        // Deleting the last of 12 rows leaves 11, and the current row moves to the new last row.
        w->SetCurrentRow(table().RowsCount());
        run("delete_line");
        QCOMPARE(table().RowsCount(), 11);
        QCOMPARE(w->CurrentRow(), 11);

        // The hook returns 4 only for the exact question text and -1 for anything else, so a
        // changed prompt fails the count: 11 plus 4 gives 15, with the current row on the last
        // added row.
        AskLinesCountForm::TestAnswer = [](const QString& q) {
            return q == QStringLiteral("Укажите количество строк, которые необходимо добавить в конец документа:") ? 4
                                                                                                                   : -1;
        };
        run("add_lines");
        QCOMPARE(table().RowsCount(), 15);
        QCOMPARE(w->CurrentRow(), 15);
    }

    void insertIntoEmptyDocumentAppends() {
        table().Initialize();
        // Insert on an empty document adds one row instead of doing nothing.
        run("insert_line");
        QCOMPARE(table().RowsCount(), 1);
    }

    void deleteSelectedRows() {
        rows(10);
        // The two ranges add up to rows 3–5 and row 8; deleting these four rows asks nothing, and
        // the current row lands on position 3, where the first deleted row was.
        sel().SetRowSelectionRange(3, 5, true);
        sel().SetRowSelectionRange(8, 8, true);
        run("delete_sel_lines");
        QCOMPARE(shown(), QStringList());
        QCOMPARE(firstCells(), QStringLiteral("r1,r2,r6,r7,r9,r10"));
        QCOMPARE(w->CurrentRow(), 3);
        QCOMPARE(w->SelectionKind(), 0);

        rows(200);
        // Deleting 150 selected rows asks first, with the count in the question; No keeps all 200
        // rows.
        sel().SetRowSelectionRange(1, 150, true);
        testsupport::Ui().pushAnswer(MsgAnswer::No);
        run("delete_sel_lines");
        QCOMPARE(shown(), QStringList{"Удаление строк: Удалить 150 выделенных строк?"});
        QCOMPARE(table().RowsCount(), 200);

        // The block covers rows 2 to 4 (top, left, bottom, right), so delete_line counts three
        // rows with selected cells, and Yes leaves 200 − 3 = 197.
        sel().SetSelectedBlock(2, 3, 4, 5);
        testsupport::Ui().pushAnswer(MsgAnswer::Yes);
        run("delete_line");
        QCOMPARE(shown(), QStringList{"Удаление строк: Удалить 3 строки с выделенными ячейками?"});
        QCOMPARE(table().RowsCount(), 197);

        // A column selection holds no whole rows, so delete_sel_lines only tells the user to
        // select rows and deletes nothing.
        sel().SetColSelectionRange(4, 4, true);
        run("delete_sel_lines");
        QCOMPARE(shown(), QStringList{"Удаление строк: Необходимо выделить строки, которые следует удалить."});
        QCOMPARE(table().RowsCount(), 197);
    }

    void columnInsertAndDeleteMoveErrorMarks() {
        rows(3);
        table().SetCell(2, 40, QStringLiteral("v40"));
        table().SetCell(2, 96, QStringLiteral("v96"));
        table().errStorage()->AddCellError(table().RowNumToRowID(2), 40, QStringLiteral("e"));
        // Without a selected column, insert_col changes nothing.
        run("insert_col");  // no column selected: nothing
        QCOMPARE(table().GetCell(2, 40), QStringLiteral("v40"));
        sel().SetColSelectionRange(40, 40, true);
        // Inserting at column 40 moves v40 and its error mark to column 41. Column 96 is the last
        // column (find treats it as the row's end), so its value is pushed out rather than kept.
        run("insert_col");
        QCOMPARE(table().GetCell(2, 41), QStringLiteral("v40"));
        QCOMPARE(table().GetCell(2, 96), QString());
        QVERIFY(table().errStorage()->CellHasErrors(table().RowNumToRowID(2), 41));
        QVERIFY(!table().errStorage()->CellHasErrors(table().RowNumToRowID(2), 40));
        // Deleting the still selected column 40 removes the inserted empty column, and v40 and its
        // mark come back to 40.
        run("delete_col");
        QCOMPARE(table().GetCell(2, 40), QStringLiteral("v40"));
        QVERIFY(table().errStorage()->CellHasErrors(table().RowNumToRowID(2), 40));
        // A second delete removes column 40 itself together with the only error mark.
        run("delete_col");
        QCOMPARE(table().errStorage()->ErrorsCount(), 0);
        QCOMPARE(w->SelectionKind(), 3);
    }

    // After a command that loads rows or deletes rows or columns, the errors pane's count line
    // tells the document's count (here three errors before the command, the line stale at 99).
    void errorsPaneCountAfterCommands_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("line");
        // Three errors are set up on rows 2, 3 and 4. Deleting the current row 2 leaves 2,
        // deleting rows 2–4 leaves none and an empty line, and clearing rows 2–3 with deletion
        // leaves 1.
        QTest::newRow("delete the row") << "delete_line" << "При проверке выявлено: 2 ошибки";
        QTest::newRow("delete selected rows") << "delete_sel_lines" << "";
        QTest::newRow("Delete key, rows go") << "clear_selected" << "При проверке выявлено: 1 ошибка";
        // Deleting column 5 drops the cell error on row 2, leaving 2; inserting a column there
        // moves the marks but keeps all 3.
        QTest::newRow("delete the column") << "delete_col" << "При проверке выявлено: 2 ошибки";
        QTest::newRow("insert a column") << "insert_col" << "При проверке выявлено: 3 ошибки";
        QTest::newRow("open, replacing") << "file_open" << "";
        // Any load drops the marks of the rows already there.
        QTest::newRow("open, appending") << "file_open No" << "";
        QTest::newRow("append rows from a file") << "append_lines_from_file" << "";
        QTest::newRow("import XML") << "load_from_xml" << "";
    }
    void errorsPaneCountAfterCommands() {
        QFETCH(QString, command);
        QFETCH(QString, line);
        rows(4);
        ErrStorage& errors = *table().errStorage();
        errors.AddCellError(table().RowNumToRowID(2), 5, QStringLiteral("e1"));
        errors.AddRowError(table().RowNumToRowID(3), QStringLiteral("e2"));
        errors.AddCellError(table().RowNumToRowID(4), 7, QStringLiteral("e3"));
        // A stale count of 99 proves that the line shown afterwards was recomputed by the command.
        w->theErrors->SetErrorsCount(99, true);
        w->SetCurrentRow(2);
        const QString csv = dir.filePath("more.csv");
        writeFile(csv, "m1\r\n");
        const QString xml = QStringLiteral(VELMORA_SOURCE_DIR "/tests/data/data/xml_full.xml");
        if (command == "delete_sel_lines") sel().SetRowSelectionRange(2, 4, true);
        if (command == "clear_selected") {
            sel().SetRowSelectionRange(2, 3, true);
            // Whole rows selected for clear_selected bring up the clear-or-delete form, and this
            // hook answers it with deletion.
            ClearSelectedLinesForm::TestAnswer = [](int) { return ClearSelectedLinesForm::kDelete; };
            // clear_selected acts on the grid only while it has focus.
            w->Grid()->setFocus();
        }
        if (command.endsWith("_col")) sel().SetColSelectionRange(5, 5, true);
        if (command.startsWith("file_open")) {
            testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({csv}));
            // The second answer goes to the replace-or-append question: Yes replaces, No appends.
            testsupport::Ui().pushAnswer(command.endsWith("No") ? MsgAnswer::No : MsgAnswer::Yes);
            // The row's suffix only picks the answer; the real command key is file_open.
            command = "file_open";
        }
        if (command == "append_lines_from_file") testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({csv}));
        if (command == "load_from_xml") {
            // An unmodified table lets the import go ahead without the close question, which would
            // take the queued file answer's place.
            table().SetModified(false);
            testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({xml}));
        }
        run(command.toLatin1().constData());
        QCOMPARE(w->theErrors->theMessage->text(), line);
        // The count is the fourth space-separated word of the line, for example "2" in "При
        // проверке выявлено: 2 ошибки"; an empty line means no errors are left.
        QCOMPARE(errors.ErrorsCount(), line.isEmpty() ? 0 : line.section(' ', 3, 3).toInt());
    }

    // ---- find and errors ----

    void findAcrossRowsWithoutWrap() {
        rows(6);
        table().SetCell(5, 96, QStringLiteral("край"));
        table().SetCell(6, 1, QStringLiteral("Ёлка и ПРИМЕР"));
        table().SetCell(4, 96, QStringLiteral("пример"));
        // Starting in the last column of row 5, find_next continues at column 1 of row 6 and
        // matches "ПРИМЕР" regardless of case.
        w->SetCurrentRow(5);
        w->SetCurrentCol(96);
        w->FindBox()->setEditText(QStringLiteral("пример"));
        run("find_next");
        QCOMPARE(w->CurrentRow(), 6);
        QCOMPARE(w->CurrentCol(), 1);
        // find_prev from row 6, column 1 goes back to the last column of row 4.
        run("find_prev");
        QCOMPARE(w->CurrentRow(), 4);
        QCOMPARE(w->CurrentCol(), 96);
        w->FindBox()->setEditText(QStringLiteral("50%_"));
        run("find_next");
        QCOMPARE(shown(), QStringList{"Поиск: Контекст \"50%_\" не найден."});
        // A failed search leaves the current cell where it was.
        QCOMPARE(w->CurrentRow(), 4);
        w->FindBox()->setEditText(QStringLiteral("ПРИМЕР"));
        run("find_next");
        w->FindBox()->setEditText(QStringLiteral("пример"));
        run("find_next");
        // The history keeps each searched text in order, with the two spellings that differ only
        // in case as separate entries.
        QCOMPARE(w->fFindHistory, (QStringList{"50%_", "ПРИМЕР", "пример"}));
        QCOMPARE(w->fLastFindText, QStringLiteral("пример"));
        // The search for "ПРИМЕР" succeeded silently on row 6; the next one starts there and does
        // not wrap to the top, so it reports not found.
        QCOMPARE(shown(), QStringList{"Поиск: Контекст \"пример\" не найден."});  // from row 6 on
        table().Initialize();
        // With an empty table, find shows no box at all.
        run("find_next");
        QCOMPARE(shown(), QStringList());
    }

    void errorMoves() {
        rows(6);
        run("err_first");
        run("err_prev");
        run("err_next");
        const QString none = QStringLiteral("Переход на ошибочную строку: Строки, содержащие ошибки, отсутствуют.");
        // With no errors, each of the three moves gives the same box.
        QCOMPARE(shown(), (QStringList{none, none, none}));
        table().errStorage()->AddRowError(table().RowNumToRowID(3), QStringLiteral("e"));
        run("err_first");
        QCOMPARE(w->CurrentRow(), 3);
        // With a single error row, there is nothing below or above it, so both moves tell so and
        // leave the current row on 3.
        run("err_next");
        run("err_prev");
        QCOMPARE(shown(), (QStringList{"Переход на ошибочную строку: Ниже ошибочных строк не найдено.",
                                       "Переход на ошибочную строку: Выше ошибочных строк не найдено."}));
        QCOMPARE(w->CurrentRow(), 3);
    }

    // ---- clipboard ----

    void clearThresholds() {
        rows(101);
        w->Grid()->setFocus();
        // clear_selected acts on the grid's selection only when the grid holds focus.
        QVERIFY(w->GridHasFocus());
        // A 10×10 block is 100 cells and is cleared without asking.
        sel().SetSelectedBlock(1, 1, 10, 10);
        run("clear_selected");
        QCOMPARE(shown(), QStringList());
        QCOMPARE(table().GetCell(10, 1), QString());
        // Ten rows by eleven columns is 110 cells, so the question comes, and No keeps r11.
        sel().SetSelectedBlock(11, 1, 20, 11);
        testsupport::Ui().pushAnswer(MsgAnswer::No);
        run("clear_selected");
        QCOMPARE(shown(), QStringList{"Очистка ячеек: Очистить выделенные ячейки?"});
        QCOMPARE(table().GetCell(11, 1), QStringLiteral("r11"));
        // Column 1 spans 101 rows, 101 cells, so it asks.
        sel().SetColSelectionRange(1, 1, true);
        testsupport::Ui().pushAnswer(MsgAnswer::Yes);
        run("clear_selected");
        QCOMPARE(shown().size(), 1);
        QCOMPARE(table().GetCell(101, 1), QString());
        // With 100 rows left, the same column is 100 cells again and clears without a question,
        // which places the limit at 100.
        table().DeleteRows(101, 1);
        table().SetCell(5, 1, QStringLiteral("x"));
        sel().SetColSelectionRange(1, 1, true);
        run("clear_selected");
        QCOMPARE(shown(), QStringList());
        QCOMPARE(table().GetCell(5, 1), QString());
    }

    void clearWholeRowsAsksWhatToDo() {
        rows(6);
        w->Grid()->setFocus();
        QList<int32_t> asked;
        int32_t answer = ClearSelectedLinesForm::kClear;
        // The form receives the number of selected rows, and the captured answer lets the test
        // change the reply between runs.
        ClearSelectedLinesForm::TestAnswer = [&](int32_t n) {
            asked << n;
            return answer;
        };
        sel().SetRowSelectionRange(2, 3, true);
        run("clear_selected");
        QCOMPARE(asked, QList<int32_t>{2});
        QCOMPARE(firstCells(), QStringLiteral("r1,,,r4,r5,r6"));
        answer = ClearSelectedLinesForm::kDelete;
        // The selection is reset first because SetRowSelectionRange adds to the existing
        // selection, as deleteSelectedRows shows.
        sel().ResetSelection(true);
        sel().SetRowSelectionRange(4, 5, true);
        run("clear_selected");
        QCOMPARE(firstCells(), QStringLiteral("r1,,,r6"));
        QCOMPARE(shown(), QStringList());
    }

    void copyAndPasteThroughTheDesktopClipboard() {
        rows(5);
        table().SetCell(1, 2, QStringLiteral("a\tb"));
        sel().SetSelectedBlock(1, 1, 2, 2);
        run("cb_copy");
        // Cells are joined by tabs and rows end with CRLF; a cell holding a tab is quoted, and the
        // empty cell at row 2, column 2 gives an empty field.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("r1\t\"a\tb\"\r\nr2\t\r\n"));
        QVERIFY(w->ClipboardHasDataToPaste());
        QVERIFY(w->Tool("cb_paste")->isEnabled());
        sel().ResetSelection(true);
        w->SetCurrentRow(4);
        w->SetCurrentCol(3);
        // The 2×2 block lands with its top-left at row 4, column 3, the quoted cell comes back
        // unquoted, no rows are added, and the pasted block becomes the selection, ending at row
        // 5, column 4.
        run("cb_paste");
        QCOMPARE(table().GetCell(4, 3), QStringLiteral("r1"));
        QCOMPARE(table().GetCell(4, 4), QStringLiteral("a\tb"));
        QCOMPARE(table().RowsCount(), 5);
        QCOMPARE(w->SelectionKind(), 1);
        QCOMPARE(sel().BlockBottom(), 5);
        QCOMPARE(sel().BlockRight(), 4);

        // The question shows the target block, and No puts the selection back.
        sel().SetSelectedBlock(1, 5, 1, 5);
        testsupport::Ui().pushAnswer(MsgAnswer::No);
        // A 2×2 clipboard into a one-cell selection asks first, showing the target block; No keeps
        // the one-cell selection and pastes nothing.
        QGuiApplication::clipboard()->setText(QStringLiteral("1\t2\r\n3\t4\r\n"));
        run("cb_paste");
        QCOMPARE(shown().size(), 1);
        QCOMPARE(w->SelectionKind(), 1);
        QCOMPARE(sel().BlockRight(), 5);
        QCOMPARE(table().GetCell(1, 5), QString());

        // The row-number column takes nothing.
        sel().ResetSelection(true);
        // Column 0 is the row-number column, so paste there writes nothing and r1 stays.
        w->SetCurrentCol(0);
        run("cb_paste");
        QCOMPARE(table().GetCell(1, 1), QStringLiteral("r1"));
    }

    // The clipboard keys typed on the grid run the window's commands on the window's selection;
    // the grid's own copy of the current cell must not take their place.
    void clipboardKeysOnTheGrid_data() {
        QTest::addColumn<int>("copyKey");
        QTest::addColumn<int>("copyMods");
        QTest::addColumn<int>("pasteKey");
        QTest::addColumn<int>("pasteMods");
        QTest::addColumn<bool>("frozenPane");
        QTest::newRow("Ctrl+Insert, Shift+Insert") << int(Qt::Key_Insert) << int(Qt::ControlModifier)
                                                   << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl+C, Ctrl+V") << int(Qt::Key_C) << int(Qt::ControlModifier) << int(Qt::Key_V)
                                        << int(Qt::ControlModifier) << false;
        QTest::newRow("Ctrl+Insert on the fixed columns")
            << int(Qt::Key_Insert) << int(Qt::ControlModifier) << int(Qt::Key_Insert) << int(Qt::ShiftModifier)
            << true;
    }
    void clipboardKeysOnTheGrid() {
        QFETCH(int, copyKey);
        QFETCH(int, copyMods);
        QFETCH(int, pasteKey);
        QFETCH(int, pasteMods);
        QFETCH(bool, frozenPane);
        rows(5);
        table().SetCell(2, 2, QStringLiteral("b2"));
        // Key clicks reach the focused widget only once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // The frozen row pastes from fixed column 1 inside the grid's frozen pane; the other rows
        // paste into the main grid at column 3.
        QWidget* view = frozenPane ? static_cast<QWidget*>(w->Grid()->Frozen()) : w->Grid();
        w->SetCurrentRow(3);
        w->SetCurrentCol(frozenPane ? 1 : 3);
        view->setFocus();
        QTRY_VERIFY(view->hasFocus());
        // The current cell is row 3, outside this selection, so the expected clipboard text shows
        // that the window's selection was copied, not the grid's current cell.
        sel().SetSelectedBlock(1, 1, 2, 2);
        // Seeding the clipboard with "old" makes a copy that never happened visible.
        QGuiApplication::clipboard()->setText(QStringLiteral("old"));

        QTest::keyClick(view, Qt::Key(copyKey), Qt::KeyboardModifiers(copyMods));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("r1\t\r\nr2\tb2\r\n"));

        sel().ResetSelection(true);
        w->SetCurrentRow(4);
        w->SetCurrentCol(frozenPane ? 1 : 3);
        // The key goes to whichever widget holds focus after the copy, as a user's next key would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(pasteKey), Qt::KeyboardModifiers(pasteMods));
        QCOMPARE(table().GetCell(5, frozenPane ? 2 : 4), QStringLiteral("b2"));
        QCOMPARE(table().GetCell(4, frozenPane ? 1 : 3), QStringLiteral("r1"));
        // Neither key started a cell edit.
        QVERIFY(!w->GridIsEditing());

        // Delete clears the pasted block, which is the selection now.
        QCOMPARE(w->SelectionKind(), 1);
        // The Delete key acts on the pasted 2×2 block and empties both of its corners checked
        // here.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QCOMPARE(table().GetCell(5, frozenPane ? 2 : 4), QString());
        QCOMPARE(table().GetCell(4, frozenPane ? 1 : 3), QString());
        QVERIFY(!w->GridIsEditing());
    }

    // While a cell is edited, the clipboard keys belong to the cell editor.
    void clipboardKeysInTheCellEditor() {
        rows(3);
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->SetCurrentRow(2);
        w->SetCurrentCol(3);
        w->Grid()->setFocus();
        sel().SetSelectedBlock(1, 1, 1, 1);
        // F2 opens the editor on the current cell (2, 3); the focused widget is then a QLineEdit.
        QTest::keyClick(w->Grid(), Qt::Key_F2);
        QTRY_VERIFY(w->GridIsEditing());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->setText(QStringLiteral("typed"));
        editor->selectAll();
        // Ctrl+Insert copies the editor's selected text, not the grid's one-cell selection.
        QTest::keyClick(editor, Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("typed"));
        QTest::keyClick(editor, Qt::Key_End);
        // Shift+Insert pastes at the cursor inside the editor, editing goes on, and the grid's
        // selection at (1, 1) is left untouched.
        QTest::keyClick(editor, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(editor->text(), QStringLiteral("typedtyped"));
        QVERIFY(w->GridIsEditing());
        QCOMPARE(table().GetCell(1, 1), QStringLiteral("r1"));
    }

    void pasteIntoEmptyDocument() {
        table().Initialize();
        QGuiApplication::clipboard()->setText(QStringLiteral("x\ty\r\nz\r\n"));
        // Paste into an empty document adds as many rows as the clipboard has lines; the second
        // line has only one field.
        run("cb_paste");
        QCOMPARE(table().RowsCount(), 2);
        QCOMPARE(table().GetCell(1, 2), QStringLiteral("y"));
        QCOMPARE(table().GetCell(2, 1), QStringLiteral("z"));
    }
};

VELMORA_TEST_MAIN(TestTableEditorFrmCommands)
#include "tst_table_editor_frm_commands.moc"
