#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/engine/working_database.h"
#include "data/files/csv_adapter.h"
#include "data/taxpayer/org_data.h"
#include "shared/files.h"
#include "shared/program_error.h"
#include "faulty_device.h"
#include "read_only_settings.h"
#include "refused_look.h"
#include "refused_reads.h"
#include "refused_writes.h"
#include "test_sandbox.h"
#include "tst_raw_table_support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <optional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using namespace rawtabletest;

namespace {
// n lines "a<i>;b<i>" in CSV.
QByteArray numberedLines(int n) {
    QByteArray b;
    for (int i = 1; i <= n; ++i)
        b += "a" + QByteArray::number(i) + ";b" + QByteArray::number(i) + "\r\n";
    return b;
}
} // namespace

class TestRawTableFiles : public QObject {
    Q_OBJECT
    RawTable t;
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // The stored title page "Хранимая", as stored; beside it, in aFolder, a table "t.csv" of two rows
    // and its taxpayer file "Из файла".
    ::OrgData StoredTitlePageAndATableIn(const QString& aFolder) {
        ::OrgData stored = mxUtils::LoadOrgData();
        stored.OrgName = QStringLiteral("Хранимая");
        mxUtils::SaveOrgData(stored);
        stored = mxUtils::LoadOrgData();
        QDir().mkpath(path(aFolder));
        WriteFile(path(aFolder + QStringLiteral("/t.csv")), "1;x\r\n2;y\r\n");
        ::OrgData other = stored;
        other.OrgName = QStringLiteral("Из файла");
        other.WriteToXML(path(aFolder));
        return stored;
    }

private slots:
    // Before the working databases are made: they open on the refusing file layer.
    void initTestCase() { testsupport::RefusedWrites::Install(); }
    void init() { t.Initialize(); }

    void loadSkipsEmptyRows() {
        WriteFile(path("gaps.csv"), "1;x\r\n;;;\r\n2;y\r\n3;z\r\n\"\"\r\n4;w\r\n");
        QString msg;
        QVERIFY(t.LoadFromFile(path("gaps.csv"), msg));
        QCOMPARE(msg, QString());
        QCOMPARE(t.RowsCount(), 4);
        QCOMPARE(RowText(t, 1, 2), QStringLiteral("1|x"));
        QCOMPARE(RowText(t, 4, 2), QStringLiteral("4|w"));
        QCOMPARE(t.FileName, path("gaps.csv"));
        QVERIFY(!t.Modified());
    }

    void loadEvents() {
        WriteFile(path("130.csv"), numberedLines(130));
        t.AddNewLines(5);
        t.errStorage()->AddRowError(t.RowNumToRowID(1), "old");
        EventLog log(t);
        QString msg;
        QVERIFY(t.LoadFromFile(path("130.csv"), msg));
        // The grid keeps the old rows until the file is in.
        QCOMPARE(log.withoutCounts(),
                 (QStringList{"5:Загрузка файла ...", "6", "6", "6", "8", "7", "1", "2"}));
        QCOMPARE(log.rates.size(), 3);
        QVERIFY(log.rates[0] > 0.45 && log.rates[0] < 0.5);
        QCOMPARE(log.rates[2], 1.0);
        QCOMPARE(t.RowsCount(), 130);
        QCOMPARE(t.errStorage()->ErrorsCount(), 0);
        // Identifiers go on from the old rows.
        QCOMPARE(t.RowNumToRowID(1), 6);
    }

    void appendingKeepsRowsAndName() {
        WriteFile(path("main.csv"), numberedLines(2));
        WriteFile(path("more.CSV"), "c;d\r\n\r\ne;f");
        QString msg;
        QVERIFY(t.LoadFromFile(path("main.csv"), msg));
        t.errStorage()->AddRowError(t.RowNumToRowID(1), "old");
        EventLog log(t);
        QVERIFY(t.LoadFromFile(path("more.CSV"), msg, true));
        QCOMPARE(t.RowsCount(), 4);
        QCOMPARE(RowText(t, 2, 2), QStringLiteral("a2|b2"));
        QCOMPARE(RowText(t, 3, 2), QStringLiteral("c|d"));
        QCOMPARE(RowText(t, 4, 2), QStringLiteral("e|f"));
        QCOMPARE(t.FileName, path("main.csv"));
        QVERIFY(t.Modified());
        QCOMPARE(t.errStorage()->ErrorsCount(), 0);
        QCOMPARE(log.withoutCounts(), (QStringList{"5:Загрузка файла ...", "6", "8", "7", "1", "2"}));
    }

    void extensions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("loads");
        QTest::newRow("txt") << "t.txt" << true;
        QTest::newRow("upper-case CSV") << "T.CSV" << true;
        QTest::newRow("xml") << "t.xml" << false;
        QTest::newRow("none") << "t" << false;
    }
    void extensions() {
        QFETCH(QString, name);
        QFETCH(bool, loads);
        WriteFile(path(name), "x;y\r\n");
        EventLog log(t);
        QString msg;
        QCOMPARE(t.LoadFromFile(path(name), msg), loads);
        if (loads) {
            QCOMPARE(t.GetCell(1, 2), QStringLiteral("y"));
            return;
        }
        QCOMPARE(
            msg,
            QStringLiteral("Файл \"%1\" имеет формат, не известный программе загрузки.").arg(path(name)));
        QCOMPARE(log.events, (QStringList{"5:Загрузка файла ...", "7"}));
        log.clear();
        msg.clear();
        QVERIFY(!t.SaveToFile(path(name), msg));
        QCOMPARE(msg, QStringLiteral("Расширение файла \"%1\" не известно программе.").arg(path(name)));
        QCOMPARE(log.events, (QStringList{"5:Сохранение файла...", "7"}));
    }

    void missingFile() {
        EventLog log(t);
        QString msg;
        QVERIFY(!t.LoadFromFile(path("нет.csv"), msg));
        QCOMPARE(msg, QStringLiteral("Файл \"%1\" не найден.").arg(path("нет.csv")));
        QVERIFY(log.events.isEmpty());
    }

    // Only what the system says is not there is "not found": a look it refused (a failing disk, a
    // folder the user may list but not enter) is told as a refused read, with the system's reason and
    // the folder, and a folder, a pipe, a socket or a device at the table's name as what it is. Nothing
    // is loaded.
    void tableNotToBeLookedAt_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("a failing disk") << "disk";
        QTest::newRow("a folder not to be entered") << "rights";
        QTest::newRow("a folder at its name") << "folder";
        QTest::newRow("a pipe at its name") << "pipe";
        QTest::newRow("a socket at its name") << "socket";
        QTest::newRow("a device at its name") << "device";
    }
    void tableNotToBeLookedAt() {
        QFETCH(QString, how);
        WriteFile(path("kept.csv"), "1;a\r\n");
        QString msg;
        QVERIFY(t.LoadFromFile(path("kept.csv"), msg));
        const QString folder = path("Закрытая");
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        const QString table = folder + QStringLiteral("/c.csv");
        const QString head = QStringLiteral("Файл не открыт: ");
        QString expected;
        if (how == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(table));
            expected = head + QStringLiteral("\"c.csv\" - это папка, а не файл.\r\nПричина: %1.\r\nПапка: \"%2\"\r\n"
                                             "Укажите файл и повторите действие.")
                                  .arg(mApiErrors::SystemErrorText(EISDIR), folder);
        } else if (how == QLatin1String("pipe") || how == QLatin1String("socket") || how == QLatin1String("device")) {
            const QByteArray native = QFile::encodeName(table);
            if (how == QLatin1String("pipe")) {
                QCOMPARE(::mkfifo(native.constData(), 0600), 0);
            } else if (how == QLatin1String("socket")) {
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                QVERIFY(size_t(native.size()) < sizeof address.sun_path);
                std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
                const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
                QVERIFY(socket >= 0);
                const bool bound = ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
                ::close(socket);
                QVERIFY(bound);
            } else if (::mknod(native.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
                QSKIP("no device can be made here");
            }
            const QString kind = how == QLatin1String("pipe")     ? QStringLiteral("именованный канал")
                                 : how == QLatin1String("socket") ? QStringLiteral("сокет")
                                                                  : QStringLiteral("устройство");
            expected = head + QStringLiteral("\"c.csv\" - это %1, а не файл.\r\nПапка: \"%2\"\r\nУкажите файл и "
                                             "повторите действие.")
                                  .arg(kind, folder);
        } else {
            WriteFile(table, "2;b\r\n");
            expected = head + testsupport::RefusedLookWords(table, how == QLatin1String("rights"));
        }
        const auto body = [&] {
            EventLog log(t);
            QString said;
            QVERIFY(!t.LoadFromFile(table, said));
            QCOMPARE(said, expected);
            QVERIFY(log.events.isEmpty());
            QCOMPARE(RowText(t, 1, 2), QStringLiteral("1|a"));
            QCOMPARE(t.RowsCount(), 1);
            QCOMPARE(t.FileName, path("kept.csv"));
        };
        if (how == QLatin1String("disk") || how == QLatin1String("rights"))
            QVERIFY(testsupport::WhileLookRefused(table, how == QLatin1String("rights"), body));
        else
            body();
        QVERIFY(QDir(folder).removeRecursively());
    }

    void saveAndLoadAgainGiveTheSameFile() {
        QByteArray bytes;
        for (int r = 0; r < 150; ++r) {
            QByteArray line;
            for (int c = 1; c <= 96; ++c) {
                if (c > 1) line += ';';
                if ((r + c) % 7 == 0)
                    line += "\"\xCE\xCE\xCE \"\"\xD0\xEE\xEC\xE0\xF8\xEA\xE0\"\"; "
                            "\xF4\xE8\xEB\xE8\xE0\xEB\r\n2\"";
                else if ((r + c) % 5 == 0)
                    line += QByteArray::number(r * 100 + c);
            }
            bytes += line + "\r\n";
        }
        WriteFile(path("in.csv"), bytes);
        QString msg;
        QVERIFY(t.LoadFromFile(path("in.csv"), msg));
        EventLog log(t);
        QVERIFY(t.SaveToFile(path("out.csv"), msg));
        QCOMPARE(ReadFile(path("out.csv")), bytes);
        QCOMPARE(log.withoutCounts(), (QStringList{"5:Сохранение файла...", "6", "6", "6", "7"}));
        QCOMPARE(log.rates, (QList<double>{64.0 / 150, 128.0 / 150, 1.0}));
        QVERIFY(!t.Modified());
        QCOMPARE(t.FileName, path("in.csv"));
    }

    void saveMakesTheFolder() {
        t.AddNewLines(1);
        t.SetCell(1, 1, "x");
        QString msg;
        QVERIFY(t.SaveToFile(path("новая/папка/t.csv"), msg));
        QCOMPARE(ReadFile(path("новая/папка/t.csv")), QByteArray("x") + QByteArray(95, ';') + "\r\n");
    }

    void taxpayerFileTravelsWithTheTable() {
        ::OrgData saved = mxUtils::LoadOrgData();
        saved.OrgName = QStringLiteral("ООО \"Велмора-Тест\"");
        saved.Inn = QStringLiteral("7701234567");
        saved.RepYear = 2019;
        mxUtils::SaveOrgData(saved);
        t.AddNewLines(1);
        t.SetCell(1, 1, "1");
        QDir().mkpath(path("a"));
        QString msg;
        QVERIFY(t.SaveToFile(path("a/t.csv"), msg));
        QVERIFY(QFile::exists(path("a/Velmora.xml")));

        ::OrgData other = saved;
        other.OrgName = QStringLiteral("АО \"Другое\"");
        mxUtils::SaveOrgData(other);
        QDir().mkpath(path("b"));
        WriteFile(path("b/more.csv"), "2\r\n");
        other.WriteToXML(path("b"));
        mxUtils::SaveOrgData(saved);
        // Appending leaves the stored record alone; a full load takes the file's.
        QVERIFY(t.LoadFromFile(path("b/more.csv"), msg, true));
        QCOMPARE(mxUtils::LoadOrgData().OrgName, saved.OrgName);
        QVERIFY(t.LoadFromFile(path("b/more.csv"), msg));
        QCOMPARE(mxUtils::LoadOrgData().OrgName, other.OrgName);
        QVERIFY(t.LoadFromFile(path("a/t.csv"), msg));
        QCOMPARE(mxUtils::LoadOrgData().OrgName, saved.OrgName);
        QCOMPARE(mxUtils::LoadOrgData().Inn, saved.Inn);
    }

    void incompleteTaxpayerFileIsReportedAndNotTaken() {
        ::OrgData stored = mxUtils::LoadOrgData();
        stored.OrgName = QStringLiteral("Хранимая");
        mxUtils::SaveOrgData(stored);
        QDir().mkpath(path("c"));
        WriteFile(path("c/t.csv"), "1;x\r\n2;y\r\n");
        ::OrgData other = stored;
        other.OrgName = QStringLiteral("Из файла");
        other.WriteToXML(path("c"));
        QByteArray xml = ReadFile(path("c/Velmora.xml"));
        xml.replace("AgentDoc=", "AgentDocument=");
        WriteFile(path("c/Velmora.xml"), xml);
        QString msg;
        QVERIFY(t.LoadFromFile(path("c/t.csv"), msg));
        QCOMPARE(t.RowsCount(), 2);
        QVERIFY2(t.TitlePageMessage().contains(QStringLiteral("\"AgentDoc\"")),
                 qPrintable(t.TitlePageMessage()));
        QVERIFY(t.TitlePageMessage().contains(QDir::toNativeSeparators(path("c/Velmora.xml"))) ||
                t.TitlePageMessage().contains(path("c/Velmora.xml")));
        QCOMPARE(mxUtils::LoadOrgData().OrgName, stored.OrgName);
        // The next full load starts afresh: a good file is taken and leaves no message.
        other.WriteToXML(path("c"));
        QVERIFY(t.LoadFromFile(path("c/t.csv"), msg));
        QCOMPARE(t.TitlePageMessage(), QString());
        QCOMPARE(mxUtils::LoadOrgData().OrgName, other.OrgName);
    }

    // A taxpayer file beside the table whose read the disk refuses is told with the load, which keeps
    // its rows; the stored title page stays as it was.
    void unreadTaxpayerFileIsToldWithTheLoad() {
        const ::OrgData stored = StoredTitlePageAndATableIn(QStringLiteral("eio"));
        QCOMPARE(stored.OrgName, QStringLiteral("Хранимая"));
        QString msg;
        {
            const testsupport::RefusedReads disk(QStringLiteral("/Velmora.xml"));
            QVERIFY2(t.LoadFromFile(path("eio/t.csv"), msg), qPrintable(msg));
        }
        QCOMPARE(t.RowsCount(), 2);
        QVERIFY2(t.TitlePageMessage().startsWith(QStringLiteral("Сведения о налогоплательщике не взяты: диск не смог "
                                                                "прочитать файл \"Velmora.xml\".\r\nПричина: ")),
                 qPrintable(t.TitlePageMessage()));
        QCOMPARE(mxUtils::LoadOrgData(), stored);
    }

    // A taxpayer file that reads well but cannot be stored (the settings file cannot be written) is
    // told of with the cause; the rows stay loaded and the stored title page as it was.
    void taxpayerFileThatCannotBeStoredIsReported() {
        const ::OrgData stored = StoredTitlePageAndATableIn(QStringLiteral("ro"));
        QCOMPARE(stored.OrgName, QStringLiteral("Хранимая"));
        QString msg;
        {
            testsupport::ReadOnlyUserSettings readOnly;
            QVERIFY2(t.LoadFromFile(path("ro/t.csv"), msg), qPrintable(msg));
        }
        QCOMPARE(t.RowsCount(), 2);
        QVERIFY(!t.Modified());
        QVERIFY2(t.TitlePageMessage().startsWith(QStringLiteral("Не удалось сохранить настройки программы.\r\nНет прав "
                                                                "на запись в папку")),
                 qPrintable(t.TitlePageMessage()));
        QCOMPARE(mxUtils::LoadOrgData(), stored);
    }

    // A load the disk refuses (a row or the commit meeting the file-size limit, a failing write)
    // raises the disk's refusal, with the system's error and the rows' folder, for the command to
    // tell in its plain warning (no internal record number, no advice to quit or to shorten the
    // fields); the table stays as it was, and works on.
    void loadRefusedByTheDisk_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("room");  // bytes the rows' file may grow; 0: a failing write instead
        QTest::addColumn<int>("error");
        QTest::newRow("a row meets the file-size limit") << 30000 << (1 << 20) << EFBIG;
        // Few enough rows to stay in the page cache: the limit shows only when they are committed.
        QTest::newRow("the commit meets the file-size limit") << 5000 << 64 * 1024 << EFBIG;
        QTest::newRow("a failing write at the commit") << 1 << 0 << EIO;
    }
    void loadRefusedByTheDisk() {
        QFETCH(int, rows);
        QFETCH(int, room);
        QFETCH(int, error);
        QString msg;
        WriteFile(path("few.csv"), "1;a\r\n2;b\r\n");
        QVERIFY2(t.LoadFromFile(path("few.csv"), msg), qPrintable(msg));
        t.errStorage()->AddCellError(t.RowNumToRowID(2), 1, QStringLiteral("old"));
        QByteArray bytes;
        const QByteArray filler(900, 'x');
        for (int i = 1; i <= rows; ++i) bytes += QByteArray::number(i) + ";" + filler + "\r\n";
        WriteFile(path("other.csv"), bytes);
        std::optional<ProgramError> refusal;
        {
            std::optional<FileSizeLimit> limit;
            std::optional<testsupport::RefusedWrites> refused;
            if (room > 0) limit.emplace(QFileInfo(mxUtils::WDB().RowsDataBasePath()).size() + room);
            else refused.emplace(WorkingDataBase::kRowsFileName, testsupport::RefusedWrites::Files::FileOnly, 0, 1,
                                 testsupport::RefusedWrites::WriteError);
            try {
                t.LoadFromFile(path("other.csv"), msg);
            } catch (const ProgramError& e) {
                refusal = e;
            }
        }
        QCOMPARE(mxUtils::WDB().RowsDataBase().TransactionDepth(), 0);
        QVERIFY2(refusal, qPrintable(QStringLiteral("no refusal raised: ") + msg));
        QCOMPARE(refusal->shortage(), ProgramError::Shortage::Failure);
        QCOMPARE(refusal->systemError(), error);
        QCOMPARE(refusal->shortageFolder(), QFileInfo(mxUtils::WDB().RowsDataBasePath()).absolutePath());
        const QString told = mErrorHandling::ShortageText(*refusal, QStringLiteral("Открыть файл"));
        QVERIFY2(told.contains(QStringLiteral("\r\nПричина: ") + mApiErrors::SystemErrorText(error)) &&
                     told.contains(QStringLiteral("\r\nТаблица не изменена.\r\n")) &&
                     !told.contains(QStringLiteral("строку с номером")) && !told.contains(QStringLiteral("завершить работу")) &&
                     !told.contains(QStringLiteral("больше строк")),
                 qPrintable(told));
        QCOMPARE(t.RowsCount(), 2);
        QCOMPARE(RowText(t, 2, 2), QStringLiteral("2|b"));
        QCOMPARE(t.FileName, path("few.csv"));
        QCOMPARE(t.errStorage()->ErrorsCount(), 1);
        QVERIFY(!t.Modified());
        t.AddNewLines(1);
        t.SetCell(t.RowsCount(), 1, "after");
        QCOMPARE(t.GetCell(t.RowsCount(), 1), QStringLiteral("after"));
    }

    void failedSaveLeavesTheOldFile() {
        t.AddNewLines(3000);
        for (int r = 1; r <= 3000; ++r)
            t.SetCell(r, 37, QStringLiteral("Прокат плоский горячекатаный %1").arg(r));
        WriteFile(path("old.csv"), "old\r\n");
        QString msg;
        {
            FileSizeLimit limit(64 * 1024);
            QVERIFY(limit.isSet());
            QVERIFY(!t.SaveToFile(path("old.csv"), msg));
        }
        QVERIFY2(msg.startsWith(QStringLiteral("Ошибка при записи файла \"%1\"").arg(path("old.csv"))),
                 qPrintable(msg));
        QCOMPARE(ReadFile(path("old.csv")), QByteArray("old\r\n"));
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter("old"),
                 QStringList{"old.csv"});
    }

    // The table is saved although the taxpayer file beside it cannot be replaced; the warning names
    // that file and the cause, and the old taxpayer file stays.
    void taxpayerFileThatCannotBeWritten() {
        t.AddNewLines(2);
        t.SetCell(1, 1, QStringLiteral("1"));
        QDir().mkpath(path("ro"));
        WriteFile(path("ro/Velmora.xml"), "<old/>");
        QString msg;
        {
            // Root may replace a read-only file: the device refuses as the folder would refuse a user.
            testsupport::FaultyDevice device(testsupport::FaultyDevice::Fault::Open, EACCES, ".Velmora.xml.");
            QVERIFY(t.SaveToFile(path("ro/t.csv"), msg));
        }
        QCOMPARE(msg, QString());
        QVERIFY(t.SaveWarning().contains(QStringLiteral("\"Velmora.xml\"")));
        QVERIFY2(t.SaveWarning().contains(QStringLiteral("Нет прав на запись в папку")),
                 qPrintable(t.SaveWarning()));
        QCOMPARE(ReadFile(path("ro/Velmora.xml")), QByteArray("<old/>"));
        QCOMPARE(ReadFile(path("ro/t.csv")),
                 QByteArray("1" + QByteArray(95, ';') + "\r\n" + QByteArray(95, ';') + "\r\n"));
        QVERIFY(t.SaveToFile(path("ro/t.csv"), msg));
        QCOMPARE(t.SaveWarning(), QString());
    }

    // A working database that runs out of room says so, not that shorter fields would help.
    // A working database without room is said as such, and the document stays as it was.
    void fullWorkingDatabaseNamesTheCause() {
        QByteArray csv;
        for (int i = 0; i < 4000; ++i)
            csv += "Прокат плоский горячекатаный, строка " + QByteArray::number(i) + ";x\r\n";
        WriteFile(path("big.csv"), csv);
        WriteFile(path("small.csv"), "a;b\r\nc;d\r\n");
        QString msg;
        QVERIFY(t.LoadFromFile(path("small.csv"), msg));
        t.errStorage()->AddCellError(t.RowNumToRowID(2), 1, QStringLiteral("old"));
        dbe::Database& db = mxUtils::WDB().RowsDataBase();
        db.Execute(QStringLiteral("PRAGMA max_page_count = 40"));
        ProgramError::Shortage shortage = ProgramError::Shortage::None;
        try {
            t.LoadFromFile(path("big.csv"), msg);
        } catch (const ProgramError& e) {
            shortage = e.shortage();
        }
        db.Execute(QStringLiteral("PRAGMA max_page_count = 1073741823"));
        QCOMPARE(shortage, ProgramError::Shortage::Room);
        QCOMPARE(t.RowsCount(), 2);
        QCOMPARE(RowText(t, 2, 2), QStringLiteral("c|d"));
        QCOMPARE(t.FileName, path("small.csv"));
        QCOMPARE(t.errStorage()->ErrorsCount(), 1);
        QVERIFY(!t.Modified());
    }

    // (Last: the rows it loads grow the working file past the limit the full-database test sets.)
    // A load whose read the disk refuses part-way keeps the rows read before, as a failed load does,
    // and is told as failed; the table is not named after the file it holds only part of, so no save
    // puts that part in the file's place (nor in that of the table's earlier file), and it holds
    // changes no file has.
    void loadRefusedPartWayTakesNoFileName_data() {
        QTest::addColumn<bool>("append");
        QTest::newRow("replacing the rows") << false;
        QTest::newRow("appending rows") << true;
    }
    void loadRefusedPartWayTakesNoFileName() {
        QFETCH(bool, append);
        QString msg;
        WriteFile(path("own.csv"), "1;a\r\n");
        QVERIFY2(t.LoadFromFile(path("own.csv"), msg), qPrintable(msg));
        // Lines of 9 bytes: the first block read holds this many whole ones.
        QByteArray lines;
        for (int i = 0; lines.size() < 2 * AdapterForCsv::kBlockSize; ++i) lines += QByteArray::number(1000000 + i) + "\r\n";
        WriteFile(path("part.csv"), lines);
        const int readBefore = AdapterForCsv::kBlockSize / 9;
        bool loaded = true;
        {
            const testsupport::RefusedReads disk(QStringLiteral("part.csv"), EIO, AdapterForCsv::kBlockSize);
            loaded = t.LoadFromFile(path("part.csv"), msg, append);
        }
        QVERIFY(!loaded);
        QVERIFY2(msg.startsWith(QStringLiteral("Файл прочитан не до конца: диск не смог прочитать файл \"part.csv\".\r\n"
                                               "Причина: %1.\r\n").arg(mApiErrors::SystemErrorText(EIO))),
                 qPrintable(msg));
        QVERIFY2(msg.endsWith(append ? QStringLiteral("\r\nСтроки, прочитанные до сбоя, добавлены в таблицу.")
                                     : QStringLiteral("\r\nВ таблице - строки, прочитанные до сбоя; файла у неё нет.")),
                 qPrintable(msg));
        QCOMPARE(t.RowsCount(), readBefore + (append ? 1 : 0));
        QCOMPARE(RowText(t, t.RowsCount(), 1), QString::number(1000000 + readBefore - 1));
        QCOMPARE(t.FileName, append ? path("own.csv") : QString());
        QVERIFY(t.Modified());
        QCOMPARE(ReadFile(path("own.csv")), QByteArray("1;a\r\n"));
    }
};

VELMORA_TEST_MAIN(TestRawTableFiles)
#include "tst_raw_table_files.moc"
