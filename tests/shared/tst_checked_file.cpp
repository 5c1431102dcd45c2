// The one checked writer: a file is replaced only by a complete new one, the old file's bits stay,
// a failure names its cause in Russian and leaves no temporary file, leftovers of killed writers go.
#include "faulty_device.h"
#include "shared/checked_file.h"
#include "as_ordinary_user.h"
#include "held_lock.h"
#include "in_the_way.h"
#include "refused_calls.h"
#include "test_sandbox.h"
#include "wait_for.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <optional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::FaultyDevice;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Plant(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

mode_t ModeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : mode_t(-1);
}

// Every call that sets the process's mask, counted (the writer's library calls it here).
std::atomic<int> g_maskSets{0};
// While set, the process's status (/proc/self/status) cannot be read, as in a /proc the user may not
// read or a restricted container.
std::atomic<bool> g_statusHidden{false};

// Another thread's files while a checked write runs: one is made at each of the writer's calls and
// each time the process's mask is set, and its bits are kept.
class OtherThreadsFiles {
public:
    explicit OtherThreadsFiles(QString aFolder) : m_folder(std::move(aFolder)) { s_current = this; }
    ~OtherThreadsFiles() { s_current = nullptr; }
    static void MakeOneNow() {
        if (OtherThreadsFiles* files = s_current) files->Make();
    }
    QList<int> bits;

private:
    void Make() {
        const QByteArray name = QFile::encodeName(m_folder + QStringLiteral("/other-%1").arg(bits.size()));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) return;
        struct stat st {};
        bits << (::fstat(fd, &st) == 0 ? int(st.st_mode & 07777) : -1);
        ::close(fd);
        ::unlink(name.constData());
    }
    QString m_folder;
    static inline std::atomic<OtherThreadsFiles*> s_current{nullptr};
};

// The checked writer's calls, each with a file of another thread made beside it.
class BesideEveryCall : public CheckedFileDevice {
public:
    BesideEveryCall() { SetCheckedFileDevice(this); }
    ~BesideEveryCall() override { SetCheckedFileDevice(nullptr); }
    int Create(QByteArray& rTemplate, int aMode) override {
        OtherThreadsFiles::MakeOneNow();
        const int fd = CheckedFileDevice::Create(rTemplate, aMode);
        OtherThreadsFiles::MakeOneNow();
        return fd;
    }
    qint64 Write(int aFd, const char* aData, qint64 aSize, bool aFinal) override {
        OtherThreadsFiles::MakeOneNow();
        return CheckedFileDevice::Write(aFd, aData, aSize, aFinal);
    }
    int Sync(int aFd) override {
        OtherThreadsFiles::MakeOneNow();
        return CheckedFileDevice::Sync(aFd);
    }
    int Close(int aFd) override {
        OtherThreadsFiles::MakeOneNow();
        return CheckedFileDevice::Close(aFd);
    }
    int Rename(const char* aFrom, const char* aTo) override {
        OtherThreadsFiles::MakeOneNow();
        const int rc = CheckedFileDevice::Rename(aFrom, aTo);
        OtherThreadsFiles::MakeOneNow();
        return rc;
    }
};

}  // namespace

extern "C" mode_t umask(mode_t aMask) noexcept {
    using Umask = mode_t (*)(mode_t);
    static const auto system = reinterpret_cast<Umask>(::dlsym(RTLD_NEXT, "umask"));
    ++g_maskSets;
    const mode_t old = system(aMask);
    OtherThreadsFiles::MakeOneNow();
    return old;
}

extern "C" FILE* fopen(const char* aPath, const char* aMode) {
    using Fopen = FILE* (*)(const char*, const char*);
    static const auto system = reinterpret_cast<Fopen>(::dlsym(RTLD_NEXT, "fopen"));
    if (g_statusHidden && aPath && std::strcmp(aPath, "/proc/self/status") == 0) {
        errno = EACCES;
        return nullptr;
    }
    return system(aPath, aMode);
}

namespace {

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// A small tmpfs, where the machine lets this process mount one; removed with the object.
class SmallDisk {
public:
    explicit SmallDisk(qint64 aBytes) {
        if (!m_dir.isValid()) return;
        const QByteArray options = "size=" + QByteArray::number(aBytes);
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                            options.constData()) == 0;
    }
    ~SmallDisk() {
        if (m_mounted) ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    bool IsMounted() const { return m_mounted; }
    QString Path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

} // namespace

class TestCheckedFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void init() {
        for (const QString& name : Entries(m_dir.path()))
            QFile::remove(path(name));
    }

    void replacesWholeFile() {
        Plant(path("t.csv"), "old");
        QString error;
        QVERIFY(WriteFileChecked(path("t.csv"), QByteArray(600000, 'x'), error));
        QCOMPARE(ReadAll(path("t.csv")), QByteArray(600000, 'x'));
        QCOMPARE(Entries(m_dir.path()), QStringList{"t.csv"});
    }

    // A file written in pieces larger and smaller than the writer's buffer arrives whole.
    void piecesArriveInOrder() {
        CheckedFile file(path("p.txt"));
        QVERIFY(file.Open());
        QByteArray expected;
        for (int i = 0; i < 300; ++i) {
            const QByteArray piece(i * 37 % 5000 + (i == 150 ? 700000 : 0), char('a' + i % 26));
            expected += piece;
            QVERIFY(file.Write(piece));
        }
        QVERIFY(file.Commit());
        QCOMPARE(ReadAll(path("p.txt")), expected);
    }

    void keepsPermissionBits_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("group readable") << 0640;
        QTest::newRow("private") << 0600;
        // Root may replace a read-only file; it stays read-only.
        QTest::newRow("read-only") << 0444;
    }
    void keepsPermissionBits() {
        QFETCH(int, mode);
        if (mode == 0444 && ::geteuid() != 0) QSKIP("only root may replace a read-only file");
        Plant(path("m.csv"), "old");
        QVERIFY(::chmod(QFile::encodeName(path("m.csv")).constData(), mode_t(mode)) == 0);
        QString error;
        QVERIFY2(WriteFileChecked(path("m.csv"), "new", error), qPrintable(error));
        QCOMPARE(ReadAll(path("m.csv")), QByteArray("new"));
        QCOMPARE(int(ModeOf(path("m.csv"))), mode);
    }

    void newFileTakesTheMask() {
        const mode_t mask = ::umask(027);
        QString error;
        QVERIFY(WriteFileChecked(path("n.csv"), "new", error));
        ::umask(mask);
        QCOMPARE(int(ModeOf(path("n.csv"))), 0640);
    }

    // The mask is never set: set even for a moment, it would give the files and folders other
    // threads make meanwhile their bits unmasked (a file 0666, a folder 0777). Also where the process
    // cannot read its own status: a new document, a moved one, a private file.
    void newFileLeavesTheMaskAlone_data() {
        QTest::addColumn<bool>("statusHidden");
        QTest::addColumn<QString>("how");  // "write", "move" or "private"
        QTest::addColumn<int>("bits");
        for (const bool hidden : {false, true}) {
            const char* const status = hidden ? "status hidden" : "status readable";
            QTest::addRow("%s, a new document", status) << hidden << "write" << 0640;
            QTest::addRow("%s, a document moved into place", status) << hidden << "move" << 0640;
            QTest::addRow("%s, a private file", status) << hidden << "private" << 0600;
        }
    }
    void newFileLeavesTheMaskAlone() {
        QFETCH(bool, statusHidden);
        QFETCH(QString, how);
        QFETCH(int, bits);
        if (how == QLatin1String("move")) Plant(path("built"), "new");
        const QString others = path("others");
        QVERIFY(QDir().mkpath(others));
        const mode_t mask = ::umask(027);
        const int before = g_maskSets;
        QString error;
        bool written = false;
        QList<int> othersBits;
        {
            g_statusHidden = statusHidden;
            const BesideEveryCall device;
            OtherThreadsFiles made(others);
            written = how == QLatin1String("move")      ? MoveFileChecked(path("built"), path("m.csv"), error)
                      : how == QLatin1String("private") ? WriteFileChecked(path("m.csv"), "new", error, nullptr, 0600)
                                                        : WriteFileChecked(path("m.csv"), "new", error);
            othersBits = made.bits;
            g_statusHidden = false;
        }
        const int sets = g_maskSets - before;
        ::umask(mask);
        QVERIFY2(written, qPrintable(error));
        QCOMPARE(ReadAll(path("m.csv")), QByteArray("new"));
        QCOMPARE(int(ModeOf(path("m.csv"))), bits);
        // Made beside every call of the writer: each with the mask's bits.
        QVERIFY(!othersBits.isEmpty());
        QCOMPARE(othersBits, QList<int>(othersBits.size(), 0640));
        QCOMPARE(sets, 0);
        QDir(others).removeRecursively();
    }

    // A file moved where none was gets the bits its writer asks for (a database's private ones) or
    // the mask's, on one file system or across two.
    void moveToANewPlace_data() {
        QTest::addColumn<bool>("across");
        QTest::addColumn<int>("mode");  // -1: the mask's
        QTest::addColumn<int>("bits");
        QTest::newRow("renamed, private") << false << 0600 << 0600;
        QTest::newRow("renamed, the mask's") << false << -1 << 0644;
        QTest::newRow("copied across, private") << true << 0600 << 0600;
        QTest::newRow("copied across, the mask's") << true << -1 << 0644;
    }
    void moveToANewPlace() {
        QFETCH(bool, across);
        QFETCH(int, mode);
        QFETCH(int, bits);
        const mode_t mask = ::umask(022);
        Plant(path("built"), "data");
        QVERIFY(::chmod(QFile::encodeName(path("built")).constData(), 0600) == 0);
        std::optional<FaultyDevice> device;
        if (across) device.emplace(FaultyDevice::Fault::Rename, EXDEV, QStringLiteral("/built"));
        QString error;
        const bool moved = MoveFileChecked(path("built"), path("placed"), error, mode);
        ::umask(mask);
        QVERIFY2(moved, qPrintable(error));
        QCOMPARE(ReadAll(path("placed")), QByteArray("data"));
        QCOMPARE(int(ModeOf(path("placed"))), bits);
        QCOMPARE(Entries(m_dir.path()), QStringList{"placed"});
    }

    void readOnlyFileRefusedForUsers() {
        if (::geteuid() == 0) QSKIP("root may write every file");
        Plant(path("r.csv"), "old");
        QFile::setPermissions(path("r.csv"), QFile::ReadOwner);
        QString error;
        QVERIFY(!WriteFileChecked(path("r.csv"), "new", error));
        QVERIFY(error.startsWith(QStringLiteral("Нет прав на запись в файл")));
        QCOMPARE(ReadAll(path("r.csv")), QByteArray("old"));
    }

    void folderInThePlaceRefused() {
        QVERIFY(QDir(m_dir.path()).mkdir("d"));
        QString error;
        QVERIFY(!WriteFileChecked(path("d"), "new", error));
        QVERIFY(!error.isEmpty());
        QVERIFY(QFileInfo(path("d")).isDir());
        QDir(path("d")).removeRecursively();
    }

    // Every failure of the device keeps the old bytes, leaves no temporary file and names the cause.
    void deviceFailures_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("cause");
        using F = FaultyDevice::Fault;
        QTest::newRow("no right to make the file")
            << int(F::Open) << EACCES << QStringLiteral("Нет прав на запись в папку");
        QTest::newRow("disk full in the last flush")
            << int(F::ShortFinalFlush) << ENOSPC << QStringLiteral("На диске недостаточно места.");
        QTest::newRow("quota at the last flush")
            << int(F::ShortFinalFlush) << EDQUOT << QStringLiteral("На диске недостаточно места.");
        QTest::newRow("no open file left to make the file")
            << int(F::Open) << EMFILE
            << QStringLiteral("В системе слишком много открытых файлов. Закройте другие программы и повторите действие.");
        QTest::newRow("no memory left for the last flush")
            << int(F::ShortFinalFlush) << ENOMEM
            << QStringLiteral("Системе не хватает памяти. Закройте другие программы и повторите действие.");
        QTest::newRow("sync fails") << int(F::Sync) << EIO << QString();
        QTest::newRow("rename fails") << int(F::Rename) << EROFS << QString();
    }
    void deviceFailures() {
        QFETCH(int, fault);
        QFETCH(int, error);
        QFETCH(QString, cause);
        Plant(path("f.csv"), "old bytes");
        FaultyDevice device(FaultyDevice::Fault(fault), error);
        CheckedFile file(path("f.csv"));
        const bool ok = file.Open() && file.Write(QByteArray(1000, 'n')) && file.Commit();
        QVERIFY(!ok);
        QCOMPARE(device.failures, 1);
        const QString expected = cause.isEmpty() ? QString::fromLocal8Bit(strerror(error)) : cause;
        QVERIFY2(file.ErrorText().startsWith(expected), qPrintable(file.ErrorText()));
        QCOMPARE(ReadAll(path("f.csv")), QByteArray("old bytes"));
        QCOMPARE(Entries(m_dir.path()), QStringList{"f.csv"});
    }

    void cancelLeavesTheOldFile() {
        Plant(path("c.csv"), "old");
        {
            CheckedFile file(path("c.csv"));
            QVERIFY(file.Open());
            QVERIFY(file.Write("half"));
        }
        QCOMPARE(ReadAll(path("c.csv")), QByteArray("old"));
        QCOMPARE(Entries(m_dir.path()), QStringList{"c.csv"});
    }

    // A file is replaced only where a look said what stands there: a look the system refused (a
    // failing disk, the target's own or a link's target's) refuses the write with its reason, and
    // the file keeps its content and bits.
    void refusedLookReplacesNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("skip");
        QTest::addColumn<int>("error");
        QTest::newRow("the file's look") << "r.csv" << 0 << EIO;
        QTest::newRow("the file's second look") << "r.csv" << 1 << EIO;
        QTest::newRow("a link's target") << "link-r.csv" << 1 << EACCES;
    }
    void refusedLookReplacesNothing() {
        QFETCH(QString, name);
        QFETCH(int, skip);
        QFETCH(int, error);
        Plant(path("r.csv"), "old");
        QVERIFY(::chmod(QFile::encodeName(path("r.csv")).constData(), 0604) == 0);
        if (name != QLatin1String("r.csv")) QVERIFY(QFile::link(path("r.csv"), path(name)));
        QString cause;
        int refused = 0;
        {
            const testsupport::RefusedCalls disk(QLatin1Char('/') + name, testsupport::RefusedCalls::Look, skip, 1, error);
            QVERIFY(!WriteFileChecked(path(name), "new", cause, &refused));
            QCOMPARE(disk.refused(), 1);
        }
        QCOMPARE(refused, error);
        QCOMPARE(cause, CheckedFileCause(error, m_dir.path()));
        QCOMPARE(ReadAll(path("r.csv")), QByteArray("old"));
        QCOMPARE(int(ModeOf(path("r.csv"))), 0604);
    }

    // A link is followed: its file gets the new content, the link stays a link.
    void linkStaysALink() {
        Plant(path("real.csv"), "old");
        QVERIFY(QFile::link(path("real.csv"), path("link.csv")));
        QString error;
        QVERIFY(WriteFileChecked(path("link.csv"), "new", error));
        QVERIFY(QFileInfo(path("link.csv")).isSymLink());
        QCOMPARE(ReadAll(path("real.csv")), QByteArray("new"));
    }

    // A link at the name is followed only where it is the user's own and leads to a file. Another
    // user's link or file in a folder all users share, and a link of the user's own that leads to no
    // file, refuse every kind of write before anything is written, for root too: the cause names what
    // stands there and whose it is, nothing is made where a link leads, the other user's file keeps
    // its bytes and bits, and no temporary is left.
    void whatStandsInTheWay_data() {
        QTest::addColumn<QString>("standing");  // as testsupport::PlantInTheWay puts it at t.csv
        QTest::addColumn<QString>("how");       // "write", "move" or "copy"
        QTest::addColumn<bool>("asRoot");
        QTest::addColumn<int>("cause");         // 0: written where the links lead
        QTest::addColumn<QString>("told");      // <shared>: the shared folder; <other>: the other user's name
        const QString nowhere = QStringLiteral(
            "На месте файла \"t.csv\" стоит символическая ссылка на \"<shared>/elsewhere%1\", а там %2.\r\n"
            "Ссылка: \"<shared>/t.csv\"\r\nУдалите или переименуйте ссылку \"t.csv\" либо укажите другое имя файла и "
            "повторите действие.");
        const auto othersLink = [](const char* aLink) {
            return QStringLiteral("На месте файла \"%1\" стоит символическая ссылка другого пользователя (<other>); по "
                                  "чужой ссылке программа файл не записывает.\r\nСсылка: \"<shared>/%1\"\r\nПопросите ее "
                                  "владельца или администратора удалить ссылку \"%1\" либо укажите другое имя файла и "
                                  "повторите действие.")
                .arg(QLatin1String(aLink));
        };
        const auto othersFile = [](const char* aFile) {
            return QStringLiteral("Файл \"%1\" принадлежит другому пользователю (<other>); чужой файл программа не "
                                  "заменяет.\r\nФайл: \"<shared>/%2\"\r\nУкажите другое имя файла и повторите действие.")
                .arg(QFileInfo(QLatin1String(aFile)).fileName(), QLatin1String(aFile));
        };
        const int ownLink = ProgramError::kOwnLink, theirLink = ProgramError::kOthersLink,
                  theirFile = ProgramError::kOthersFile;
        QTest::newRow("a link that leads nowhere") << "nowhere" << "write" << false << ownLink
                                                   << nowhere.arg(QStringLiteral("/got.csv"), QStringLiteral("ничего нет"));
        QTest::newRow("a link to a folder") << "folder" << "write" << false << ownLink
                                            << nowhere.arg(QString(), QStringLiteral("папка"));
        QTest::newRow("another user's link into their folder")
            << "their folder" << "write" << false << theirLink << othersLink("t.csv");
        QTest::newRow("another user's link to their file")
            << "their file" << "write" << false << theirLink << othersLink("t.csv");
        QTest::newRow("another user's link, a workbook moved in")
            << "their file" << "move" << false << theirLink << othersLink("t.csv");
        QTest::newRow("another user's file") << "their own file" << "write" << false << theirFile << othersFile("t.csv");
        QTest::newRow("another user's file, a copy") << "their own file" << "copy" << false << theirFile
                                                     << othersFile("t.csv");
        QTest::newRow("the user's link to another user's file")
            << "own to their file" << "write" << false << theirFile << othersFile("theirs/their.csv");
        QTest::newRow("the user's link to another user's link")
            << "own to their link" << "write" << false << theirLink << othersLink("their-link");
        QTest::newRow("the user's links to the user's file") << "own links" << "write" << false << 0 << QString();
        QTest::newRow("another user's link, as root") << "their file" << "write" << true << theirLink << othersLink("t.csv");
        QTest::newRow("another user's file, as root") << "their own file" << "move" << true << theirFile
                                                       << othersFile("t.csv");
    }
    void whatStandsInTheWay() {
        QFETCH(QString, standing);
        QFETCH(QString, how);
        QFETCH(bool, asRoot);
        QFETCH(int, cause);
        QFETCH(QString, told);
        if ((asRoot || testsupport::NeedsOtherUser(standing)) && ::geteuid() != 0)
            QSKIP("only root can give a file or link to another user");
        static int n = 0;
        const QString shared = path(QStringLiteral("shared-%1").arg(++n));
        QVERIFY(testsupport::PlantInTheWay(shared, QStringLiteral("t.csv"), standing));
        Plant(path("built"), "new");
        const QString target = shared + QStringLiteral("/t.csv");
        const QStringList before = Entries(shared), theirs = Entries(shared + QStringLiteral("/theirs"));
        const auto write = [&] {
            QString error;
            int refused = 0;
            const bool written = how == QLatin1String("move") ? MoveFileChecked(path("built"), target, error, -1, &refused)
                                 : how == QLatin1String("copy") ? CopyFileChecked(path("built"), target, error, -1, &refused)
                                                                : WriteFileChecked(target, "new", error, &refused);
            if (cause == 0) {
                QVERIFY2(written, qPrintable(error));
                return;
            }
            QVERIFY(!written);
            QCOMPARE(refused, cause);
            QCOMPARE(error, QString(told).replace(QLatin1String("<shared>"), shared)
                                .replace(QLatin1String("<other>"), testsupport::OtherUserName()));
        };
        QVERIFY(asRoot ? (write(), !QTest::currentTestFailed()) : testsupport::AsOrdinaryUser(write));
        if (cause == 0) {
            QCOMPARE(ReadAll(shared + QStringLiteral("/mine.csv")), QByteArray("new"));
            QVERIFY(QFileInfo(target).isSymLink());
            return;
        }
        // Nothing anywhere: the source stays, nothing is made where a link leads, the other user's
        // file is as it was.
        QCOMPARE(ReadAll(path("built")), QByteArray("new"));
        QCOMPARE(Entries(shared), before);
        QCOMPARE(Entries(shared + QStringLiteral("/elsewhere")), QStringList());
        QCOMPARE(Entries(shared + QStringLiteral("/theirs")), theirs);
        if (testsupport::NeedsOtherUser(standing)) {
            QCOMPARE(ReadAll(shared + QStringLiteral("/theirs/their.csv")), QByteArray("their bytes"));
            QCOMPARE(int(ModeOf(shared + QStringLiteral("/theirs/their.csv"))), 0666);
        }
        if (standing == QLatin1String("their own file")) QCOMPARE(ReadAll(target), QByteArray("their bytes"));
    }

    // What a killed writer left goes with the next write of that name; a file being written stays.
    void leftoversOfKilledWriters() {
        Plant(path(".t.csv.Ab12Cd"), "killed writer's rows");
        Plant(path(".t.csv.Zz99Zz"), "rows being written");
        Plant(path(".other.csv.Ab12Cd"), "another name");
        Plant(path(".t.csv.backup"), "not ours: no writer's suffix");
        // Another process holds the lock, as a writer does.
        QProcess holder;
        holder.start(QStringLiteral("flock"),
                     {path(".t.csv.Zz99Zz"), QStringLiteral("sleep"), QStringLiteral("30")});
        const bool held = holder.waitForStarted(3000);
        const auto locked = [this] { return testsupport::LockHeldElsewhere(path(".t.csv.Zz99Zz")); };
        if (held) QVERIFY2(testsupport::WaitFor(locked), "the holder never took the lock");
        QString error;
        QVERIFY(WriteFileChecked(path("t.csv"), "new", error));
        const QStringList left = Entries(m_dir.path());
        holder.kill();
        holder.waitForFinished();
        QStringList expected{".other.csv.Ab12Cd", ".t.csv.backup", "t.csv"};
        if (held) expected.insert(1, ".t.csv.Zz99Zz");
        QCOMPARE(left, expected);
    }

    // A leftover its owner may not read (a save killed under a mask of 0777 leaves it 0000) goes too;
    // one a writer holds stays, with its bits.
    void unreadableLeftoversGoToo() {
        Plant(path(".u.csv.Ab12Cd"), "killed writer's rows");
        Plant(path(".u.csv.Zz99Zz"), "rows being written");
        QProcess holder;
        holder.start(QStringLiteral("flock"), {path(".u.csv.Zz99Zz"), QStringLiteral("sleep"), QStringLiteral("30")});
        QVERIFY(holder.waitForStarted(3000));
        QVERIFY2(testsupport::WaitFor([this] { return testsupport::LockHeldElsewhere(path(".u.csv.Zz99Zz")); }),
                 "the holder never took the lock");
        for (const char* name : {".u.csv.Ab12Cd", ".u.csv.Zz99Zz"})
            QVERIFY(::chmod(QFile::encodeName(path(QString::fromLatin1(name))).constData(), 0) == 0);
        const bool passed = testsupport::AsOrdinaryUser([this] {
            QString error;
            QVERIFY2(WriteFileChecked(path("u.csv"), "new", error), qPrintable(error));
        });
        const QStringList left = Entries(m_dir.path());
        holder.kill();
        holder.waitForFinished();
        QVERIFY(passed);
        QCOMPARE(left, (QStringList{".u.csv.Zz99Zz", "u.csv"}));
        QCOMPARE(int(ModeOf(path(".u.csv.Zz99Zz"))), 0);
    }

    // Across file systems the move copies beside the target and renames only the complete copy.
    void moveAcrossFileSystems() {
        Plant(path("package"), QByteArray(900000, 'p'));
        Plant(path("book.xlsx"), "old");
        QVERIFY(::chmod(QFile::encodeName(path("book.xlsx")).constData(), 0640) == 0);
        FaultyDevice device(FaultyDevice::Fault::Rename, EXDEV, QStringLiteral("/package"));
        QString error;
        QVERIFY2(MoveFileChecked(path("package"), path("book.xlsx"), error), qPrintable(error));
        QCOMPARE(device.failures, 1);
        QCOMPARE(ReadAll(path("book.xlsx")), QByteArray(900000, 'p'));
        QCOMPARE(int(ModeOf(path("book.xlsx"))), 0640);
        QCOMPARE(Entries(m_dir.path()), QStringList{"book.xlsx"});
    }

    void failedMoveKeepsBoth() {
        Plant(path("package"), QByteArray(5000, 'p'));
        Plant(path("book.xlsx"), "old");
        // The direct rename is refused as between file systems, then the copy runs out of room.
        struct Exdev : FaultyDevice {
            Exdev() : FaultyDevice(Fault::ShortFinalFlush, ENOSPC, QStringLiteral(".book.xlsx.")) {}
            int Rename(const char* aFrom, const char* aTo) override {
                if (QByteArray(aFrom).endsWith("/package")) {
                    errno = EXDEV;
                    return -1;
                }
                return FaultyDevice::Rename(aFrom, aTo);
            }
        } device;
        QString error;
        QVERIFY(!MoveFileChecked(path("package"), path("book.xlsx"), error));
        QCOMPARE(error, QStringLiteral("На диске недостаточно места."));
        QCOMPARE(ReadAll(path("book.xlsx")), QByteArray("old"));
        QCOMPARE(Entries(m_dir.path()), (QStringList{"book.xlsx", "package"}));
    }

    // A real full disk, where the machine lets the test mount one.
    void fullDisk() {
        SmallDisk disk(64 * 1024);
        if (!disk.IsMounted()) QSKIP("no tmpfs can be mounted here");
        const QString target = disk.Path() + QStringLiteral("/t.csv");
        Plant(target, QByteArray(20000, 'o'));
        QString error;
        QVERIFY(!WriteFileChecked(target, QByteArray(60000, 'n'), error));
        QCOMPARE(error, QStringLiteral("На диске недостаточно места."));
        QCOMPARE(ReadAll(target), QByteArray(20000, 'o'));
        QCOMPARE(Entries(disk.Path()), QStringList{"t.csv"});
        QVERIFY(WriteFileChecked(target, QByteArray(30000, 'n'), error));
        QCOMPARE(ReadAll(target), QByteArray(30000, 'n'));
    }

    // What a folder's disk lacks, as the system tells it: room on a full disk (also for a folder not
    // made yet), rights on a read-only one, nothing on a disk with room. A call that failed there for
    // want of open files or memory tells nothing of the disk, whatever it lacks; one the disk failed
    // is told by what it lacks.
    void folderShortage_data() {
        QTest::addColumn<QString>("disk");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("failed");  // errno of a call that failed there; 0: the folder alone asked
        QTest::addColumn<int>("shortage");
        QTest::newRow("room left") << "room" << "" << 0 << int(ProgramError::Shortage::None);
        QTest::newRow("full") << "full" << "" << 0 << int(ProgramError::Shortage::Room);
        QTest::newRow("full, a folder not made yet")
            << "full" << "/velmora-0/run-1" << 0 << int(ProgramError::Shortage::Room);
        QTest::newRow("read-only") << "read-only" << "" << 0 << int(ProgramError::Shortage::Rights);
        QTest::newRow("full, an I/O error") << "full" << "" << EIO << int(ProgramError::Shortage::Room);
        QTest::newRow("full, no open file left") << "full" << "" << EMFILE << int(ProgramError::Shortage::Resources);
        QTest::newRow("read-only, no memory left")
            << "read-only" << "" << ENOMEM << int(ProgramError::Shortage::Resources);
    }
    void folderShortage() {
        QFETCH(QString, disk);
        QFETCH(QString, folder);
        QFETCH(int, failed);
        QFETCH(int, shortage);
        SmallDisk small(64 * 1024);
        if (!small.IsMounted()) QSKIP("no tmpfs can be mounted here");
        const QByteArray mounted = QFile::encodeName(small.Path());
        if (disk == QLatin1String("full")) {
            QFile filler(small.Path() + QStringLiteral("/filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            while (filler.write(QByteArray(4096, 'x')) == 4096 && filler.flush()) {
            }
        } else if (disk == QLatin1String("read-only")) {
            QCOMPARE(::mount(nullptr, mounted.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        }
        const QString place = small.Path() + folder;
        QCOMPARE(int(failed == 0 ? FolderShortage(place) : FailureShortage(failed, place)), shortage);
    }
};

VELMORA_TEST_MAIN(TestCheckedFile)
#include "tst_checked_file.moc"
