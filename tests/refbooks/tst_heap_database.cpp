// The reference-book database: where it is found or made, its layout, its exclusive hold on the
// file, and creation that leaves no half-made file.
#include "heap_test_support.h"

#include "as_ordinary_user.h"
#include "compare_text.h"
#include "file_bits.h"
#include "first_write_bits.h"
#include "in_the_way.h"
#include "refused_calls.h"
#include "refused_writes.h"
#include "temp_folder_disk.h"

#include "data/engine/db_engine_cursor.h"
#include "refbooks/heap_database.h"
#include "refbooks/heap_faults.h"
#include "refbooks/heap_schema.h"
#include "shared/checked_file.h"
#include "shared/files.h"
#include "shared/program_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

using namespace heaptest;

namespace {

const QString kFile = QStringLiteral("Velmora.heap.mdb");

QStringList Shown() {
    QStringList l;
    for (const auto& s : testsupport::Ui().shown) l << s.title + ": " + s.text;
    return l;
}

// One line per field: table, field, declared type, not null, default; then the indexes.
QString SchemaOf(dbe::Database& db) {
    QStringList lines;
    auto tables = db.OpenSelect(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
    QStringList names;
    for (; !tables->Eof(); tables->MoveNext()) names << tables->GetValue(0).text();
    for (const QString& t : names) {
        auto f = db.OpenSelect(QStringLiteral("SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info(?1) ORDER BY cid"),
                               {Value(t)});
        for (; !f->Eof(); f->MoveNext())
            lines << QStringLiteral("%1.%2 %3 %4 %5")
                         .arg(t, f->GetValue(0).text(), f->GetValue(1).text(), f->GetText(QStringLiteral("notnull")),
                              f->GetText(QStringLiteral("dflt_value")));
        auto ix = db.OpenSelect(QStringLiteral("SELECT il.name, il.\"unique\", ii.name FROM pragma_index_list(?1) il "
                                               "JOIN pragma_index_info(il.name) ii ORDER BY il.name, ii.seqno"),
                                {Value(t)});
        for (; !ix->Eof(); ix->MoveNext())
            lines << QStringLiteral("%1 index %2 unique %3 on %4")
                         .arg(t, ix->GetValue(0).text(), ix->GetText(QStringLiteral("unique")), ix->GetValue(2).text());
    }
    return lines.join(QLatin1Char('\n'));
}

QString Fixture(const QString& name) { return QStringLiteral(VELMORA_TEST_DATA "/") + name; }

QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList FilesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

// The failure of aWork, if any.
std::optional<ProgramError> Fails(const std::function<void()>& aWork) {
    try {
        aWork();
    } catch (const ProgramError& e) {
        return e;
    }
    return std::nullopt;
}

// A body for testsupport::AsOrdinaryUser, which may run it in a child process: a failure of the
// program is a failed check with its text there, never an exception that leaves the body.
std::function<void()> Checked(const std::function<void()>& aBody) {
    return [aBody] {
        if (const std::optional<ProgramError> e = Fails(aBody))
            QFAIL(qPrintable(QStringLiteral("%1 %2 %3").arg(e->number()).arg(e->userText(), e->description())));
    };
}

// The database of the stored folder aFolder opened as the first use does; the failure, if any.
std::optional<ProgramError> FirstUseFails(const QString& aFolder) {
    mxDictsHeap::Set_PathFolderDataBase(aFolder);
    return Fails([] { mxDictsHeap::HDB(); });
}

QString DamagedText(const QString& aFolder) {
    return QStringLiteral("Файл базы данных справочников \"Velmora.heap.mdb\" в папке \"%1\" поврежден. Программа не "
                          "будет с ним работать, чтобы не записать в него новые данные.\r\nВосстановите файл из "
                          "резервной копии или перенесите его из этой папки (тогда программа создаст новую, пустую "
                          "базу данных) и повторите действие.")
        .arg(aFolder);
}

// A database in aFolder whose subjects fill many pages, one of them in the middle overwritten: the
// header and the first page of every table stay sound. Its path.
QString DamagedDeepInside(const QString& aFolder) {
    if (!OpenIn(aFolder)) return QString();
    HeapRecordset* rs = mxDictsHeap::DHObjsRS();
    for (int i = 0; i < 300; ++i) {
        rs->AddNew();
        rs->SetValue(0, QStringLiteral("Предмет %1 ").arg(i) + QString(500, QChar(u'ж')));
        rs->Update();
    }
    mxDictsHeap::Release();
    const QString file = aFolder + QLatin1Char('/') + kFile;
    qint64 page = 0, pageSize = 0;
    {
        auto db = dbe::Database::OpenDatabase(file, true, false);
        auto leaves = db->OpenSelect(QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'DHObjs' AND pagetype = 'leaf' "
                                                    "ORDER BY pageno"));
        QList<qint64> pages;
        for (; !leaves->Eof(); leaves->MoveNext()) pages << qint64(leaves->GetValue(0).number());
        leaves.reset();
        if (pages.size() < 10) return QString();
        page = pages[pages.size() / 2];
        auto size = db->OpenSelect(QStringLiteral("PRAGMA page_size"));
        pageSize = qint64(size->GetValue(0).number());
    }
    QFile f(file);
    QByteArray garbage(pageSize, '\0');
    for (int i = 0; i < garbage.size(); ++i) garbage[i] = char(i * 37);
    if (!f.open(QIODevice::ReadWrite) || !f.seek((page - 1) * pageSize) || f.write(garbage) != pageSize) return QString();
    return file;
}

// Sets aPath's (a file's or a folder's) modification time aSeconds back.
bool Age(const QString& aPath, int aSeconds) {
    timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= aSeconds;
    times[1] = times[0];
    return utimensat(AT_FDCWD, QFile::encodeName(aPath).constData(), times, 0) == 0;
}

// What the user is told of a lock file that names no holder; %1 the folder.
QString LockWithoutHolderText(bool aFolder) {
    return (aFolder ? QStringLiteral("Базу данных справочников \"Velmora.heap.mdb\" в папке \"%1\" не удалось открыть: "
                                     "рядом с ней лежит папка \"Velmora.heap.mdb.lock\", а на ее месте программа создает "
                                     "файл блокировки, по которому другие копии программы узнают, что база данных "
                                     "занята.\r\nЕсли ни одна копия программы не работает с этой базой данных (ни на "
                                     "этом, ни на другом компьютере), удалите папку \"Velmora.heap.mdb.lock\" и повторите "
                                     "действие.")
                    : QStringLiteral("Базу данных справочников \"Velmora.heap.mdb\" в папке \"%1\" не удалось открыть: "
                                     "рядом с ней лежит файл блокировки \"Velmora.heap.mdb.lock\", в котором не "
                                     "записано, какая программа держит базу данных.\r\nЕсли ни "
                                     "одна копия программы не работает с этой базой данных (ни на этом, ни на другом "
                                     "компьютере), удалите файл \"Velmora.heap.mdb.lock\" и повторите действие."));
}

// Every file of the folder with its bits.
QMap<QString, int> BitsIn(const QString& aFolder) {
    QMap<QString, int> bits;
    for (const QString& name : FilesIn(aFolder))
        bits.insert(name, testsupport::FileBits(aFolder + QLatin1Char('/') + name));
    return bits;
}

// A natural person with an INN and a passport, as the person card stores one.
void AddPerson() {
    HeapRecordset* rs = mxDictsHeap::DHPartsNpRS();
    rs->AddNew();
    rs->SetValue(QStringLiteral("NpSurname"), QStringLiteral("Иванов"));
    rs->SetValue(QStringLiteral("NpInn"), QStringLiteral("500100732259"));
    rs->SetValue(QStringLiteral("NpPassportNumber"), QStringLiteral("45 09 123456"));
    rs->Update();
}

// What the user is told when the disk refused the reference-book database of aFolder while the program
// meant to aWork it ("создать", "открыть", "прочитать", "записать данные в"). aKind: "room", "rights",
// "disk" (a failing disk), "long" (a path too long), "folder <name>" or "link <name>" (a folder or a
// symbolic link where its file <name> goes), "others-link <name>" (another user's link there), "file
// <name>" (a file that appeared there); aErrno: the
// system's reason (none for 0).
QString RefusalText(const QString& aWork, const QString& aKind, int aErrno, const QString& aFolder) {
    QString why, remedy;
    if (aKind == QLatin1String("room")) {
        why = QStringLiteral("на диске недостаточно места.");
        remedy = QStringLiteral("Освободите место на этом диске и повторите действие.");
    } else if (aKind == QLatin1String("rights")) {
        why = QStringLiteral("нет прав на запись в ее папку или ее файлы (или диск доступен только для чтения).");
        remedy = QStringLiteral("Разрешите запись в эту папку и ее файлы (или попросите об этом администратора) и "
                                "повторите действие.");
    } else if (aKind == QLatin1String("disk")) {
        why = QStringLiteral("диск не смог прочитать или записать ее файлы.");
        remedy = QStringLiteral("Проверьте диск, на котором лежит эта папка, и повторите действие.");
    } else if (aKind == QLatin1String("long")) {
        why = QStringLiteral("путь к ее папке слишком длинный.");
        remedy = QStringLiteral("Повторите действие и укажите в окне \"ВЕНДР. Где создать базу данных?\" папку с более "
                                "коротким путем.");
    } else if (aKind.startsWith(QLatin1String("file "))) {
        const QString name = aKind.section(QLatin1Char(' '), 1);
        why = QStringLiteral("на месте ее файла \"%1\" появился другой файл.").arg(name);
        remedy = QStringLiteral("Перенесите или переименуйте файл \"%1\" и повторите действие.").arg(name);
    } else if (aKind.startsWith(QLatin1String("others-link "))) {
        const QString name = aKind.section(QLatin1Char(' '), 1);
        why = QStringLiteral("на месте ее файла \"%1\" стоит символическая ссылка другого пользователя (%2).")
                  .arg(name, testsupport::OtherUserName());
        remedy = QStringLiteral("Попросите ее владельца или администратора удалить ссылку \"%1\" и повторите действие.")
                     .arg(name);
    } else {
        const bool isFolder = aKind.startsWith(QLatin1String("folder "));
        const QString name = aKind.section(QLatin1Char(' '), 1);
        why = QStringLiteral("на месте ее файла \"%1\" стоит %2.")
                  .arg(name, isFolder ? QStringLiteral("папка") : QStringLiteral("символическая ссылка"));
        remedy = QStringLiteral("Удалите или переименуйте %1 \"%2\" и повторите действие.")
                     .arg(isFolder ? QStringLiteral("папку") : QStringLiteral("ссылку"), name);
    }
    const QString reason = aErrno ? QStringLiteral("Причина: ") + mApiErrors::SystemErrorText(aErrno) + QStringLiteral(".\r\n")
                                  : QString();
    return QStringLiteral("Не удалось %1 базу данных справочников \"Velmora.heap.mdb\": ").arg(aWork) + why +
           QStringLiteral("\r\n") + reason + QStringLiteral("Папка базы данных справочников: \"%1\"\r\n").arg(aFolder) +
           remedy;
}

// The error number of a refusal of aKind, as the Jet engine numbered it.
int RefusalNumber(const QString& aKind) {
    if (aKind == QLatin1String("room")) return 3026;
    if (aKind == QLatin1String("rights")) return 3051;
    return 3043;  // a disk or network error
}

using testsupport::RefusedWrites;

// The refusing file layer's rule for the file kFile + aSuffix: its own calls, or its journal's (a suffix
// ending in "-journal").
std::unique_ptr<RefusedWrites> Refusing(const QString& aSuffix, int aCalls, int aErrno, int aSkip = 0, int aCount = 1) {
    const bool journal = aSuffix.endsWith(QLatin1String("-journal"));
    const QString file = kFile + (journal ? aSuffix.chopped(int(sizeof("-journal") - 1)) : aSuffix);
    return std::make_unique<RefusedWrites>(file, journal ? RefusedWrites::Files::JournalOnly : RefusedWrites::Files::FileOnly,
                                           aSkip, aCount, aCalls, aErrno);
}

// The checked writer's syncs refused with aErrno while it lives (the one before the new database is
// renamed into place).
class SyncsRefused : public CheckedFileDevice {
public:
    explicit SyncsRefused(int aErrno) : m_errno(aErrno) { SetCheckedFileDevice(this); }
    ~SyncsRefused() override { SetCheckedFileDevice(nullptr); }
    SyncsRefused(const SyncsRefused&) = delete;
    SyncsRefused& operator=(const SyncsRefused&) = delete;
    int Sync(int) override {
        ++refused;
        errno = m_errno;
        return -1;
    }
    int refused = 0;

private:
    int m_errno;
};

// Every file write of this process fails while it lives (as on a full disk): the lock file's too.
class NoFileWrites {
public:
    NoFileWrites() {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit none = m_old;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~NoFileWrites() { setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    rlimit m_old{};
};

}  // namespace

class TestHeapDataBase : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString folder(const QString& name) const { return dir.filePath(name); }

private slots:
    // Before any database opens: the refusing file layer beneath every one.
    void initTestCase() { RefusedWrites::Install(); }
    void init() { FreshStart(); }
    void cleanupTestCase() { mxDictsHeap::Release(); }

    void defaultFolderIsTheUsersDataFolder() {
        QCOMPARE(mxDictsHeap::GetDefault_PathFolderDataBase(),
                 QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        QCOMPARE(mxDictsHeap::Get_PathFolderDataBase(), mxDictsHeap::GetDefault_PathFolderDataBase());
        QVERIFY(mxDictsHeap::Set_PathFolderDataBase(QStringLiteral("/x/y")));
        QCOMPARE(mxDictsHeap::Get_PathFolderDataBase(), QStringLiteral("/x/y"));
    }

    void firstStartCreatesTheSevenTables() {
        const QString f = folder(QStringLiteral("first"));
        QDir().mkpath(f);
        Script().answers << f;
        QVERIFY(mxDictsHeap::HDB().IsOpen());
        QCOMPARE(Script().asked, 1);
        QCOMPARE(mxDictsHeap::Get_PathFolderDataBase(), f);
        QCOMPARE(mxDictsHeap::HDB().FileName(), f + QLatin1Char('/') + kFile);
        QVERIFY(Shown().isEmpty());
        const QString expected = testsupport::ReadFixture(QStringLiteral("heap_schema.txt")).trimmed();
        QCOMPARE(SchemaOf(*mxDictsHeap::HDB().Database()), expected);
        // The widths hold in the file itself, whoever writes.
        bool refused = false;
        try {
            mxDictsHeap::HDB().Database()->Execute(QStringLiteral("INSERT INTO DHObjs (OKEI) VALUES ('1234')"));
        } catch (const ProgramError&) {
            refused = true;
        }
        QVERIFY(refused);
        // The lists start empty; a second Initialize asks nothing.
        QVERIFY(mxDictsHeap::DH070100RS());
        QCOMPARE(mxDictsHeap::DH070100RS()->RecordCount(), 0);
        QVERIFY(mxDictsHeap::HDB().Initialize());
        QCOMPARE(Script().asked, 1);
        // The next run opens the file where it is, without a question.
        mxDictsHeap::Release();
        QVERIFY(mxDictsHeap::HDB().IsOpen());
        QCOMPARE(Script().asked, 1);
    }

    void storedFolderMissingAsksAgain() {
        const QString gone = folder(QStringLiteral("gone"));
        QVERIFY(mxDictsHeap::Set_PathFolderDataBase(gone));
        const QString other = folder(QStringLiteral("other"));
        QDir().mkpath(other);
        Script().answers << other;
        QVERIFY(mxDictsHeap::HDB().IsOpen());
        QCOMPARE(Script().asked, 1);
        QVERIFY(QFileInfo::exists(other + QLatin1Char('/') + kFile));
        QVERIFY(!QFileInfo::exists(gone));
    }

    // A stored folder that is no full path counts as none.
    void storedRelativeFolderAsks() {
        QVERIFY(mxDictsHeap::Set_PathFolderDataBase(QStringLiteral("C:\\QX\\Velmora")));
        QVERIFY(!mxDictsHeap::HDB().IsOpen());
        QCOMPARE(Script().asked, 1);
    }

    void fileMissingIsCreatedWithoutAQuestion() {
        const QString f = folder(QStringLiteral("nofile"));
        QDir().mkpath(f);
        QVERIFY(mxDictsHeap::Set_PathFolderDataBase(f));
        QVERIFY(mxDictsHeap::HDB().IsOpen());
        QCOMPARE(Script().asked, 0);
        QVERIFY(QFileInfo::exists(f + QLatin1Char('/') + kFile));
    }

    // Declined: no database, no message; HDB() does not ask again, Initialize does.
    void folderDeclined() {
        QVERIFY(!mxDictsHeap::HDB().IsOpen());
        QCOMPARE(Script().asked, 1);
        QVERIFY(Shown().isEmpty());
        QVERIFY(!mxDictsHeap::DHObjsRS());
        QVERIFY(!mxDictsHeap::HDB().OpenRs(QStringLiteral("Surname"), QStringLiteral("ID")));
        QCOMPARE(Script().asked, 1);
        QVERIFY(!mxDictsHeap::HDB().Initialize());
        QCOMPARE(Script().asked, 2);
        const QString f = folder(QStringLiteral("later"));
        QDir().mkpath(f);
        Script().answers << f;
        QVERIFY(mxDictsHeap::HDB().Initialize());
        QVERIFY(mxDictsHeap::DHObjsRS());
        QCOMPARE(mxDictsHeap::DHObjsRS(), mxDictsHeap::DHObjsRS());
    }

    // A folder that is not there and may not be made: the question, then the critical message.
    void folderNotMade() {
        const QString f = folder(QStringLiteral("refused/deeper"));
        Script().answers << f;
        testsupport::Ui().pushAnswer(MsgAnswer::No);
        QVERIFY(!mxDictsHeap::HDB().IsOpen());
        QCOMPARE(Shown(), QStringList({QStringLiteral("Вопрос: Папка \"%1\" не существует. Создать ее?").arg(f),
                                       QStringLiteral("Корван-2: ВЕнДР: Работа программы без базы данных не возможна.")}));
        QCOMPARE(testsupport::Ui().shown.last().icon, MsgIcon::Critical);
        QVERIFY(!QFileInfo::exists(f));
    }

    void anExistingFileIsOpenedUnchanged() {
        const QString f = folder(QStringLiteral("foreign"));
        QDir().mkpath(f);
        {
            auto db = dbe::Database::CreateDatabase(f + QLatin1Char('/') + kFile, dbe::kLocaleRussian);
            dbe::TableDef t(QStringLiteral("Other"));
            t.AppendField(dbe::FieldDef::Text(QStringLiteral("X"), 5));
            db->AppendTableDef(t);
        }
        QVERIFY(mxDictsHeap::Set_PathFolderDataBase(f));
        QVERIFY(mxDictsHeap::HDB().IsOpen());
        QVERIFY(!mxDictsHeap::HDB().Database()->TableExists(QStringLiteral("DHObjs")));
        // A list opening a missing table fails with the trace of the accessor.
        try {
            mxDictsHeap::DHObjsRS();
            QFAIL("no error");
        } catch (const ProgramError& e) {
            QCOMPARE(e.number(), int(dbe::kErrItemNotFound));
            QVERIFY2(e.description().contains(QStringLiteral("mxDictsHeap.DHObjsRS")), qPrintable(e.description()));
        }
    }

    // Each change is written through the log at once; closing folds the log into the file and leaves
    // nothing beside it, so the file alone holds every record.
    void changesReachTheFileAlone() {
        const QString f = folder(QStringLiteral("logged"));
        QVERIFY(OpenIn(f));
        const QString file = f + QLatin1Char('/') + kFile;
        auto mode = mxDictsHeap::HDB().Database()->OpenSelect(QStringLiteral("PRAGMA journal_mode"));
        QCOMPARE(mode->GetValue(0).text(), QStringLiteral("wal"));
        mode.reset();
        HeapRecordset* rs = mxDictsHeap::DHObjsRS();
        rs->AddNew();
        rs->SetValue(0, QStringLiteral("Шкаф"));
        rs->Update();
        QVERIFY(!QFileInfo::exists(file + QStringLiteral("-shm")));
        mxDictsHeap::Release();
        QVERIFY(!QFileInfo::exists(file + QStringLiteral("-wal")));
        auto db = dbe::Database::OpenDatabase(file, false, true);
        auto names = db->OpenSelect(QStringLiteral("SELECT Name FROM DHObjs"));
        QVERIFY(!names->Eof());
        QCOMPARE(names->GetValue(0).text(), QStringLiteral("Шкаф"));
    }

    void creationFailureLeavesNoFile() {
        const QString f = folder(QStringLiteral("broken"));
        QDir().mkpath(f);
        QVERIFY(mxDictsHeap::Set_PathFolderDataBase(f));
        HeapDataBase::TestAfterTableCreated = [](const QString& table) {
            if (table == QLatin1String("DHPartsLp")) mErrorHandling::Raise(5, QStringLiteral("test"), QStringLiteral("диск полон"));
        };
        HeapDataBase db;
        try {
            db.Initialize();
            HeapDataBase::TestAfterTableCreated = nullptr;
            QFAIL("no error");
        } catch (const ProgramError& e) {
            HeapDataBase::TestAfterTableCreated = nullptr;
            QVERIFY2(e.description().contains(QStringLiteral("диск полон")), qPrintable(e.description()));
            QVERIFY(e.description().contains(QStringLiteral("HeapDataBase.CreateTables")));
        }
        QVERIFY(!db.IsOpen());
        QCOMPARE(QDir(f).entryList(QDir::Files | QDir::Hidden), QStringList());
        // Nothing is left in the way of the next try.
        QVERIFY(db.Initialize());
        QVERIFY(db.Database()->TableExists(QStringLiteral("DH070100")));
    }

    // Damaged pages: refused at open with a message for the user, the file left byte for byte.
    void damagedFileRefused() {
        const QString f = folder(QStringLiteral("damaged"));
        QDir().mkpath(f);
        const QString file = f + QLatin1Char('/') + kFile;
        QVERIFY(QFile::copy(Fixture(QStringLiteral("heap-damaged-pages.mdb")), file));
        const QByteArray before = Bytes(file);
        const std::optional<ProgramError> e = FirstUseFails(f);
        QVERIFY(e);
        QCOMPARE(e->number(), int(heapfaults::kErrDamaged));
        QCOMPARE(e->userTitle(), QStringLiteral("Корван-2: ВЕнДР"));
        QCOMPARE(e->userText(), DamagedText(f));
        QVERIFY(!mxDictsHeap::HDB().IsOpen());
        QVERIFY(!mxDictsHeap::DHObjsRS());
        QCOMPARE(Bytes(file), before);
        QCOMPARE(FilesIn(f), QStringList({kFile}));
    }

    // Damage the opening does not look at is refused as soon as SQLite meets it: nothing more is
    // written to the file, and the next try lets it go and asks for the folder.
    void damageMetLaterIsRefusedWithoutAWrite() {
        const QString f = folder(QStringLiteral("deep"));
        const QString file = DamagedDeepInside(f);
        QVERIFY(!file.isEmpty());
        const QByteArray before = Bytes(file);
        FreshStart();
        QVERIFY(!FirstUseFails(f));
        HeapRecordset* places = mxDictsHeap::DH070100RS();
        QVERIFY(places);
        // The subjects' list reads its table.
        const std::optional<ProgramError> e = Fails([] { mxDictsHeap::DHObjsRS()->RecordCount(); });
        QVERIFY(e);
        QCOMPARE(e->number(), int(heapfaults::kErrDamaged));
        QCOMPARE(e->userText(), DamagedText(f));
        QVERIFY(!mxDictsHeap::HDB().IsOpen());
        QVERIFY(!mxDictsHeap::HDB().Database());
        QVERIFY(!mxDictsHeap::HDB().OpenRs(QStringLiteral("Surname"), QStringLiteral("ID")));
        // A record of another list is refused too.
        const std::optional<ProgramError> write = Fails([places] {
            places->AddNew();
            places->SetValue(0, QStringLiteral("643"));
            places->Update();
        });
        QVERIFY(write);
        QCOMPARE(write->number(), int(heapfaults::kErrDamaged));
        QVERIFY(!mxDictsHeap::HDB().Initialize());
        QCOMPARE(Script().asked, 1);
        QVERIFY(!mxDictsHeap::DH070100RS());
        // The same folder once more: refused at the opening now.
        Script().answers << f;
        const std::optional<ProgramError> again = Fails([] { mxDictsHeap::HDB().Initialize(); });
        QCOMPARE(Script().asked, 2);
        QVERIFY(again);
        QCOMPARE(again->number(), int(heapfaults::kErrDamaged));
        QCOMPARE(Bytes(file), before);
        QCOMPARE(FilesIn(f), QStringList({kFile}));
    }

    // A run that ended without letting the database go (its lock file, its log or both left behind)
    // may have ended while writing: the next opening reads every page before it writes anything.
    void leftBehindByAnEndedRun_data() {
        QTest::addColumn<bool>("lockLeft");
        QTest::addColumn<bool>("logLeft");
        QTest::newRow("lock file and log") << true << true;
        QTest::newRow("lock file") << true << false;
        QTest::newRow("log") << false << true;
    }
    void leftBehindByAnEndedRun() {
        QFETCH(bool, lockLeft);
        QFETCH(bool, logLeft);
        static int n = 0;
        const QString f = folder(QStringLiteral("ended%1").arg(++n));
        const QString file = DamagedDeepInside(f);
        QVERIFY(!file.isEmpty());
        FreshStart();
        mxDictsHeap::Set_PathFolderDataBase(f);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open-heap-and-end")});
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), QStringLiteral("open"));
        const QString lock = file + QStringLiteral(".lock"), log = file + QStringLiteral("-wal");
        QVERIFY(QFileInfo::exists(lock) && QFileInfo::exists(log));
        if (!lockLeft) QVERIFY(QFile::remove(lock));
        if (!logLeft) QVERIFY(QFile::remove(log));
        const QByteArray before = Bytes(file);
        const std::optional<ProgramError> e = FirstUseFails(f);
        QVERIFY(e);
        QCOMPARE(e->number(), int(heapfaults::kErrDamaged));
        QVERIFY(!mxDictsHeap::HDB().IsOpen());
        QCOMPARE(Bytes(file), before);
    }

    // No lock file can be written beside the database: it is not opened, so no other copy can open
    // it unknowing; a full disk is named as such.
    void lockFileNotWritten_data() {
        QTest::addColumn<qint64>("room");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");  // %1 the folder
        QTest::newRow("full disk") << qint64(0) << int(heapfaults::kErrDiskFull)
                                   << QStringLiteral("Не удалось открыть базу данных справочников \"Velmora.heap.mdb\": на "
                                                     "диске недостаточно места.\r\nПапка базы данных справочников: "
                                                     "\"%1\"\r\nОсвободите место на этом диске и повторите действие.");
        QTest::newRow("room on the disk") << qint64(1024) * 1024 * 1024 << int(heapfaults::kErrNoLock)
                                          << QStringLiteral("Не удалось создать в папке \"%1\" файл блокировки "
                                                            "\"Velmora.heap.mdb.lock\", по которому другие копии программы "
                                                            "узнают, что база данных справочников \"Velmora.heap.mdb\" "
                                                            "занята, поэтому она не открыта.\r\nПроверьте, что в эту папку "
                                                            "можно записывать файлы, и повторите действие.");
    }
    void lockFileNotWritten() {
        QFETCH(qint64, room);
        QFETCH(int, number);
        QFETCH(QString, text);
        static int n = 0;
        const QString f = folder(QStringLiteral("nolock%1").arg(++n));
        QVERIFY(OpenIn(f));
        FreshStart();
        mxDictsHeap::Set_PathFolderDataBase(f);
        heapfaults::TestRoomOnDisk = [room](const QString&) { return room; };
        std::optional<ProgramError> e;
        {
            const NoFileWrites full;
            e = Fails([] { mxDictsHeap::HDB(); });
        }
        heapfaults::TestRoomOnDisk = nullptr;
        QVERIFY(e);
        QCOMPARE(e->number(), number);
        QCOMPARE(e->userText(), text.arg(f));
        QVERIFY(!mxDictsHeap::HDB().IsOpen());
        QCOMPARE(FilesIn(f), QStringList({kFile}));
    }

    // An empty file is no database: a whole new one takes its place.
    void emptyFileReplaced() {
        const QString f = folder(QStringLiteral("empty"));
        QDir().mkpath(f);
        const QString file = f + QLatin1Char('/') + kFile;
        QVERIFY(QFile(file).open(QIODevice::WriteOnly));
        QVERIFY(!FirstUseFails(f));
        QVERIFY(mxDictsHeap::HDB().IsOpen());
        QCOMPARE(Script().asked, 0);
        QCOMPARE(SchemaOf(*mxDictsHeap::HDB().Database()),
                 testsupport::ReadFixture(QStringLiteral("heap_schema.txt")).trimmed());
        mxDictsHeap::Release();
        QVERIFY(QFileInfo(file).size() > 0);
        QCOMPARE(FilesIn(f), QStringList({kFile}));
    }

    // A lock file left by a copy on another computer: the message says it may be deleted, and which.
    void lockOfAnotherComputer() {
        const QString f = folder(QStringLiteral("otherpc"));
        QVERIFY(OpenIn(f));
        mxDictsHeap::Release();
        const QString lock = f + QLatin1Char('/') + kFile + QStringLiteral(".lock");
        QVERIFY(QFile::copy(Fixture(QStringLiteral("heap-lock-other-computer.lock")), lock));
        FreshStart();
        const std::optional<ProgramError> e = FirstUseFails(f);
        QVERIFY(e);
        QCOMPARE(e->number(), int(heapfaults::kErrHeldElsewhere));
        QCOMPARE(e->userText(),
                 QStringLiteral("Файл базы данных справочников \"Velmora.heap.mdb\" в папке \"%1\" открыт другой "
                                "программой (velmora, процесс 4242 на компьютере otherpc). Закройте ее и повторите "
                                "действие.\r\nЕсли на компьютере otherpc эта программа уже не работает, ее файл "
                                "блокировки \"Velmora.heap.mdb.lock\" остался в той же папке: удалите его и повторите "
                                "действие.")
                     .arg(f));
        QVERIFY(!mxDictsHeap::HDB().IsOpen());
        QVERIFY(QFileInfo::exists(lock));
        // Deleted as the message says, the file opens.
        QVERIFY(QFile::remove(lock));
        QVERIFY(mxDictsHeap::HDB().Initialize());
    }

    // A lock file that names no holder (a run ended between making it and writing its name): taken
    // over once it is old enough, the database opens and the lock names this run; a young one (a
    // copy may be writing its name right now) or one that cannot be removed is named in the message,
    // which says it may be deleted.
    void lockWithoutHolder_data() {
        QTest::addColumn<QByteArray>("content");  // of the lock file; "/" makes a folder of its name
        QTest::addColumn<int>("age");             // seconds
        QTest::addColumn<bool>("opens");
        QTest::newRow("empty, left over") << QByteArray() << 60 << true;
        QTest::newRow("no process number, left over") << QByteArray("velmora\nthishost\n") << 3600 << true;
        QTest::newRow("empty, a copy starting now") << QByteArray() << 0 << false;
        QTest::newRow("folder") << QByteArray("/") << 60 << false;
    }
    void lockWithoutHolder() {
        QFETCH(QByteArray, content);
        QFETCH(int, age);
        QFETCH(bool, opens);
        static int n = 0;
        const QString f = folder(QStringLiteral("noholder%1").arg(++n));
        QVERIFY(OpenIn(f));
        mxDictsHeap::Release();
        const QString lock = f + QLatin1Char('/') + kFile + QStringLiteral(".lock");
        const bool isFolder = content == "/";
        if (isFolder) {
            QVERIFY(QDir().mkdir(lock));
        } else {
            QFile file(lock);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        }
        QVERIFY(Age(lock, age));
        FreshStart();
        const std::optional<ProgramError> e = FirstUseFails(f);
        if (opens) {
            QVERIFY2(!e, e ? qPrintable(e->userText()) : "");
            QVERIFY(mxDictsHeap::HDB().IsOpen());
            qint64 pid = 0;
            QVERIFY(QLockFile(lock).getLockInfo(&pid, nullptr, nullptr));
            QCOMPARE(pid, QCoreApplication::applicationPid());
            mxDictsHeap::Release();
            QVERIFY(!QFileInfo::exists(lock));
            return;
        }
        QVERIFY(e);
        QCOMPARE(e->number(), int(heapfaults::kErrHeldElsewhere));
        QCOMPARE(e->userText(), LockWithoutHolderText(isFolder).arg(f));
        QVERIFY(!mxDictsHeap::HDB().IsOpen());
        QCOMPARE(QFileInfo(lock).isDir(), isFolder);
        QCOMPARE(Script().asked, 0);
        // Deleted as the message says, the file opens.
        QVERIFY(isFolder ? QDir().rmdir(lock) : QFile::remove(lock));
        QVERIFY(mxDictsHeap::HDB().Initialize());
    }

    // Copies starting together over a lock file left without a holder: one of them takes it, the
    // others are told that it holds the database.
    void leftOverLockTakenByOneCopy() {
        const QString f = folder(QStringLiteral("together"));
        QVERIFY(OpenIn(f));
        mxDictsHeap::Release();
        const QString lock = f + QLatin1Char('/') + kFile + QStringLiteral(".lock");
        QVERIFY(QFile(lock).open(QIODevice::WriteOnly));
        QVERIFY(Age(lock, 60));
        FreshStart();
        mxDictsHeap::Set_PathFolderDataBase(f);
        constexpr int kCopies = 6;
        std::vector<std::unique_ptr<QProcess>> copies;
        for (int i = 0; i < kCopies; ++i) {
            copies.push_back(std::make_unique<QProcess>());
            copies.back()->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open-heap-on-go")});
        }
        const auto line = [](QProcess& p) {
            while (!p.canReadLine())
                if (!p.waitForReadyRead(20000)) return QString();
            return QString::fromUtf8(p.readLine()).trimmed();
        };
        for (auto& copy : copies) QCOMPARE(line(*copy), QStringLiteral("ready"));
        for (auto& copy : copies) copy->write("go\n");
        QStringList said;
        for (auto& copy : copies) said << line(*copy);
        for (auto& copy : copies) {
            copy->closeWriteChannel();
            QVERIFY(copy->waitForFinished(20000));
        }
        QCOMPARE(said.count(QStringLiteral("open")), 1);
        for (const QString& s : said)
            QVERIFY2(s == QLatin1String("open") ||
                         (s.startsWith(QStringLiteral("3045 ")) && s.contains(QStringLiteral("открыт другой программой"))),
                     qPrintable(s));
        QVERIFY(!QFileInfo::exists(lock));
    }

    // The lock file of a copy that holds the database, its read (or a look at it) refused by the
    // system: the database is not opened, and the refusal is told with the file, its folder and the
    // system's reason; it is never taken for a lock that names no holder, and deleting it is never
    // advised. Once it reads, its holder is named. As the ordinary user: a right refused is the
    // file's own bits.
    void lockUnreadToldAsSuch_data() {
        QTest::addColumn<int>("calls");  // the calls refused (testsupport::RefusedCalls), or the file's bits
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("what");    // what refused, as said after the colon
        QTest::addColumn<QString>("place");   // the line that names the place; %1 the folder
        QTest::addColumn<QString>("remedy");
        const int reads = testsupport::RefusedCalls::Read;
        const QString failing = QStringLiteral("диск не смог прочитать файл \"Velmora.heap.mdb.lock\"");
        const QString checkTheDisk = QStringLiteral("Проверьте диск, на котором лежит эта папка, и повторите действие.");
        QTest::newRow("read, failing disk") << reads << EIO << failing << QStringLiteral("Папка: \"%1\"") << checkTheDisk;
        QTest::newRow("looked at, failing disk") << int(testsupport::RefusedCalls::Look) << EIO << failing
                                                 << QStringLiteral("Папка: \"%1\"") << checkTheDisk;
        QTest::newRow("read, no open file left")
            << reads << EMFILE << QStringLiteral("в системе слишком много открытых файлов")
            << QStringLiteral("Папка: \"%1\"") << QStringLiteral("Закройте другие программы и повторите действие.");
        QTest::newRow("no right to read it")
            << 0 << EACCES << QStringLiteral("нет прав на чтение файла \"Velmora.heap.mdb.lock\"")
            << QStringLiteral("Файл: \"%1/Velmora.heap.mdb.lock\"")
            << QStringLiteral("Разрешите чтение этого файла (или попросите об этом администратора) и повторите действие.");
    }
    void lockUnreadToldAsSuch() {
        QFETCH(int, calls);
        QFETCH(int, error);
        QFETCH(QString, what);
        QFETCH(QString, place);
        QFETCH(QString, remedy);
        static int n = 0;
        const QString f = folder(QStringLiteral("lockunread%1").arg(++n));
        QVERIFY(QDir().mkpath(f));
        const QString lock = f + QLatin1Char('/') + kFile + QStringLiteral(".lock");
        const QString text = QStringLiteral("Не удалось открыть базу данных справочников \"Velmora.heap.mdb\": ") + what +
                             QStringLiteral(".\r\nПричина: ") + mApiErrors::SystemErrorText(error) + QStringLiteral(".\r\n") +
                             place.arg(f) +
                             QStringLiteral("\r\nПо файлу блокировки \"Velmora.heap.mdb.lock\" программа узнает, не работает "
                                            "ли с базой данных другая ее копия; пока он не прочитан, база данных не "
                                            "открыта.\r\n") +
                             remedy;
        QVERIFY(testsupport::AsOrdinaryUser(Checked([&] {
            QVERIFY(OpenIn(f));
            mxDictsHeap::Release();
            // Another copy holds it.
            QLockFile held(lock);
            QVERIFY(held.tryLock());
            FreshStart();
            std::optional<ProgramError> e;
            if (calls == 0) {
                QCOMPARE(::chmod(QFile::encodeName(lock).constData(), 0), 0);
                e = FirstUseFails(f);
                QCOMPARE(::chmod(QFile::encodeName(lock).constData(), 0600), 0);
            } else {
                const testsupport::RefusedCalls refused(kFile + QStringLiteral(".lock"), calls, 0, 1 << 20, error);
                e = FirstUseFails(f);
                QVERIFY(refused.refused() > 0);
            }
            QVERIFY(e);
            QCOMPARE(e->userText(), text);
            QVERIFY(!mxDictsHeap::HDB().IsOpen());
            QVERIFY(QFileInfo::exists(lock));
            // Read again: the copy that holds it is named.
            FreshStart();
            e = FirstUseFails(f);
            QVERIFY(e);
            QCOMPARE(e->number(), int(heapfaults::kErrHeldElsewhere));
            QVERIFY2(e->userText().contains(QStringLiteral("процесс %1").arg(QCoreApplication::applicationPid())),
                     qPrintable(e->userText()));
        })));
    }

    // A folder the user may not enter (though it may be written, or read and written) is told by the
    // right that is missing, access to it, as the settings and the tables tell it; the right to write
    // is named where it is missing too, or alone. A folder on the way that the user may not enter is
    // named as such. As the ordinary user; the stored folder is shown as it stands, and given again.
    void folderNotEnteredToldAsSuch_data() {
        QTest::addColumn<bool>("above");  // the bits are the folder's above the database's folder
        QTest::addColumn<int>("bits");
        QTest::addColumn<QString>("text");  // %1 the database's folder, %2 the folder above it
        const QString access = QStringLiteral(
            "Нет прав на доступ к папке \"%1\", в которой хранится база данных справочников \"Velmora.heap.mdb\": без "
            "них программа не может ни открыть, ни создать ее.\r\nРазрешите доступ к этой папке (или попросите об "
            "этом администратора) и повторите действие.");
        QTest::newRow("read and written, not entered") << false << 0600 << access;
        QTest::newRow("written alone") << false << 0200 << access;
        QTest::newRow("not entered, not written") << false << 0
                                                  << QStringLiteral(
                                                         "Нет прав на доступ к папке \"%1\", в которой хранится база "
                                                         "данных справочников \"Velmora.heap.mdb\", и на запись в нее: без "
                                                         "них программа не может ни открыть, ни создать ее.\r\nРазрешите "
                                                         "доступ к этой папке и запись в нее (или попросите об этом "
                                                         "администратора) и повторите действие.");
        QTest::newRow("entered, not written") << false << 0500
                                              << QStringLiteral(
                                                     "Нет прав на запись в папку \"%1\", в которой хранится база данных "
                                                     "справочников \"Velmora.heap.mdb\": без них программа не может ни "
                                                     "открыть, ни создать ее.\r\nРазрешите запись в эту папку (или "
                                                     "попросите об этом администратора) и повторите действие.");
        QTest::newRow("a folder on the way not entered")
            << true << 0600
            << QStringLiteral("Не удалось открыть базу данных справочников \"Velmora.heap.mdb\": нет прав на доступ к "
                              "папке на пути к ее папке.\r\nПричина: %3.\r\nПапка: \"%2\"\r\nРазрешите доступ к этой "
                              "папке (или попросите об этом администратора) и повторите действие.");
    }
    void folderNotEnteredToldAsSuch() {
        QFETCH(bool, above);
        QFETCH(int, bits);
        QFETCH(QString, text);
        static int n = 0;
        const QString over = folder(QStringLiteral("closed%1").arg(++n));
        const QString f = over + QStringLiteral("/refs");
        QVERIFY(QDir().mkpath(f));
        const QString closed = above ? over : f;
        text.replace(QStringLiteral("%1"), f).replace(QStringLiteral("%2"), over);
        text.replace(QStringLiteral("%3"), mApiErrors::SystemErrorText(EACCES));
        QVERIFY(testsupport::AsOrdinaryUser(Checked([&] {
            QVERIFY(OpenIn(f));
            mxDictsHeap::Release();
            FreshStart();
            QCOMPARE(::chmod(QFile::encodeName(closed).constData(), mode_t(bits)), 0);
            Script().answers << f;
            const std::optional<ProgramError> e = FirstUseFails(f);
            QCOMPARE(::chmod(QFile::encodeName(closed).constData(), 0700), 0);
            QCOMPARE(Shown(), QStringList({heapfaults::kTitle + QStringLiteral(": ") + text}));
            QCOMPARE(Script().offered, QStringList({f}));
            QVERIFY(e);
            QCOMPARE(e->number(), int(heapfaults::kErrNoRights));
            QCOMPARE(e->userText(), text);
            QVERIFY(!mxDictsHeap::HDB().IsOpen());
        })));
        QCOMPARE(FilesIn(f), QStringList({kFile}));
    }

    // A folder or file without the user's rights is refused before anything is made or opened there:
    // a stored one is shown as such and the folder asked for again, the stored one offered; given
    // again, it is refused with the same words. (Root ignores the file modes, so the system's answer
    // is replaced.)
    void rightsMissing_data() {
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QString>("denied");  // "folder" or "file"
        QTest::addColumn<QString>("text");    // %1 the folder
        const QString folderText = QStringLiteral(
            "Нет прав на запись в папку \"%1\", в которой хранится база данных справочников \"Velmora.heap.mdb\": без "
            "них программа не может ни открыть, ни создать ее.\r\nРазрешите запись в эту папку (или попросите об этом "
            "администратора) и повторите действие.");
        QTest::newRow("folder, no file yet") << false << "folder" << folderText;
        QTest::newRow("folder, file there") << true << "folder" << folderText;
        QTest::newRow("file") << true << "file"
                              << QStringLiteral("Нет прав на чтение и запись файла базы данных справочников "
                                                "\"Velmora.heap.mdb\" в папке \"%1\".\r\nРазрешите чтение и запись "
                                                "этого файла (или попросите об этом администратора) и повторите "
                                                "действие.");
    }
    void rightsMissing() {
        QFETCH(bool, fileExists);
        QFETCH(QString, denied);
        QFETCH(QString, text);
        static int n = 0;
        const QString f = folder(QStringLiteral("rights%1").arg(++n));
        QDir().mkpath(f);
        if (fileExists) {
            QVERIFY(OpenIn(f));
            mxDictsHeap::Release();
            FreshStart();
        }
        const QStringList files = FilesIn(f);
        const QString deniedPath = denied == QLatin1String("folder") ? f : f + QLatin1Char('/') + kFile;
        heapfaults::TestMayWrite = [deniedPath](const QString& path) { return path != deniedPath; };
        Script().answers << f;
        const std::optional<ProgramError> e = FirstUseFails(f);
        heapfaults::TestMayWrite = nullptr;
        QCOMPARE(Shown(), QStringList({heapfaults::kTitle + QStringLiteral(": ") + text.arg(f)}));
        QCOMPARE(Script().offered, QStringList({f}));
        QVERIFY(e);
        QCOMPARE(e->number(), int(heapfaults::kErrNoRights));
        QCOMPARE(e->userText(), text.arg(f));
        QVERIFY(!mxDictsHeap::HDB().IsOpen());
        QCOMPARE(FilesIn(f), files);
    }

    // A full disk while a record is written: said so, and the table is as it was.
    void fullDiskOnWrite() {
        const QString f = folder(QStringLiteral("full"));
        QVERIFY(OpenIn(f));
        HeapRecordset* rs = mxDictsHeap::DHObjsRS();
        dbe::Database& db = *mxDictsHeap::HDB().Database();
        auto pages = db.OpenSelect(QStringLiteral("PRAGMA page_count"));
        const QString count = QString::number(qint64(pages->GetValue(0).number()));
        pages.reset();
        db.Execute(QStringLiteral("PRAGMA max_page_count = ") + count);
        int stored = 0;
        try {
            for (; stored < 1000; ++stored) {
                rs->AddNew();
                rs->SetValue(0, QString(2000, QLatin1Char('x')));
                rs->Update();
            }
            QFAIL("the disk never filled");
        } catch (const ProgramError& e) {
            QCOMPARE(e.number(), int(heapfaults::kErrDiskFull));
            QCOMPARE(e.userText(), QStringLiteral("Не удалось записать данные в базу данных справочников "
                                                  "\"Velmora.heap.mdb\": на диске недостаточно места.\r\n"
                                                  "Папка базы данных справочников: \"%1\"\r\n"
                                                  "Освободите место на этом диске и повторите действие.")
                                       .arg(f));
        }
        QCOMPARE(rs->RecordCount(), stored);
        // Room again: the same write goes through.
        db.Execute(QStringLiteral("PRAGMA max_page_count = 100000"));
        rs->AddNew();
        rs->SetValue(0, QString(2000, QLatin1Char('x')));
        rs->Update();
        QCOMPARE(rs->RecordCount(), stored + 1);
    }

    // The disk refuses a call while the database is made (a write, a sync, a creation of the
    // temporary, of its journal, of the database's journal or log once it is in place, a read as it
    // opens): the user is told what was not done, why in the program's words and the system's, in
    // which folder, and what to do; nothing half-made is left, and the next try asks for the folder.
    void creationRefusedByTheDisk_data() {
        QTest::addColumn<QString>("file");  // the suffix to "Velmora.heap.mdb" of the file refused
        QTest::addColumn<int>("calls");
        QTest::addColumn<int>("error");     // what the system says (0: the usual word of the call's kind)
        QTest::addColumn<QString>("kind");  // as RefusalText takes it
        QTest::addColumn<int>("reason");    // the errno the user is told
        const int write = RefusedWrites::Write, failing = RefusedWrites::WriteError, denied = RefusedWrites::WriteDenied,
                  sync = RefusedWrites::Sync, create = RefusedWrites::Create, read = RefusedWrites::Read;
        QTest::newRow("temporary written, full disk") << ".new" << write << 0 << "room" << ENOSPC;
        QTest::newRow("temporary written, failing disk") << ".new" << failing << 0 << "disk" << EIO;
        QTest::newRow("temporary written, read-only disk") << ".new" << denied << 0 << "rights" << EROFS;
        QTest::newRow("temporary written, right refused") << ".new" << write << EACCES << "rights" << EACCES;
        QTest::newRow("temporary synced") << ".new" << sync << 0 << "disk" << EIO;
        QTest::newRow("temporary's journal made, full disk") << ".new-journal" << create << 0 << "room" << ENOSPC;
        QTest::newRow("temporary's journal made, right refused") << ".new-journal" << create << EACCES << "rights" << EACCES;
        QTest::newRow("temporary's journal made, failing disk") << ".new-journal" << create << EIO << "disk" << EIO;
        QTest::newRow("temporary's journal written") << ".new-journal" << failing << 0 << "disk" << EIO;
        QTest::newRow("temporary's journal synced") << ".new-journal" << sync << 0 << "disk" << EIO;
        QTest::newRow("database's journal made") << "-journal" << create << 0 << "room" << ENOSPC;
        QTest::newRow("database read as it opens") << "" << read << 0 << "disk" << EIO;
        // Beneath SQLite: the checked writer's sync before the rename.
        QTest::newRow("sync before the rename") << "" << 0 << EIO << "disk" << EIO;
    }
    void creationRefusedByTheDisk() {
        QFETCH(QString, file);
        QFETCH(int, calls);
        QFETCH(int, error);
        QFETCH(QString, kind);
        QFETCH(int, reason);
        static int n = 0;
        const QString f = folder(QStringLiteral("made-refused%1").arg(++n));
        QVERIFY(QDir().mkpath(f));
        mxDictsHeap::Set_PathFolderDataBase(f);
        std::optional<ProgramError> e;
        if (calls == 0) {
            const SyncsRefused refused(error);
            e = Fails([] { mxDictsHeap::HDB(); });
            QVERIFY(refused.refused > 0);
        } else {
            const std::unique_ptr<RefusedWrites> refused = Refusing(file, calls, error);
            e = Fails([] { mxDictsHeap::HDB(); });
            QVERIFY(refused->refused() > 0);
        }
        QVERIFY(e);
        VM_COMPARE_TEXT(e->userText(), RefusalText(QStringLiteral("создать"), kind, reason, f));
        QCOMPARE(e->number(), RefusalNumber(kind));
        QVERIFY(!mxDictsHeap::HDB().IsOpen());
        // No temporary, journal or lock is left; a database put in place before its log was refused
        // is whole.
        for (const QString& left : FilesIn(f)) QCOMPARE(left, kFile);
        // Once the disk takes the calls again, the next try asks for the folder and opens the database.
        Script().answers << f;
        QVERIFY(mxDictsHeap::HDB().Initialize());
        QCOMPARE(Script().asked, 1);
        QCOMPARE(SchemaOf(*mxDictsHeap::HDB().Database()), testsupport::ReadFixture(QStringLiteral("heap_schema.txt")).trimmed());
    }

    // An existing database whose file or log the disk refuses as it opens, as a list is read or as a
    // record is stored: told as the disk's refusal, never as a damaged file or a fault of the program;
    // the lists are as they were, and the next try works.
    void existingDatabaseRefusedByTheDisk_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("calls");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("work");  // "открыть", "прочитать", "записать данные в"
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("reason");
        const int write = RefusedWrites::Write, failing = RefusedWrites::WriteError, denied = RefusedWrites::WriteDenied,
                  sync = RefusedWrites::Sync, create = RefusedWrites::Create, read = RefusedWrites::Read;
        const QString open = QStringLiteral("открыть"), reading = QStringLiteral("прочитать"),
                      store = QStringLiteral("записать данные в");
        QTest::newRow("log made as it opens, full disk") << "-wal" << create << 0 << open << "room" << ENOSPC;
        QTest::newRow("log made as it opens, right refused") << "-wal" << create << EACCES << open << "rights" << EACCES;
        QTest::newRow("log made as it opens, failing disk") << "-wal" << create << EIO << open << "disk" << EIO;
        QTest::newRow("log made as it opens, read-only disk") << "-wal" << create << EROFS << open << "rights" << EROFS;
        QTest::newRow("database read as it opens") << "" << read << 0 << open << "disk" << EIO;
        QTest::newRow("database read for a list") << "" << read << 0 << reading << "disk" << EIO;
        QTest::newRow("log written, failing disk") << "-wal" << failing << 0 << store << "disk" << EIO;
        QTest::newRow("log written, full disk") << "-wal" << write << 0 << store << "room" << ENOSPC;
        QTest::newRow("log written, read-only disk") << "-wal" << denied << 0 << store << "rights" << EROFS;
        QTest::newRow("log written, right refused") << "-wal" << write << EACCES << store << "rights" << EACCES;
        QTest::newRow("log synced") << "-wal" << sync << 0 << store << "disk" << EIO;
    }
    void existingDatabaseRefusedByTheDisk() {
        QFETCH(QString, file);
        QFETCH(int, calls);
        QFETCH(int, error);
        QFETCH(QString, work);
        QFETCH(QString, kind);
        QFETCH(int, reason);
        static int n = 0;
        const QString f = folder(QStringLiteral("there-refused%1").arg(++n));
        QVERIFY(OpenIn(f));
        AddPerson();
        mxDictsHeap::Release();
        FreshStart();
        mxDictsHeap::Set_PathFolderDataBase(f);
        std::optional<ProgramError> e;
        if (work == QStringLiteral("открыть")) {
            const std::unique_ptr<RefusedWrites> refused = Refusing(file, calls, error);
            e = FirstUseFails(f);
            QVERIFY(refused->refused() > 0);
            QVERIFY(!mxDictsHeap::HDB().IsOpen());
            Script().answers << f;
            QVERIFY(mxDictsHeap::HDB().Initialize());
            QCOMPARE(Script().asked, 1);
        } else {
            QVERIFY(mxDictsHeap::HDB().IsOpen());
            if (work == QStringLiteral("записать данные в")) QCOMPARE(mxDictsHeap::DHPartsNpRS()->RecordCount(), 1);
            {
                const std::unique_ptr<RefusedWrites> refused = Refusing(file, calls, error);
                e = Fails([&] {
                    if (work == QStringLiteral("прочитать")) mxDictsHeap::DHPartsNpRS()->RecordCount();
                    else AddPerson();
                });
                QVERIFY(refused->refused() > 0);
            }
        }
        QVERIFY(e);
        VM_COMPARE_TEXT(e->userText(), RefusalText(work, kind, reason, f));
        QCOMPARE(e->number(), RefusalNumber(kind));
        // The list holds what it held, and the same work goes through now.
        QVERIFY(mxDictsHeap::HDB().IsOpen());
        QCOMPARE(mxDictsHeap::DHPartsNpRS()->RecordCount(), 1);
        AddPerson();
        QCOMPARE(mxDictsHeap::DHPartsNpRS()->RecordCount(), 2);
    }

    // A folder, or a symbolic link, where a file of the database goes (the database itself, its
    // temporary, the temporary's journal, the log): the user is told what stands where and to move it
    // away, in the words of a refusal of the disk; a link is never followed, to make the database
    // where it leads or to open one there; a name the user never made is never said to exist
    // already; nothing of the user's is removed, the folder is asked for again (at once, the stored
    // one offered, when a link at the database's name is seen before anything is opened), and once
    // the way is clear the database opens.
    void somethingInTheWay_data() {
        QTest::addColumn<QString>("file");    // the suffix to "Velmora.heap.mdb" where it stands
        QTest::addColumn<QString>("linkTo");  // "": a folder; else a link to "<linkTo>/<name>" beside it
        QTest::addColumn<bool>("existing");   // a database is there before
        QTest::addColumn<int>("reason");      // what the system said; -1: nothing is in the way
        QTest::newRow("folder at the database") << "" << "" << false << EISDIR;
        QTest::newRow("folder at the temporary") << ".new" << "" << false << EISDIR;
        QTest::newRow("folder at the temporary's journal") << ".new-journal" << "" << false << EISDIR;
        QTest::newRow("folder at the log") << "-wal" << "" << true << EISDIR;
        QTest::newRow("link at the log") << "-wal" << "nowhere" << true << ELOOP;
        // Not followed, so no system call is refused: no system's reason.
        QTest::newRow("link at the database into no folder") << "" << "nowhere" << false << 0;
        QTest::newRow("link at the database into a folder") << "" << "elsewhere" << false << 0;
        QTest::newRow("link at the database to a database") << "" << "database" << false << 0;
        // A link of the temporary's name is the program's own: it goes.
        QTest::newRow("link at the temporary") << ".new" << "elsewhere" << false << -1;
    }
    void somethingInTheWay() {
        QFETCH(QString, file);
        QFETCH(QString, linkTo);
        QFETCH(bool, existing);
        QFETCH(int, reason);
        static int n = 0;
        const QString f = folder(QStringLiteral("in-the-way%1").arg(++n));
        QVERIFY(QDir().mkpath(f));
        if (existing) {
            QVERIFY(OpenIn(f));
            AddPerson();
            mxDictsHeap::Release();
            FreshStart();
        }
        const QString name = kFile + file, path = f + QLatin1Char('/') + name;
        const QString target = f + QLatin1Char('/') + linkTo + QLatin1Char('/') + name;
        if (linkTo == QLatin1String("database")) {
            QVERIFY(OpenIn(QFileInfo(target).absolutePath()));
            AddPerson();
            mxDictsHeap::Release();
            FreshStart();
        } else if (linkTo == QLatin1String("elsewhere")) {
            QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
        }
        const QByteArray targetBefore = Bytes(target);
        QVERIFY(linkTo.isEmpty() ? QDir().mkdir(path) : QFile::link(target, path));
        const std::optional<ProgramError> e = FirstUseFails(f);
        QCOMPARE(Bytes(target), targetBefore);
        QCOMPARE(QFileInfo::exists(target + QStringLiteral("-wal")), false);
        if (reason < 0) {
            QVERIFY2(!e, e ? qPrintable(e->userText()) : "");
            QVERIFY(!QFileInfo(path).isSymLink() && !QFileInfo::exists(path));
            return;
        }
        // A stored folder with a link at the database's name: shown, and asked for at once.
        const bool seenBefore = file.isEmpty() && !linkTo.isEmpty();
        QCOMPARE(Script().asked, seenBefore ? 1 : 0);
        QCOMPARE(testsupport::Ui().shown.size(), seenBefore ? 1 : 0);
        QVERIFY(seenBefore ? !e : bool(e));
        const QString told = seenBefore ? testsupport::Ui().shown.first().text : e->userText();
        const QString work = existing || linkTo == QLatin1String("database") ? QStringLiteral("открыть")
                                                                             : QStringLiteral("создать");
        const QString kind = (linkTo.isEmpty() ? QStringLiteral("folder ") : QStringLiteral("link ")) + name;
        VM_COMPARE_TEXT(told, RefusalText(work, kind, reason, f));
        if (e) QCOMPARE(e->number(), RefusalNumber(QStringLiteral("disk")));
        QVERIFY(!mxDictsHeap::HDB().IsOpen());
        QVERIFY(linkTo.isEmpty() ? QFileInfo(path).isDir() : QFileInfo(path).isSymLink());
        // Asked for the folder again; given while the way is blocked, the same words.
        Script().answers << f;
        const std::optional<ProgramError> again = Fails([] { mxDictsHeap::HDB().Initialize(); });
        QCOMPARE(Script().asked, seenBefore ? 2 : 1);
        QVERIFY(again);
        VM_COMPARE_TEXT(again->userText(), RefusalText(work, kind, reason, f));
        QCOMPARE(Bytes(target), targetBefore);
        QVERIFY(linkTo.isEmpty() ? QDir().rmdir(path) : QFile::remove(path));
        Script().answers << f;
        QVERIFY(mxDictsHeap::HDB().Initialize());
        QCOMPARE(Script().asked, seenBefore ? 3 : 2);
        QCOMPARE(mxDictsHeap::DHPartsNpRS()->RecordCount(), existing ? 1 : 0);
        QCOMPARE(mxDictsHeap::HDB().FileName(), f + QLatin1Char('/') + kFile);
    }

    // Another user's link at the database's name, in a folder all users share, is named as theirs: the
    // user is told to ask its owner or the administrator to remove it, not to delete a link the user
    // may not delete; it is never followed.
    void othersLinkAtTheDatabase() {
        if (::geteuid() != 0) QSKIP("only root can give a link to another user");
        const QString f = folder(QStringLiteral("others-link"));
        QVERIFY(testsupport::PlantInTheWay(f, kFile, QStringLiteral("their file")));
        const bool passed = testsupport::AsOrdinaryUser([&] {
            const std::optional<ProgramError> e = FirstUseFails(f);
            QVERIFY(!e);
            QCOMPARE(Script().asked, 1);
            QCOMPARE(testsupport::Ui().shown.size(), 1);
            VM_COMPARE_TEXT(testsupport::Ui().shown.first().text,
                            RefusalText(QStringLiteral("открыть"), QStringLiteral("others-link ") + kFile, 0, f));
            QVERIFY(!mxDictsHeap::HDB().IsOpen());
        });
        QVERIFY(passed);
        QCOMPARE(Bytes(f + QStringLiteral("/theirs/their.csv")), QByteArray("their bytes"));
        QVERIFY(QFileInfo(f + QLatin1Char('/') + kFile).isSymLink());
    }

    // A file that appears at the database's name while a new database is built is the user's, not
    // one the program meant to replace: the new one does not take its place, and the user is told.
    void appearedSinceTheLookIsKept() {
        const QString f = folder(QStringLiteral("appeared"));
        QVERIFY(QDir().mkpath(f));
        const QString path = f + QLatin1Char('/') + kFile;
        const QByteArray theirs("записи, сделанные другой программой");
        HeapDataBase::TestAfterTableCreated = [&](const QString& table) {
            if (table != QLatin1String("DHObjs")) return;
            QFile other(path);
            if (other.open(QIODevice::NewOnly)) other.write(theirs);
        };
        const std::optional<ProgramError> e = FirstUseFails(f);
        HeapDataBase::TestAfterTableCreated = nullptr;
        QVERIFY(e);
        VM_COMPARE_TEXT(e->userText(), RefusalText(QStringLiteral("создать"), QStringLiteral("file ") + kFile, EEXIST, f));
        QCOMPARE(Bytes(path), theirs);
        QCOMPARE(FilesIn(f), QStringList({kFile}));
    }

    // A folder whose path is longer than SQLite takes: told as such, with the remedy, whether the
    // database is to be made there or was moved there (it is left as it is); the next try asks for
    // the folder, the long one offered.
    void longFolderToldAsSuch_data() {
        QTest::addColumn<bool>("moved");
        QTest::newRow("new database") << false;
        QTest::newRow("database moved there") << true;
    }
    void longFolderToldAsSuch() {
        QFETCH(bool, moved);
        static int n = 0;
        const QString base = folder(QStringLiteral("long%1").arg(++n));
        // 6 levels of 40 Cyrillic letters: about 500 bytes, more with the folder of the test.
        QString f = base;
        for (int level = 0; level < 6; ++level) f += QLatin1Char('/') + QString(40, QChar(u'ж'));
        QVERIFY(QDir().mkpath(f));
        const QString file = f + QLatin1Char('/') + kFile;
        if (moved) {
            QVERIFY(OpenIn(base));
            AddPerson();
            mxDictsHeap::Release();
            FreshStart();
            QVERIFY(QFile::rename(base + QLatin1Char('/') + kFile, file));
        }
        const QByteArray before = Bytes(file);
        const std::optional<ProgramError> e = FirstUseFails(f);
        QVERIFY(e);
        VM_COMPARE_TEXT(e->userText(), RefusalText(moved ? QStringLiteral("открыть") : QStringLiteral("создать"),
                                                   QStringLiteral("long"), 0, f));
        QCOMPARE(e->number(), RefusalNumber(QStringLiteral("disk")));
        QCOMPARE(Bytes(file), before);
        QCOMPARE(FilesIn(f), moved ? QStringList({kFile}) : QStringList());
        Script().answers << base;
        QVERIFY(mxDictsHeap::HDB().Initialize());
        QCOMPARE(Script().offered, QStringList({f}));
    }

    // The temporary's journal that the system would not remove as the creation ended (SQLite passes
    // over it), or that a run ended while making the database left beside it, goes at the next opening.
    void leftOverJournalOfTheTemporaryGoes_data() {
        QTest::addColumn<bool>("byAnEndedRun");
        QTest::newRow("its removal refused") << false;
        QTest::newRow("left by an ended run") << true;
    }
    void leftOverJournalOfTheTemporaryGoes() {
        QFETCH(bool, byAnEndedRun);
        static int n = 0;
        const QString f = folder(QStringLiteral("left-journal%1").arg(++n));
        const QString journal = kFile + QStringLiteral(".new-journal");
        if (byAnEndedRun) {
            QVERIFY(OpenIn(f));
            mxDictsHeap::Release();
            QFile left(f + QLatin1Char('/') + journal);
            QVERIFY(left.open(QIODevice::WriteOnly) && left.write(QByteArray(512, '\0')) == 512);
            left.close();
            FreshStart();
            QVERIFY(!FirstUseFails(f));
        } else {
            QVERIFY(QDir().mkpath(f));
            // The removal as the temporary closes. The first commit (the file's header) removes its
            // journal at once; then the file is held exclusively, and its journal is kept until it closes.
            constexpr int kCommitsBeforeTheTables = 1;
            const std::unique_ptr<RefusedWrites> refused =
                Refusing(QStringLiteral(".new-journal"), RefusedWrites::Delete, 0, kCommitsBeforeTheTables, -1);
            const std::optional<ProgramError> e = FirstUseFails(f);
            QVERIFY2(!e, e ? qPrintable(e->description()) : "");
            QVERIFY(refused->refused() > 0);
        }
        QVERIFY(mxDictsHeap::HDB().IsOpen());
        QVERIFY2(!FilesIn(f).contains(journal), qPrintable(FilesIn(f).join(QLatin1Char(' '))));
        QVERIFY(FilesIn(f).contains(kFile));
    }

    // A read-only disk is told as one, with the system's words, as the working files and the settings
    // tell it: not as missing rights alone.
    void readOnlyDiskToldAsSuch() {
        const QString f = folder(QStringLiteral("read-only"));
        QVERIFY(QDir().mkpath(f));
        std::optional<ProgramError> e;
        {
            testsupport::TempFolderDisk disk(f);
            if (!disk.IsMounted()) QSKIP("No tmpfs can be mounted here.");
            QVERIFY(OpenIn(f));
            mxDictsHeap::Release();
            FreshStart();
            disk.SetReadOnly(true);
            Script().answers << f;
            e = FirstUseFails(f);
            QVERIFY(!mxDictsHeap::HDB().IsOpen());
            QCOMPARE(Script().asked, 1);
            QCOMPARE(testsupport::Ui().shown.size(), 1);
            QCOMPARE(testsupport::Ui().shown.first().text, e ? e->userText() : QString());
            disk.SetReadOnly(false);
            Script().answers << f;
            QVERIFY(mxDictsHeap::HDB().Initialize());
            mxDictsHeap::Release();
        }
        QVERIFY(e);
        VM_COMPARE_TEXT(e->userText(), RefusalText(QStringLiteral("открыть"), QStringLiteral("rights"), EROFS, f));
    }

    // The database holds natural persons' INN and identity documents: a new one is its user's alone
    // from its first byte whatever the mask, its temporary, journal, log and lock file too, and so is
    // each folder made for it; a folder that was there keeps its bits.
    void newDatabaseIsPrivate_data() {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("made");  // the folders the program makes below the test's own, "" none
        QTest::newRow("in a folder that is there") << 022 << QString();
        QTest::newRow("in folders made after the question") << 022 << QStringLiteral("made/refs");
        QTest::newRow("under a mask that takes the owner's writing") << 0277 << QStringLiteral("made/refs");
    }
    void newDatabaseIsPrivate() {
        QFETCH(int, mask);
        QFETCH(QString, made);
        static int n = 0;
        const QString there = folder(QStringLiteral("private%1").arg(++n));
        QVERIFY(QDir().mkpath(there));
        QCOMPARE(::chmod(QFile::encodeName(there).constData(), 0755), 0);
        const QString f = made.isEmpty() ? there : there + QLatin1Char('/') + made;
        QVERIFY(testsupport::AsOrdinaryUser(Checked([&] {
            const testsupport::ScopedMask masked(mask);
            const testsupport::FirstWriteBits seen;
            Script().answers << f;
            if (!made.isEmpty()) testsupport::Ui().pushAnswer(MsgAnswer::Yes);
            QVERIFY(mxDictsHeap::HDB().IsOpen());
            AddPerson();
            const QString lock = kFile + QStringLiteral(".lock"), log = kFile + QStringLiteral("-wal");
            QCOMPARE(BitsIn(f), (QMap<QString, int>{{kFile, 0600}, {log, 0600}, {lock, 0600}}));
            mxDictsHeap::Release();
            // Built under its temporary name with a journal, renamed, opened (a journal again) and
            // switched to its log.
            const QString temporary = kFile + QStringLiteral(".new"), journal = QStringLiteral("-journal");
            QCOMPARE(seen.In(f), (QMap<QString, int>{{temporary, 0600},
                                                     {temporary + journal, 0600},
                                                     {kFile, 0600},
                                                     {kFile + journal, 0600},
                                                     {log, 0600}}));
            QCOMPARE(testsupport::FileBits(there), 0755);
            for (QString part = f; part != there; part = QFileInfo(part).absolutePath())
                QCOMPARE(testsupport::FileBits(part), 0700);
        })));
    }

    // A database that is there keeps the bits its user gave it, and its log and lock file take them;
    // so does an empty file in whose place a new database is made.
    void existingDatabaseKeepsItsBits_data() {
        QTest::addColumn<bool>("empty");
        QTest::addColumn<int>("bits");
        QTest::newRow("database 0640") << false << 0640;
        QTest::newRow("database 0644") << false << 0644;
        QTest::newRow("empty file 0640") << true << 0640;
    }
    void existingDatabaseKeepsItsBits() {
        QFETCH(bool, empty);
        QFETCH(int, bits);
        static int n = 0;
        const QString f = folder(QStringLiteral("kept%1").arg(++n));
        QVERIFY(QDir().mkpath(f));
        const QString file = f + QLatin1Char('/') + kFile;
        QVERIFY(testsupport::AsOrdinaryUser(Checked([&] {
            const testsupport::ScopedMask usual;
            if (empty) {
                QVERIFY(QFile(file).open(QIODevice::WriteOnly));
            } else {
                QVERIFY(OpenIn(f));
                mxDictsHeap::Release();
                FreshStart();
            }
            QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode_t(bits)), 0);
            QVERIFY(!FirstUseFails(f));
            AddPerson();
            QCOMPARE(BitsIn(f), (QMap<QString, int>{{kFile, bits},
                                                    {kFile + QStringLiteral("-wal"), bits},
                                                    {kFile + QStringLiteral(".lock"), bits}}));
            mxDictsHeap::Release();
            QCOMPARE(BitsIn(f), (QMap<QString, int>{{kFile, bits}}));
        })));
    }

    void secondProcessRefused_data() {
        QTest::addColumn<bool>("withLockFile");
        QTest::newRow("another copy of the program") << true;
        QTest::newRow("another program") << false;
    }
    void secondProcessRefused() {
        QFETCH(bool, withLockFile);
        const QString f = folder(withLockFile ? QStringLiteral("held1") : QStringLiteral("held2"));
        QVERIFY(OpenIn(f));
        std::unique_ptr<dbe::Database> plain;
        if (!withLockFile) {
            // Held by the database's own locking alone.
            mxDictsHeap::Release();
            QVERIFY(!QFileInfo::exists(f + QStringLiteral("/Velmora.heap.mdb.lock")));
            plain = dbe::Database::OpenDatabase(f + QLatin1Char('/') + kFile, true, false);
        }
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open-heap")});
        QVERIFY(child.waitForFinished(20000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
        QVERIFY2(out.startsWith(QStringLiteral("3045 ")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("открыт другой программой")), qPrintable(out));
        // A holder on this computer leaves no lock behind: no word of deleting it.
        QVERIFY2(!out.contains(QStringLiteral("блокировки")), qPrintable(out));
        // Let go, the other process gets it.
        plain.reset();
        mxDictsHeap::Release();
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open-heap")});
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), QStringLiteral("open"));
    }
};

// "--open-heap": the second process of secondProcessRefused, in the first one's sandbox: opens the
// database of the stored folder and tells how it went.
int main(int argc, char* argv[]) {
    // "--open-heap-and-end": a run that opens the database of the stored folder, reads a list and
    // ends without letting the database go.
    if (argc == 2 && std::strcmp(argv[1], "--open-heap-and-end") == 0) {
        QCoreApplication app(argc, argv);
        testsupport::PrepareApplication();
        try {
            std::printf("%s\n", mxDictsHeap::DH070100RS() && mxDictsHeap::DH070100RS()->RecordCount() >= 0 ? "open" : "closed");
        } catch (const ProgramError& e) {
            std::printf("%d %s\n", e.number(), qUtf8Printable(e.description()));
        }
        std::fflush(stdout);
        _exit(0);
    }
    // "--open-heap-on-go": one of several copies starting together: says "ready", opens the database
    // of the stored folder when told "go", tells how it went and holds it until its input ends.
    if (argc == 2 && std::strcmp(argv[1], "--open-heap-on-go") == 0) {
        QCoreApplication app(argc, argv);
        testsupport::PrepareApplication();
        HeapDataBase db;
        std::printf("ready\n");
        std::fflush(stdout);
        char go[16];
        if (!std::fgets(go, sizeof go, stdin)) return 1;
        try {
            std::printf("%s\n", db.Initialize() ? "open" : "closed");
        } catch (const ProgramError& e) {
            std::printf("%d %s\n", e.number(), qUtf8Printable(QString(e.description()).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        }
        std::fflush(stdout);
        while (std::fgets(go, sizeof go, stdin)) {
        }
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--open-heap") == 0) {
        QCoreApplication app(argc, argv);
        testsupport::PrepareApplication();
        HeapDataBase db;
        try {
            std::printf("%s\n", db.Initialize() ? "open" : "closed");
        } catch (const ProgramError& e) {
            std::printf("%d %s\n", e.number(), qUtf8Printable(e.description()));
        }
        return 0;
    }
    testsupport::PrepareSandbox();
    QCoreApplication app(argc, argv);
    testsupport::PrepareApplication();
    TestHeapDataBase tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_heap_database.moc"
