// The column-fill rules dialog: its lists and buttons, what "Выполнить" hands back, rules files
// saved and loaded through it, its stored position, and the main window's command.
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "processing/ui/col_oper_item.h"
#include "processing/ui/col_oper_list.h"
#include "processing/ui/date_value_box.h"
#include "processing/ui/group_sr_from.h"
#include "shared/common_helper.h"
#include "shared/file_dialogs.h"
#include "shared/registry_tools.h"
#include "shared/files.h"
#include "shared/settings_keys.h"
#include "offscreen_screens.h"
#include "refused_look.h"
#include "refused_reads.h"
#include "saved_by_editor.h"
#include "test_sandbox.h"
#include "when_open.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace {

// Settings section that holds the dialog's place. The position tests read Left, Top and
// WindowState from it, and write them into it to see what a new dialog restores.
const QString kKey = SettingsKeys::Sub(QStringLiteral("GroupSRFrom"));
// The filter is pairs of description and pattern joined by "|": here two filters, the rules files
// "*.vlmp" and all files "*". The save test expects the request's name filters to equal
// mFileOpenSaveDialog::ConvertFilter of this text.
const QString kFilter = QStringLiteral("Файл правлил заполнения колонок ВЕнДР (*.vlmp)|*.vlmp|Все файлы|*");

// Finds a push button by its object name; Qt's findChild gives nullptr when no child has that
// name.
QPushButton* Button(QWidget* form, const char* name) { return form->findChild<QPushButton*>(QString::fromLatin1(name)); }

// Flattens items to "column/condition/value" joined by "|", so one comparison checks count, order
// and each field. A condition on column 58 with condition 7 and value 01.01.2021 reads
// "58/7/01.01.2021", two items read "a|b", and no items give an empty string.
QString Describe(const TColOperItems& items) {
    QStringList l;
    for (const TColOperItem& i : items) l << QStringLiteral("%1/%2/%3").arg(i.Column).arg(i.Condition).arg(i.StrValue);
    return l.join(QLatin1Char('|'));
}

// Condition: column 58 after 01.01.2021; operation: column 12 set to "1".
void TypeTheRules(GroupSRFrom* f) {
    // Row 0 is the one row a prepared list starts with ("1/0/" in the layout test), so Prepare
    // must have run before this.
    ColOperItem* cond = f->theConds->Item(0);
    cond->SetColumn(58);
    // The condition code 7 and the date are what the expected string "58/7/01.01.2021" checks. The
    // date goes into the row's date box editor, which is where this row's value is then read from.
    cond->SetCondition(7);
    cond->findChild<DateValueBox*>(QStringLiteral("theDateValue"))->Editor()->setText(QStringLiteral("01.01.2021"));
    // The operation row keeps its condition 0 and takes its value from the line edit, which gives
    // "12/0/1".
    ColOperItem* oper = f->theOpers->Item(0);
    oper->SetColumn(12);
    oper->findChild<QLineEdit*>(QStringLiteral("theValue"))->setText(QStringLiteral("1"));
}

// "Заполнить из файла" picking aPath over the typed rules: the one warning it shows, titled as the
// dialog, says aText; the lists keep the typed rules.
void LoadIsRefusedWith(const QString& aPath, const QString& aText) {
    // Prepare fills each list with its starting row before TypeTheRules reads Item(0).
    GroupSRFrom f;
    f.Prepare();
    TypeTheRules(&f);
    // Queues the answer the next file dialog gets, so theOpen_Click receives aPath without a
    // dialog being shown.
    testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({aPath}));
    f.theOpen_Click();
    // Exactly one message: the refusal is the only thing told, with no question before or after
    // it.
    QCOMPARE(testsupport::Ui().shown.size(), 1);
    QCOMPARE(testsupport::Ui().shown.first().icon, MsgIcon::Warning);
    QCOMPARE(testsupport::Ui().shown.first().title, f.windowTitle());
    QCOMPARE(testsupport::Ui().shown.first().text, aText);
    // A refused load leaves both lists with the rules typed before it.
    QCOMPARE(Describe(f.theConds->GetItems()), QStringLiteral("58/7/01.01.2021"));
    QCOMPARE(Describe(f.theOpers->GetItems()), QStringLiteral("12/0/1"));
}

// Gives an empty array when the file cannot be opened, so a missing file fails the byte
// comparisons instead of stopping the test.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// dir is one temporary folder shared by all the test functions, so files written in it stay there
// until they are removed or the test object goes away.
class TestGroupSRFrom : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    // Empties the user settings store so a place saved by one test is not restored in another. It
    // also clears the recorded messages and file requests, which the tests read as shown.first()
    // and fileRequests.last().
    void init() {
        QSettings store(mRegistryTools::UserStorePath(), QSettings::IniFormat);
        store.clear();
        store.sync();
        testsupport::Ui().shown.clear();
        testsupport::Ui().fileRequests.clear();
    }

    // A prepared dialog: its texts, one default row in each list, and how the form grows with
    // rows.
    void layout() {
        GroupSRFrom f;
        f.Prepare();
        QCOMPARE(f.windowTitle(), QStringLiteral("Заполнение заданной колонки данными по указанным правилам"));
        QCOMPARE(f.findChild<QGroupBox*>(QStringLiteral("theCondsFrame"))->title(),
                 QStringLiteral(" В строках, в которых выполняются все условия, указанные ниже... "));
        QCOMPARE(f.findChild<QGroupBox*>(QStringLiteral("theOpersFrame"))->title(),
                 QStringLiteral(" ... изменить колонки, указанные ниже: "));
        QCOMPARE(f.theConds->Caption(), QStringLiteral("Список условий"));
        QCOMPARE(f.theOpers->Caption(), QStringLiteral("Список заполняемых колонок"));
        // "1/0/" is the starting row: column 1, condition 0, empty value.
        QCOMPARE(Describe(f.theConds->GetItems()), QStringLiteral("1/0/"));
        QCOMPARE(Describe(f.theOpers->GetItems()), QStringLiteral("1/0/"));
        QVERIFY(Button(&f, "theOK")->isDefault());
        QCOMPARE(Button(&f, "theOpen")->text(), QStringLiteral("Заполнить из файла"));
        QCOMPARE(Button(&f, "theSaveAs")->text(), QStringLiteral("Сохранить в файл"));
        QCOMPARE(Button(&f, "theCancel")->text(), QStringLiteral("Отмена"));
        // Rows added to the conditions push the operations and the buttons down.
        const int height = f.height();
        const int opersTop = f.findChild<QGroupBox*>(QStringLiteral("theOpersFrame"))->y();
        // Adding one condition row must grow the form by exactly as much as it moves the
        // operations frame down, and the button row must still end inside the form.
        QTest::mouseClick(f.theConds->findChild<QPushButton*>(QStringLiteral("theAdd")), Qt::LeftButton);
        QVERIFY(f.height() > height);
        QCOMPARE(f.findChild<QGroupBox*>(QStringLiteral("theOpersFrame"))->y() - opersTop, f.height() - height);
        QVERIFY(f.findChild<QWidget*>(QStringLiteral("theButtons"))->geometry().bottom() < f.height());
    }

    // WhenOpen runs the lambda once the dialog opens inside Execute. The arguments come in the
    // order operations first, then conditions.
    void runHandsBackTheRules() {
        TColOperItems opers, conds;
        const auto driver = testsupport::WhenOpen<GroupSRFrom>([](GroupSRFrom& f) {
            TypeTheRules(&f);
            QTest::mouseClick(Button(&f, "theOK"), Qt::LeftButton);
        });
        // True when the dialog is closed with "Выполнить" and the rules pass their checks; the
        // rules are then handed back in conds and opers.
        QVERIFY(GroupSRFrom::Execute(opers, conds));
        QCOMPARE(Describe(conds), QStringLiteral("58/7/01.01.2021"));
        QCOMPARE(Describe(opers), QStringLiteral("12/0/1"));
        QVERIFY(testsupport::Ui().shown.isEmpty());
    }

    // opers starts with one item so that a refused run can be seen to leave it as it was (size 1).
    void refusedCheckKeepsTheDialogOpen() {
        TColOperItems opers{TColOperItem()}, conds;
        bool stayed = false;
        const auto driver = testsupport::WhenOpen<GroupSRFrom>([&](GroupSRFrom& f) {
            TypeTheRules(&f);
            // An empty date makes the condition check fail on "Выполнить".
            f.theConds->Item(0)->findChild<DateValueBox*>(QStringLiteral("theDateValue"))->Clear();
            QTest::mouseClick(Button(&f, "theOK"), Qt::LeftButton);
            // Read inside the lambda, while Execute still runs: the dialog is still shown after
            // the refused click.
            stayed = f.isVisible();
            QCOMPARE(Describe(f.theOpers->GetItems()), QStringLiteral("12/0/1"));
        });
        QVERIFY(!GroupSRFrom::Execute(opers, conds));
        QVERIFY(stayed);
        QCOMPARE(opers.size(), 1);
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        // The message names the column by its shown caption, not by the number 58 the row holds.
        QCOMPARE(testsupport::Ui().shown.first().text,
                 QStringLiteral("В списке условий выполнения замены для колонки \"150 - Дата сделки\" указанное значение -- "
                                "пустое или не является датой."));
    }

    // Rules saved from one dialog and loaded into a fresh one come back row for row. This includes
    // a second operation row whose Cyrillic text and guillemets pass through the file.
    void savedRulesLoadBack() {
        const QString path = dir.filePath(QStringLiteral("Правила заполнения колонок.vlmp"));
        {
            GroupSRFrom f;
            f.Prepare();
            TypeTheRules(&f);
            // The added row starts as column 1, condition 0, which is why it reads back as
            // "1/0/Сделка «А»".
            QTest::mouseClick(f.theOpers->findChild<QPushButton*>(QStringLiteral("theAdd")), Qt::LeftButton);
            f.theOpers->Item(1)->findChild<QLineEdit*>(QStringLiteral("theValue"))->setText(QStringLiteral("Сделка «А»"));
            testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({path}));
            f.theSaveAs_Click();
            // The request the dialog made for the save: a save dialog, its title, the filters from
            // kFilter with the first one chosen, the proposed name and no default suffix.
            const FileDialogRequest& r = testsupport::Ui().fileRequests.last();
            QVERIFY(r.save);
            QCOMPARE(r.title, QStringLiteral("Сохранить правила заполнения колонок в файл"));
            QCOMPARE(r.nameFilters, mFileOpenSaveDialog::ConvertFilter(kFilter));
            QCOMPARE(r.filterIndex, 0);
            QCOMPARE(r.fileName, QStringLiteral("Правила заполнения колонок.vlmp"));
            QCOMPARE(r.defaultSuffix, QString());
        }
        // The file is XML declared as windows-1251, with CRLF after the declaration and the root
        // element opening on its conditions.
        QVERIFY(ReadAll(path).startsWith("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<VelmoraSR><Conds>"));
        GroupSRFrom g;
        g.Prepare();
        testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({path}));
        // The load request is checked for its title and for requiring that the chosen file already
        // exists.
        g.theOpen_Click();
        QCOMPARE(testsupport::Ui().fileRequests.last().title,
                 QStringLiteral("Укажите открываемый файл с правилами заполнения колонок"));
        QVERIFY(testsupport::Ui().fileRequests.last().fileMustExist);
        QCOMPARE(Describe(g.theConds->GetItems()), QStringLiteral("58/7/01.01.2021"));
        // Operation rows keep their order: the typed one first, the added one second.
        QCOMPARE(Describe(g.theOpers->GetItems()), QStringLiteral("12/0/1|1/0/Сделка «А»"));
        QVERIFY(testsupport::Ui().shown.isEmpty());
    }

    // Rules saved under the name the save dialog proposes are listed by the load dialog, whose first
    // filter shows the "*.vlmp" files only.
    void rulesSavedUnderTheProposedNameAreListedForLoading() {
        // A folder of its own, empty, so its listing can only hold what the second save writes.
        QTemporaryDir folder;
        GroupSRFrom f;
        f.Prepare();
        TypeTheRules(&f);
        // An empty result stands for a cancelled dialog; this first save is used only to record
        // the proposed name.
        testsupport::Ui().pushFileAnswer(FileDialogResult());
        f.theSaveAs_Click();
        const QString proposed = testsupport::Ui().fileRequests.last().fileName;
        // The second save takes the proposed name as it stands, in the new folder.
        testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({folder.filePath(proposed)}));
        f.theSaveAs_Click();
        QVERIFY(testsupport::Ui().shown.isEmpty());
        // The load dialog is cancelled too; only its request is inspected.
        testsupport::Ui().pushFileAnswer(FileDialogResult());
        f.theOpen_Click();
        const FileDialogRequest& load = testsupport::Ui().fileRequests.last();
        QVERIFY(!load.save);
        // Both -1 and 0 pass; the patterns are then taken from the first entry of nameFilters.
        QVERIFY(load.filterIndex <= 0);  // the first filter: "*.vlmp"
        const QString shownFirst = load.nameFilters.first();
        // The patterns stand in the last brackets, as the file dialog reads them.
        const QStringList patterns =
            shownFirst.mid(shownFirst.lastIndexOf(QLatin1Char('(')) + 1).chopped(1).split(QLatin1Char(' '));
        // The listing matching exactly the proposed name shows that the name fits a pattern of the
        // first filter.
        QCOMPARE(QDir(folder.path()).entryList(patterns, QDir::Files), QStringList{proposed});
    }

    // A rules file the system would not read is told as that: what was not loaded, the system's reason,
    // the place that refused and what to do; the lists stay as they were.
    void unreadableRulesFileIsToldAsARefusedRead_data() {
        QTest::addColumn<bool>("rights");  // the user may not read the file; else the disk fails its reads
        QTest::addColumn<QString>("expected");
        // Paths in the expected texts use native separators, as the dialog shows them.
        const QString folder = QDir::toNativeSeparators(dir.path());
        const QString path = QDir::toNativeSeparators(dir.filePath(QStringLiteral("правила.vlmp")));
        // Without the right to read, the text names the file itself and asks for that right.
        QTest::newRow("no right to read it")
            << true
            << QStringLiteral("Правила заполнения колонок не загружены: нет прав на чтение файла \"правила.vlmp\".\r\n"
                              "Причина: %1.\r\nФайл: \"%2\"\r\nСписки правил остались прежними.\r\nРазрешите чтение "
                              "этого файла (или попросите об этом администратора) и повторите действие.")
                   .arg(mApiErrors::SystemErrorText(EACCES), path);
        // With a failing disk, the text names the folder instead and points at the disk that holds
        // it.
        QTest::newRow("a failing disk")
            << false
            << QStringLiteral("Правила заполнения колонок не загружены: диск не смог прочитать файл \"правила.vlmp\".\r\n"
                              "Причина: %1.\r\nПапка: \"%2\"\r\nСписки правил остались прежними.\r\nПроверьте диск, на "
                              "котором лежит эта папка, и повторите действие.")
                   .arg(mApiErrors::SystemErrorText(EIO), folder);
    }
    void unreadableRulesFileIsToldAsARefusedRead() {
        QFETCH(bool, rights);
        QFETCH(QString, expected);
        // A real rules file is saved first, so the load would succeed if the file were readable.
        const QString path = dir.filePath(QStringLiteral("правила.vlmp"));
        {
            GroupSRFrom f;
            f.Prepare();
            testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({path}));
            f.theSaveAs_Click();
            // No message on the save, because no file of that name is in dir yet.
            QVERIFY(testsupport::Ui().shown.isEmpty());
        }
        // WhileUnreadable runs body while the file is unreadable in the way rights picks, and its
        // result is checked.
        const auto body = [&] { LoadIsRefusedWith(path, expected); };
        QVERIFY(testsupport::WhileUnreadable(path, rights, body));
        // Removing the file lets the next data row save under the same name without the overwrite
        // question, which would add a message and fail the check on shown.
        QFile::remove(path);
    }

    // A file that already exists, whatever it holds, is asked about before it is replaced: No
    // keeps its bytes, Yes replaces them.
    void overwriteAsksWithNoAsDefault() {
        const QString path = dir.filePath(QStringLiteral("old.vlmp"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("старые правила");
        }
        GroupSRFrom f;
        f.Prepare();
        testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({path}));
        // Queued answer for the question; the question offers YesNoDefaultNo, checked below.
        testsupport::Ui().pushAnswer(MsgAnswer::No);
        f.theSaveAs_Click();
        QCOMPARE(ReadAll(path), QByteArray("старые правила"));
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        const auto& asked = testsupport::Ui().shown.first();
        QCOMPARE(asked.title, QStringLiteral("Сохранение правила заполнения колонок в файл"));
        QCOMPARE(asked.text, QStringLiteral("Файл \"") + path + QStringLiteral("\" уже существует.\r\nПерекрыть файл?"));
        QVERIFY(asked.buttons == MsgButtons::YesNoDefaultNo);
        testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({path}));
        testsupport::Ui().pushAnswer(MsgAnswer::Yes);
        f.theSaveAs_Click();
        // Nothing was typed, so the written file holds the default condition row: column 1,
        // condition 0, empty value.
        QVERIFY(ReadAll(path).contains("<Cond Column=\"1\" Condition=\"0\" StrValue=\"\"/>"));
    }

    // A rules file the system would not show (a failing disk, a folder the user may list but not
    // enter) is neither replaced unasked nor asked about: the refusal is told, with the system's reason
    // and the folder, and the file stays as it was.
    void saveOverALookRefused_data() {
        // rights picks the kind of refusal that WhileLookRefused sets up and that RefusedLookWords
        // words.
        QTest::addColumn<bool>("rights");
        QTest::newRow("a failing disk") << false;
        QTest::newRow("a folder not to be entered") << true;
    }
    void saveOverALookRefused() {
        QFETCH(bool, rights);
        // The file sits in its own subfolder, so the refusal can be put on that folder alone.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Закрытая")));
        const QString path = dir.filePath(QStringLiteral("Закрытая/old.vlmp"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("старые правила");
        }
        QVERIFY(testsupport::WhileLookRefused(path, rights, [&] {
            GroupSRFrom f;
            f.Prepare();
            testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({path}));
            f.theSaveAs_Click();
            // One message, the refusal; no overwrite question comes before it.
            QCOMPARE(testsupport::Ui().shown.size(), 1);
            QCOMPARE(testsupport::Ui().shown.first().title, QStringLiteral("Сохранение правила заполнения колонок в файл"));
            // The text after the fixed start comes from RefusedLookWords, which chooses its
            // wording by rights.
            QCOMPARE(testsupport::Ui().shown.first().text,
                     QStringLiteral("Правила заполнения колонок не сохранены: ") +
                         testsupport::RefusedLookWords(path, rights));
        }, true));
        // Checked after WhileLookRefused returns, once the file can be read again: its old bytes
        // are untouched.
        QCOMPARE(ReadAll(path), QByteArray("старые правила"));
        QVERIFY(QFile::remove(path));
    }

    // A path in a folder that does not exist makes the write fail.
    void failedSaveIsToldAndRowsStay() {
        GroupSRFrom f;
        f.Prepare();
        TypeTheRules(&f);
        const QString path = dir.filePath(QStringLiteral("нет такой папки/правила.vlmp"));
        testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({path}));
        f.theSaveAs_Click();
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown.first().title, QStringLiteral("Сохранение правила заполнения колонок в файл"));
        // Only the start of the text is compared: the fixed words followed by the file's path.
        QVERIFY(testsupport::Ui().shown.first().text.startsWith(QStringLiteral("Не удалось записать файл \"") + path));
        // The typed rules stay in the list after the failed save.
        QCOMPARE(Describe(f.theConds->GetItems()), QStringLiteral("58/7/01.01.2021"));
    }

    // A file that holds no rules loads nothing; one whose byte-order mark names an encoding its text
    // is not in says so.
    void unloadableFileChangesNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("why");  // what follows the file's name
        // Holds one condition with only a column and no operations; the load is refused with
        // nothing after the file's name.
        QTest::newRow("no rules") << QByteArray("<?xml version=\"1.0\"?><VelmoraSR><Conds><Cond Column=\"5\"/></Conds>"
                                                "<Opers/></VelmoraSR>")
                                  << QString();
        // SavedBytes with MarkOverCp1251 gives the windows-1251 text behind a UTF-8 byte-order
        // mark, and the message says after the name that it does not read as XML in that encoding.
        QTest::newRow("a UTF-8 mark over windows-1251")
            << testsupport::SavedBytes(QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?><VelmoraSR><Conds>"
                                                      "<Cond Column=\"37\" StrValue=\"Ёлка\"/></Conds><Opers>"
                                                      "<Oper Column=\"12\" StrValue=\"Щит\"/></Opers></VelmoraSR>"),
                                       testsupport::SavedAs::MarkOverCp1251)
            << QStringLiteral(": файл начинается с метки кодировки UTF-8, но в этой кодировке не читается как XML");
    }
    void unloadableFileChangesNothing() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        const QString path = dir.filePath(QStringLiteral("bad.vlmp"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        // The text is the fixed start with the file's path, then why and a full stop. For "no
        // rules" it is "Файл \"…/bad.vlmp\" загрузить не удалось.".
        LoadIsRefusedWith(path, QStringLiteral("Файл \"") + path + QStringLiteral("\" загрузить не удалось") + why +
                                    QLatin1Char('.'));
    }

    // A file whose items name no table column gives rows without a column, whatever column the rows
    // had: nothing is filled in a column the file never named, and "Выполнить" asks for the column.
    void rowsWithoutAUsableColumn() {
        // Test data holding two conditions and two operations, none of which names a usable
        // column.
        const QString path = QStringLiteral(VELMORA_TEST_DATA "/rules-no-usable-column.vlmp");
        TColOperItems opers, conds;
        bool stayed = false;
        const auto driver = testsupport::WhenOpen<GroupSRFrom>([&](GroupSRFrom& f) {
            // Rules are typed first; loading the file replaces them, column 58 included.
            TypeTheRules(&f);
            testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({path}));
            QTest::mouseClick(Button(&f, "theOpen"), Qt::LeftButton);
            // Each list keeps two rows, both with column 0, and GetItems leaves out rows without a
            // column, so it returns nothing.
            for (ColOperList* list : {f.theConds, f.theOpers}) {
                QCOMPARE(list->Count(), 2);
                QCOMPARE(list->Item(0)->Column(), 0);
                QCOMPARE(list->Item(1)->Column(), 0);
                QVERIFY(list->GetItems().isEmpty());
            }
            // The value of the first operation row is kept even though its column is not.
            QCOMPARE(f.theOpers->Item(0)->StrValue(), QStringLiteral("x"));
            QVERIFY(testsupport::Ui().shown.isEmpty());
            // With no column in any row, "Выполнить" refuses; the dialog stays shown and Execute
            // returns false.
            QTest::mouseClick(Button(&f, "theOK"), Qt::LeftButton);
            stayed = f.isVisible();
        });
        QVERIFY(!GroupSRFrom::Execute(opers, conds));
        QVERIFY(stayed);
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown.first().text,
                 QStringLiteral("В списке условий выполнения замены одна из колонок не указана."));
    }

    // The position is kept by "Выполнить", "Отмена" and the close box alike; a place on no
    // screen and a minimised state are not restored.
    void positionIsKept_data() {
        // How the dialog is closed: "Отмена", the close box, or "Выполнить" with rules typed so
        // that the run passes its checks.
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("close box") << "close";
        QTest::newRow("run") << "run";
    }
    void positionIsKept() {
        QFETCH(QString, how);
        const auto driver = testsupport::WhenOpen<GroupSRFrom>([how](GroupSRFrom& f) {
            // A place on the offscreen screen, away from the centre where a new dialog opens.
            f.move(40, 30);
            if (how == QLatin1String("run")) {
                TypeTheRules(&f);
                QTest::mouseClick(Button(&f, "theOK"), Qt::LeftButton);
            } else if (how == QLatin1String("cancel")) {
                QTest::mouseClick(Button(&f, "theCancel"), Qt::LeftButton);
            } else {
                f.close();
            }
            // Each of the three ways closes the dialog.
            QVERIFY(!f.isVisible());
        });
        TColOperItems opers, conds;
        // Only "run" returns true, yet the place is stored in all three cases.
        QCOMPARE(GroupSRFrom::Execute(opers, conds), how == QLatin1String("run"));
        const CommonHelper& ch = CommonHelper::instance();
        // Left and Top are stored at 15 units per pixel: 40 px gives 600 and 30 px gives 450.
        // WindowState is stored as 0 for this window.
        QCOMPARE(ch.ReadSettingLong(kKey, QStringLiteral("Left"), -1), 40 * 15);
        QCOMPARE(ch.ReadSettingLong(kKey, QStringLiteral("Top"), -1), 30 * 15);
        QCOMPARE(ch.ReadSettingLong(kKey, QStringLiteral("WindowState"), -1), 0);
        // A new dialog prepared afterwards opens at the stored place.
        GroupSRFrom again;
        again.Prepare();
        QCOMPARE(again.pos(), QPoint(40, 30));
    }

    void placeOnNoScreenOpensCentred() {
        GroupSRFrom centred;
        centred.Prepare();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // With no place stored, the dialog is centred across the screen's width, within one pixel
        // to allow for the halving.
        QVERIFY(qAbs(centred.x() - (screen.width() - centred.width()) / 2) <= 1);
        const CommonHelper& ch = CommonHelper::instance();
        // A Left of -400000 units lies on no screen. A Top of 15 alone would be on one, yet the
        // whole place is dropped and the dialog opens where the centred one did.
        ch.WriteSettingValue(kKey, QStringLiteral("Left"), Value(int32_t(-400000)));
        ch.WriteSettingValue(kKey, QStringLiteral("Top"), Value(int32_t(15)));
        // The stored state 1 must not leave the new dialog minimised or maximised.
        ch.WriteSettingValue(kKey, QStringLiteral("WindowState"), Value(int32_t(1)));
        GroupSRFrom f;
        f.Prepare();
        QCOMPARE(f.pos(), centred.pos());
        QVERIFY(!(f.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)));
    }

    // The main window's command opens no dialog without a document or without rows; with rows, it
    // fills the document by the rules.
    void commandFillsTheDocument() {
        TableEditorFrm w;
        QVERIFY(w.Form_Load());
        // Stopped so that the window's starting actions do not run during the test.
        w.theStartingActionsTimer->stop();
        {
            // Counts the dialogs opened within this block; none may open.
            const testsupport::ClosesWhenOpen<QWidget> dialogs;
            w.DoGroupSR();  // no document yet: no dialog
            // Creates the document's storage, with no rows yet.
            w.DataStorageNeed();
            w.DoGroupSR();  // no rows: no dialog
            QCOMPARE(dialogs.Closed(), 0);
        }

        RawTable& t = *w.Table();
        // Rows are numbered from 1. Row 1's date is after 01.01.2021, row 2's equals it, and row
        // 3's is after it.
        t.AddNewLines(3);
        t.SetCell(1, 58, QStringLiteral("15.03.2021"));
        t.SetCell(2, 58, QStringLiteral("01.01.2021"));
        t.SetCell(3, 58, QStringLiteral("10.01.2022"));
        t.errStorage()->AddCellError(t.RowNumToRowID(2), 58, QStringLiteral("ошибка"));
        const auto driver = testsupport::WhenOpen<GroupSRFrom>([](GroupSRFrom& f) {
            TypeTheRules(&f);
            QTest::mouseClick(Button(&f, "theOK"), Qt::LeftButton);
        });
        w.DoGroupSR();
        // Only rows 1 and 3 pass the condition, so column 12 reads "1", "" and "1", which join to
        // "11".
        QCOMPARE(t.GetCell(1, 12) + t.GetCell(2, 12) + t.GetCell(3, 12), QStringLiteral("11"));
        QCOMPARE(t.GetCell(2, 12), QString());
        // The run leaves no cell errors, including the one put on row 2's column 58.
        QCOMPARE(t.errStorage()->ErrorsCount(), 0);
        // The processor is released once the run ends.
        QVERIFY(w.fProcessor == nullptr);
        QVERIFY(testsupport::Ui().shown.isEmpty());
    }
};

// On a laptop's screen, wide enough for the form at the places the tests store.
VELMORA_TEST_MAIN_PREPARED(TestGroupSRFrom, testsupport::UseOffscreenScreens({QRect(0, 0, 1366, 768)}))
#include "tst_group_sr_from.moc"
