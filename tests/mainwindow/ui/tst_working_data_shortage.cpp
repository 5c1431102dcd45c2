// The working data failing for want of room or rights under every command that writes or reads it:
// a full disk (a small tmpfs over the temporary folder, filled up, or filled up but for a few pages,
// or with no file entry left), working databases that refuse every write, the writes of one of the two files refused from the
// start or only at the final commit, or the rows' file that may not grow (its first writes go
// through, a later one finds no room). Each command says so in one plain warning under its own
// name, with the folder, and the table stays as it was: rows, cells, error marks, the modified flag,
// the grid's rows and texts, the current cell and the selection. A command that the failure did not
// reach goes through. A workbook is built there too: saving one says the same, while a full disk
// under the saved file itself stays that file's failure.
#include "data/document/raw_table.h"
#include "data/engine/working_database.h"
#include "mainwindow/grid/grid_selection.h"
#include "mainwindow/grid/ui/table_grid.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "shared/checked_file.h"
#include "shared/processes.h"
#include "shared/registry_tools.h"
#include "shared/run_folder.h"
#include "main_window_shown.h"
#include "refused_writes.h"
#include "rows_file_full.h"
#include "temp_folder_disk.h"
#include "test_sandbox.h"
#include "table_commands_driver.h"
#include "../../processing/tst_bulk_edit_support.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

enum Failure {
    kFullDisk,
    kWritesRefused,
    kRowsWrites,
    kRowsCommit,
    kMarksWrites,
    kMarksCommit,
    kRowsFileFull,
    kNoFileEntry,
};

QString TempFolder() { return testsupport::SandboxDir() + QStringLiteral("/tmp"); }
QString SavedWorkbook() { return testsupport::SandboxDir() + QStringLiteral("/saved.xlsx"); }

// Fills the tmpfs over the temporary folder to its last byte while it lives, or but for aLeft bytes.
class DiskFilled {
public:
    explicit DiskFilled(qint64 aLeft = 0) : m_path(QFile::encodeName(TempFolder() + QStringLiteral("/filler"))) {
        QVERIFY(testsupport::FillUp(m_path, aLeft));
    }
    ~DiskFilled() { ::unlink(m_path.constData()); }

private:
    QByteArray m_path;
};

// The temporary folder's disk takes no new file while it lives (every file entry is used), though
// it has room.
class NoFileEntryLeft {
public:
    NoFileEntryLeft() {
        struct statvfs fs {};
        QVERIFY(::statvfs(Folder().constData(), &fs) == 0);
        m_entries = fs.f_files;
        Remount(fs.f_files - fs.f_ffree);
    }
    ~NoFileEntryLeft() { Remount(m_entries); }

private:
    static QByteArray Folder() { return QFile::encodeName(TempFolder()); }
    static void Remount(unsigned long long aEntries) {
        const QByteArray options = "nr_inodes=" + QByteArray::number(aEntries);
        QVERIFY(::mount(nullptr, Folder().constData(), nullptr, MS_REMOUNT, options.constData()) == 0);
    }
    unsigned long long m_entries = 0;
};

// The disk fills up once the command's dialog has stored its options (the settings pass through a
// copy in the temporary folder): the command goes on to the working data on a full disk.
class DiskFilledAfterSettings : public CheckedFileDevice {
public:
    DiskFilledAfterSettings() { SetCheckedFileDevice(this); }
    ~DiskFilledAfterSettings() override { SetCheckedFileDevice(nullptr); }
    int Rename(const char* aFrom, const char* aTo) override {
        const int rc = CheckedFileDevice::Rename(aFrom, aTo);
        if (rc == 0 && !m_full && QFile::decodeName(aTo) == mRegistryTools::UserStorePath())
            m_full = std::make_unique<DiskFilled>();
        return rc;
    }

private:
    std::unique_ptr<DiskFilled> m_full;
};

// The working databases refuse every write.
class WritesRefused {
public:
    WritesRefused() { Set(1); }
    ~WritesRefused() { Set(0); }

private:
    static void Set(int aOn) {
        mxUtils::WDB().RowsDataBase().Execute(QStringLiteral("PRAGMA query_only = %1").arg(aOn));
    }
};

// The writes of one working file refused: from the start of the command, or only those of its final
// commit (the pages of a small table reach the file itself only then).
std::unique_ptr<testsupport::RefusedWrites> RefuseWrites(Failure aFailure) {
    using testsupport::RefusedWrites;
    const bool rows = aFailure == kRowsWrites || aFailure == kRowsCommit;
    const QString file = rows ? WorkingDataBase::kRowsFileName : WorkingDataBase::kSecondFileName;
    const bool atCommit = aFailure == kRowsCommit || aFailure == kMarksCommit;
    return std::make_unique<RefusedWrites>(file, atCommit ? RefusedWrites::Files::FileOnly : RefusedWrites::Files::AllOf);
}

class OpensNothing : public DesktopOpener {
public:
    bool openUrl(const QUrl&) override { return true; }
};

}  // namespace

class TestWorkingDataShortage : public QObject {
    Q_OBJECT
    std::unique_ptr<TableEditorFrm> w;
    OpensNothing opener;
    bool m_mounted = false;
    QStringList m_copied;  // the document after the deal copy with room on the disk

    RawTable& table() { return *w->Table(); }

    QStringList viewState() { return tablecommands::ViewState(*w); }

    void prepare(const QString& aAction) { tablecommands::Prepare(*w, aAction); }
    void run(const QString& aAction) {
        // A workbook on a disk with room: it is built in the temporary folder first.
        if (aAction == QLatin1String("file_save_as"))
            testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({SavedWorkbook()}));
        tablecommands::Run(*w, aAction);
    }

private slots:
    void initTestCase() {
        // Before the working databases are made: they open on the refusing file layer.
        testsupport::RefusedWrites::Install();
        // Before the working databases are made: they go into the temporary folder's own disk.
        m_mounted = ::mount("tmpfs", QFile::encodeName(TempFolder()).constData(), "tmpfs", 0, "size=16m") == 0;
        DesktopOpener::install(&opener);
    }
    void cleanupTestCase() {
        DesktopOpener::install(nullptr);
        if (m_mounted) ::umount2(QFile::encodeName(TempFolder()).constData(), MNT_DETACH);
    }

    void init() {
        testsupport::ClearUserSettings();
        QVERIFY(testsupport::ShowMainWindow(w));
        tablecommands::FillTable(*w);
        testsupport::Ui().shown.clear();
    }
    void cleanup() {
        tablecommands::ForgetAnswers();
        w.reset();
    }

    void commandSaysWhatFailed_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("title");
        const struct {
            const char* action;
            const char* title;
            bool marks;  // the command writes error marks: the error store alone may refuse
            bool grows;  // the command adds a row, then fills it: the rows' file fills up half-way
        } kCommands[] = {
            {"union_deals", "Объединить одинаковые предметы сделок", true, false},
            {"summ_by_deal", "Суммирование по графам 300, 301, 310, 311 по сделкам с одинаковым порядковым номером", true, false},
            {"group_sr", "Групповое заполнение колонок", true, false},
            {"roundsumall", "Округление сумм в колонках", false, false},
            {"round", "Округление суммы до полных рублей", false, false},
            {"copy", "Изменение данных других строк с одинаковым номером сделки", true, false},
            {"recheck", "Проверка редактируемой строки", true, false},
            {"cell", "Изменение ячейки", false, false},
            {"cb_paste", "Вставить", false, true},
            {"clear_selected", "Очистить выделенные ячейки", false, false},
            {"add_line", "Добавить пустую строку в конец", false, false},
            {"insert_line", "Вставить пустую строку", false, false},
            {"dublicate_line", "Дублировать строку", false, true},
            {"delete_line", "Удалить строку", true, false},
            {"delete_sel_lines", "Удалить выделенные строки", true, false},
            {"insert_col", "Вставить столбец перед выделенным", true, false},
            {"delete_col", "Удалить выделенный столбец", true, false},
            {"check_data", "Проверить данные", true, false},
            {"truncate_okpd2", "Преобразовать код ОКПД2 в 6-значный", false, false},
            {"export_xml", "Сформировать файл XML", false, false},
            {"view_explorer", "Просмотр по разделам", false, false},
            {"file_open", "Открыть", true, false},
            {"append_lines_from_file", "Добавить строки из файла", true, false},
            {"load_from_xml", "Импортировать из XML-файла формата ФНС", true, false},
        };
        for (const auto& c : kCommands) {
            const QString title = QString::fromUtf8(c.title);
            const auto add = [&](const char* aWhat, Failure aFailure) {
                QTest::addRow("%s, %s", c.action, aWhat) << QString::fromLatin1(c.action) << int(aFailure) << title;
            };
            add("full disk", kFullDisk);
            add("writes refused", kWritesRefused);
            // The check, the export and the view write no row.
            const bool rows = std::strcmp(c.action, "check_data") != 0 && std::strcmp(c.action, "recheck") != 0 &&
                              std::strcmp(c.action, "export_xml") != 0 && std::strcmp(c.action, "view_explorer") != 0;
            if (rows) {
                add("rows' writes refused", kRowsWrites);
                add("rows' commit refused", kRowsCommit);
            }
            if (c.marks) {
                add("error store's writes refused", kMarksWrites);
                add("error store's commit refused", kMarksCommit);
            }
            if (c.grows) add("rows' file full half-way", kRowsFileFull);
        }
        QTest::newRow("error list workbook, full disk") << "workbook" << int(kFullDisk) << "Выгрузить список ошибок";
        QTest::newRow("error list workbook, no file entry left") << "workbook" << int(kNoFileEntry) << "Выгрузить список ошибок";
        QTest::newRow("table saved as a workbook, full disk") << "file_save_as" << int(kFullDisk) << "Сохранить как";
        QTest::newRow("table saved as a workbook, no file entry left") << "file_save_as" << int(kNoFileEntry) << "Сохранить как";
    }
    void commandSaysWhatFailed() {
        QFETCH(QString, action);
        QFETCH(int, failure);
        QFETCH(QString, title);
        if ((failure == kFullDisk || failure == kNoFileEntry) && !m_mounted) QSKIP("no tmpfs can be mounted here");
        prepare(action);
        const QStringList before = bulkedit::DocumentState(table());
        QString folder = mxRunFolder::Path();
        folder.chop(1);
        QVERIFY(folder.startsWith(TempFolder()));
        auto& shown = testsupport::Ui().shown;
        shown.clear();
        const QStringList view = viewState();
        bool reached = true;
        {
            std::unique_ptr<DiskFilled> full;
            std::unique_ptr<DiskFilledAfterSettings> fullLater;
            std::unique_ptr<WritesRefused> refused;
            std::unique_ptr<testsupport::RowsFileFull> fileFull;
            std::unique_ptr<testsupport::RefusedWrites> fileRefused;
            std::unique_ptr<NoFileEntryLeft> noEntry;
            const bool storesOptions = action == QLatin1String("union_deals") ||
                                       action == QLatin1String("summ_by_deal") || action == QLatin1String("export_xml");
            if (failure == kFullDisk && storesOptions) fullLater = std::make_unique<DiskFilledAfterSettings>();
            else if (failure == kFullDisk) full = std::make_unique<DiskFilled>();
            else if (failure == kRowsFileFull) fileFull = std::make_unique<testsupport::RowsFileFull>();
            else if (failure == kWritesRefused) refused = std::make_unique<WritesRefused>();
            else if (failure == kNoFileEntry) noEntry = std::make_unique<NoFileEntryLeft>();
            else fileRefused = RefuseWrites(Failure(failure));
            run(action);
            reached = !fileRefused || testsupport::RefusedWrites::Refused() > 0;
        }
        // The command's own question aside, one box.
        QList<ScriptedUiService::Shown> told;
        QStringList boxes;
        for (const auto& box : shown) {
            if (box.icon == MsgIcon::Question) continue;
            told << box;
            boxes << box.title + QStringLiteral(": ") + box.text;
        }
        if (!reached) {
            // The command wrote nothing to that file, or nothing at its commit: it went through.
            for (const auto& box : told) QVERIFY2(box.icon != MsgIcon::Warning && box.icon != MsgIcon::Critical, qPrintable(boxes.join(QStringLiteral("\n"))));
            return;
        }
        QVERIFY2(told.size() == 1, qPrintable(boxes.join(QStringLiteral("\n"))));
        QCOMPARE(told[0].icon, MsgIcon::Warning);
        QVERIFY2(told[0].title == title, qPrintable(told[0].title + QStringLiteral(": ") + told[0].text));
        QVERIFY2(told[0].text.startsWith(QStringLiteral("Действие \"%1\" не выполнено: ").arg(title)),
                 qPrintable(told[0].text));
        QVERIFY2(told[0].text.contains(QStringLiteral("\"%1\"").arg(folder)), qPrintable(told[0].text));
        // An edit's follow-up: the edit (emitted as made) stays, the follow-up and those after it do not run.
        const bool followUp = action == QLatin1String("round") || action == QLatin1String("copy") ||
                              action == QLatin1String("recheck");
        QVERIFY2(told[0].text.contains(followUp ? QStringLiteral("\r\nЗначение, введённое в ячейку, сохранено в таблице. "
                                                                 "Не выполнено: ")
                                                : QStringLiteral("\r\nТаблица не изменена.\r\n")),
                 qPrintable(told[0].text));
        QCOMPARE(bulkedit::DocumentState(table()), before);
        QCOMPARE(viewState(), view);
        QCOMPARE(w->Grid()->model()->rowCount(), table().RowsCount());
        QVERIFY(w->fProcessor == nullptr);
        QVERIFY(!QFileInfo::exists(SavedWorkbook()));
    }

    // The close question's save refused for want of room: told, and the window stays with its table.
    void closeWithFullDiskKeepsTheWindow() {
        if (!m_mounted) QSKIP("no tmpfs can be mounted here");
        table().FileName = SavedWorkbook();
        table().SetModified(true);
        const QStringList before = bulkedit::DocumentState(table());
        testsupport::Ui().pushAnswer(MsgAnswer::Yes);
        bool closed = true;
        {
            const DiskFilled full;
            closed = w->close();
        }
        QVERIFY(!closed);
        QVERIFY(w->isVisible());
        const auto& shown = testsupport::Ui().shown;
        QCOMPARE(shown.size(), 2);  // the question, then the warning
        QCOMPARE(shown[1].icon, MsgIcon::Warning);
        QVERIFY2(shown[1].text.contains(QStringLiteral("на диске недостаточно места для рабочих данных программы")),
                 qPrintable(shown[1].text));
        QCOMPARE(bulkedit::DocumentState(table()), before);
        QVERIFY(!QFileInfo::exists(SavedWorkbook()));
    }

    // A workbook whose own disk is full is told as that file's failure, not as the working data's.
    void fullTargetDiskIsTheTargets() {
        if (!m_mounted) QSKIP("no tmpfs can be mounted here");
        const QString folder = testsupport::SandboxDir() + QStringLiteral("/target");
        const testsupport::TempFolderDisk disk(folder, 1 << 20);
        if (!disk.IsMounted()) QSKIP("no tmpfs can be mounted here");
        QVERIFY(testsupport::FillUp(QFile::encodeName(folder + QStringLiteral("/filler"))));
        const QString target = folder + QStringLiteral("/saved.xlsx");
        const QStringList before = bulkedit::DocumentState(table());
        const QString fileName = table().FileName;
        testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({target}));
        w->HandleActionCommand(QStringLiteral("file_save_as"));
        const auto& shown = testsupport::Ui().shown;
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("Сохранить файл"));
        QCOMPARE(shown[0].text,
                 QStringLiteral("Не удалось записать файл \"%1\": На диске недостаточно места.").arg(target));
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(bulkedit::DocumentState(table()), before);
        QCOMPARE(table().FileName, fileName);
    }

    // A disk that fills up anywhere in the deal copy and its row re-checks (the first writes, the
    // rows' commit, the marks'): the copy lasts whole with its marks, or the table stays as it was.
    void fullDiskAnywhereInAStep_data() {
        QTest::addColumn<int>("pagesLeft");
        QTest::newRow("room") << -1;
        for (int pages = 0; pages <= 40; ++pages) QTest::addRow("%d pages left", pages) << pages;
    }
    void fullDiskAnywhereInAStep() {
        QFETCH(int, pagesLeft);
        if (!m_mounted) QSKIP("no tmpfs can be mounted here");
        prepare(QStringLiteral("copy"));
        const QStringList before = bulkedit::DocumentState(table());
        const QStringList view = viewState();
        {
            std::unique_ptr<DiskFilled> full;
            if (pagesLeft >= 0) full = std::make_unique<DiskFilled>(qint64(pagesLeft) * 4096);
            run(QStringLiteral("copy"));
        }
        const auto& shown = testsupport::Ui().shown;
        if (pagesLeft < 0) {
            QVERIFY(shown.isEmpty());
            QCOMPARE(table().GetCell(4, 3), QStringLiteral("1"));
            m_copied = bulkedit::DocumentState(table());
            return;
        }
        QVERIFY(!m_copied.isEmpty());
        if (shown.isEmpty()) {
            // The copy and its marks went through together.
            QCOMPARE(bulkedit::DocumentState(table()), m_copied);
            return;
        }
        QCOMPARE(shown.size(), 1);
        // The edit (emitted as made) stays; the copy and the row's re-check are not done.
        QVERIFY2(shown[0].text.contains(QStringLiteral("\r\nЗначение, введённое в ячейку, сохранено в таблице. Не "
                                                       "выполнено: копирование значения в другие строки этой сделки, "
                                                       "повторная проверка строки.")),
                 qPrintable(shown[0].text));
        QCOMPARE(bulkedit::DocumentState(table()), before);
        QCOMPARE(viewState(), view);
    }

    // With room again, the same command goes through: nothing of the failure stays behind.
    void roomAgainRunsTheCommand() {
        if (!m_mounted) QSKIP("no tmpfs can be mounted here");
        prepare(QStringLiteral("union_deals"));
        {
            const DiskFilledAfterSettings full;
            run(QStringLiteral("union_deals"));
        }
        testsupport::Ui().shown.clear();
        run(QStringLiteral("union_deals"));
        QCOMPARE(table().RowsCount(), 3);
        QCOMPARE(table().GetCell(1, 55), QStringLiteral("2"));
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown[0].icon, MsgIcon::Information);
    }
};

VELMORA_TEST_MAIN(TestWorkingDataShortage)
#include "tst_working_data_shortage.moc"
