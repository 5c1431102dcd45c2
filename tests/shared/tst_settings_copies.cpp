// The files a store of the settings makes beside the settings file (the copy it reads back, the
// checked writer's temporaries of it) hold every setting: each is no more readable than the settings
// file from its first byte. The start removes what runs that ended left there,
// exactly those names and nothing else.
#include "shared/checked_file.h"
#include "shared/files.h"
#include "shared/registry_tools.h"
#include "shared/settings_file.h"
#include "as_ordinary_user.h"
#include "file_bits.h"
#include "test_sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <utility>
#include <vector>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The checked writer's device that notes each file's permission bits whenever bytes are written into
// it and when it is synced (an empty file gets no write).
class ModeSeen : public CheckedFileDevice {
public:
    ModeSeen() { SetCheckedFileDevice(this); }
    ~ModeSeen() override { SetCheckedFileDevice(nullptr); }
    ModeSeen(const ModeSeen&) = delete;
    ModeSeen& operator=(const ModeSeen&) = delete;

    std::vector<std::pair<QString, int>> modes;  // the temporary file's name, its bits

    qint64 Write(int aFd, const char* aData, qint64 aSize, bool aFinal) override {
        Note(aFd);
        return CheckedFileDevice::Write(aFd, aData, aSize, aFinal);
    }
    int Sync(int aFd) override {
        Note(aFd);
        return CheckedFileDevice::Sync(aFd);
    }

private:
    void Note(int aFd) {
        QByteArray path(4096, '\0');
        const ssize_t n = ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(aFd)).constData(), path.data(),
                                     size_t(path.size()));
        struct stat st {};
        if (n > 0 && ::fstat(aFd, &st) == 0)
            modes.emplace_back(QFileInfo(QFile::decodeName(path.left(n))).fileName(), int(st.st_mode & 0777));
    }
};

QString SettingsFolder() { return QFileInfo(mRegistryTools::UserStorePath()).absolutePath(); }

// One change of the settings: aKey ("Software/...") takes aValue.
bool StoreOne(const QString& aKey, const QString& aValue) {
    return mSettingsFile::Edit([&](iniText::IniDocument& d) { return d.Set(aKey, aValue); });
}

void Plant(const QString& aPath, const QByteArray& aBytes = "x") {
    QFile file(aPath);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(aBytes), aBytes.size());
}

// The number of a process that has ended.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

}  // namespace

class TestSettingsCopies : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QDir(SettingsFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(SettingsFolder()));
    }

    // The copy and the checked writer's temporary of it: as private as the settings file, or the
    // user's alone while there is none.
    void copiesAsPrivateAsTheSettings_data() {
        QTest::addColumn<int>("settingsMode");  // -1: no settings file yet
        QTest::addColumn<int>("copyMode");
        QTest::newRow("no settings file") << -1 << 0600;
        QTest::newRow("settings 0600") << 0600 << 0600;
        QTest::newRow("settings 0640") << 0640 << 0640;
        QTest::newRow("settings 0644") << 0644 << 0644;
    }
    void copiesAsPrivateAsTheSettings() {
        QFETCH(int, settingsMode);
        QFETCH(int, copyMode);
        const testsupport::ScopedMask mask;
        const QString store = mRegistryTools::UserStorePath();
        if (settingsMode >= 0) {
            Plant(store, "[Software]\nQuorixa\\Velmora\\Kept=1\n");
            QCOMPARE(::chmod(QFile::encodeName(store).constData(), mode_t(settingsMode)), 0);
        }
        ModeSeen device;
        QVERIFY(StoreOne(QStringLiteral("Software/Quorixa/Tessaly/OrgData/Name"), QStringLiteral("ООО \"Ромашка\"")));
        int copies = 0;
        for (const auto& [name, mode] : device.modes) {
            if (!name.contains(QLatin1String(".registry.ini.copy-"))) continue;
            ++copies;
            QVERIFY2(mode == copyMode, qPrintable(QStringLiteral("%1: %2").arg(name).arg(mode, 0, 8)));
        }
        QVERIFY(copies > 0);
        // The settings file keeps its bits.
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(store).constData(), &st), 0);
        if (settingsMode >= 0) QCOMPARE(int(st.st_mode & 0777), settingsMode);
        QCOMPARE(QDir(SettingsFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"registry.ini"});
    }

    // A first start makes the settings file, which will hold the taxpayer's name and INN: readable by
    // the user alone from its first byte, whatever the usual bits.
    void newSettingsFileIsPrivate() {
        const testsupport::ScopedMask mask;
        const QString store = mRegistryTools::UserStorePath();
        QVERIFY(!QFileInfo::exists(store));
        ModeSeen device;
        QVERIFY(StoreOne(QStringLiteral("Software/Quorixa/Tessaly/OrgData/INN"), QStringLiteral("7701234567")));
        int written = 0;
        for (const auto& [name, mode] : device.modes) {
            if (!name.startsWith(QLatin1String(".registry.ini.")) || name.contains(QLatin1String(".copy-"))) continue;
            ++written;
            QVERIFY2(mode == 0600, qPrintable(QStringLiteral("%1: %2").arg(name).arg(mode, 0, 8)));
        }
        QVERIFY(written > 0);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(store).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
    }

    // The folders a first store makes for the settings ("~/.config" where there is none, and the
    // program's own in it) are the user's alone; a folder that was there keeps its bits.
    void foldersMadeForTheSettingsArePrivate() {
        QTemporaryDir home;
        QCOMPARE(::chmod(QFile::encodeName(home.path()).constData(), 0755), 0);
        const QString config = home.filePath(QStringLiteral(".config"));
        const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
        QVERIFY(testsupport::AsOrdinaryUser([&] {
            const testsupport::ScopedMask mask;
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
            const bool stored = StoreOne(QStringLiteral("Software/Quorixa/Tessaly/OrgData/INN"), QStringLiteral("7701234567"));
            const QString folder = SettingsFolder();
            qputenv("XDG_CONFIG_HOME", savedConfig);
            QVERIFY2(stored, qPrintable(mSettingsFile::LastWriteError()));
            QCOMPARE(folder, config + QStringLiteral("/Quorixa"));
            QCOMPARE(testsupport::FileBits(home.path()), 0755);
            QCOMPARE(testsupport::FileBits(config), 0700);
            QCOMPARE(testsupport::FileBits(folder), 0700);
            QCOMPARE(testsupport::FileBits(folder + QStringLiteral("/registry.ini")), 0600);
        }));
    }

    // A settings file with a line the settings library would misread is read as it stands: the
    // program reads it itself, and no copy of it is written anywhere to be read in its place.
    void fileWithAnUnreadableLineIsReadWithNoCopy() {
        const testsupport::ScopedMask mask;
        const QString store = mRegistryTools::UserStorePath();
        Plant(store, "[Broken section\n[Software]\nQuorixa\\Tessaly\\OrgData\\INN=7701234567\n");
        ModeSeen device;
        QCOMPARE(mRegistryTools::GetRegistryValue_String(HKEY_CURRENT_USER, QStringLiteral("Software\\Quorixa\\Tessaly\\OrgData"),
                                                         QStringLiteral("INN"), QStringLiteral("?")),
                 QStringLiteral("7701234567"));
        QVERIFY(device.modes.empty());
        QCOMPARE(QDir(SettingsFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"registry.ini"});
    }

    // A settings file its user may not write is told as that: the file, the system's reason, what to
    // do; never as a copy the disk could not write. The copy stays the user's to write, and no wider
    // to read than the file.
    void settingsFileTheUserMayNotWrite_data() {
        QTest::addColumn<int>("settingsMode");
        QTest::addColumn<int>("copyMode");
        QTest::newRow("0444") << 0444 << 0644;
        QTest::newRow("0400") << 0400 << 0600;
    }
    void settingsFileTheUserMayNotWrite() {
        QFETCH(int, settingsMode);
        QFETCH(int, copyMode);
        const bool passed = testsupport::AsOrdinaryUser([&] {
            const testsupport::ScopedMask mask;
            const QString store = mRegistryTools::UserStorePath();
            const QByteArray before = "[Software]\nQuorixa\\Velmora\\Kept=1\n";
            Plant(store, before);
            QCOMPARE(::chmod(QFile::encodeName(store).constData(), mode_t(settingsMode)), 0);
            ModeSeen device;
            const bool stored = StoreOne(QStringLiteral("Software/Quorixa/Tessaly/OrgData/Name"), QStringLiteral("ООО \"Ромашка\""));
            QVERIFY(!stored);
            const QString expected = QStringLiteral("Нет прав на запись в файл \"%1\".\r\nПричина: %2.\r\nФайл настроек: "
                                                    "\"%1\"\r\nНастройки остались прежними.\r\nРазрешите запись в этот "
                                                    "файл")
                                         .arg(store, mApiErrors::SystemErrorText(EACCES));
            const QString said = mSettingsFile::LastWriteError();
            QVERIFY2(said.startsWith(expected), qPrintable(said));
            for (const auto& [name, mode] : device.modes)
                if (name.contains(QLatin1String(".registry.ini.copy-")))
                    QVERIFY2(mode == copyMode, qPrintable(QStringLiteral("%1: %2").arg(name).arg(mode, 0, 8)));
            QFile::setPermissions(store, QFile::ReadOwner | QFile::WriteOwner);
            QCOMPARE(testsupport::ReadTextFile(store).toUtf8(), before);
            QCOMPARE(QDir(SettingsFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"registry.ini"});
        });
        QVERIFY(passed);
    }

    // What the copy's bits give the settings library's temporary file: it is made readable by the
    // user alone and takes the bits of the file it replaces before anything is written into it.
    void settingsLibraryTemporaryTakesTheFilesMode_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("0600") << 0600;
        QTest::newRow("0640") << 0640;
    }
    void settingsLibraryTemporaryTakesTheFilesMode() {
        QFETCH(int, mode);
        const testsupport::ScopedMask mask;
        const QString path = SettingsFolder() + QStringLiteral("/file.ini");
        Plant(path);
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        QSaveFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        struct stat st {};
        QCOMPARE(::fstat(int(file.handle()), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), mode);
        file.cancelWriting();
    }

    // A settings folder that cannot be made is told by the folder that refused it, the nearest one that
    // exists: that is the one to open up or to make room on. A file standing where it goes is named
    // itself.
    void folderNotMadeNamesTheFolderThatRefused_data() {
        QTest::addColumn<QString>("disk");  // how the folder above is made to refuse
        QTest::addColumn<QString>("start");
        QTest::newRow("read-only disk")
            << "ro"
            << "Не удалось создать папку \"%2\".\r\nНет прав на запись в папку, в которой создаётся папка настроек "
               "(или диск доступен только для чтения).\r\nПричина: %3.\r\nПапка: \"%1\"\r\nНастройки остались прежними."
               "\r\nРазрешите запись в эту папку";
        QTest::newRow("no room for a folder")
            << "full"
            << "Не удалось создать папку \"%2\".\r\nНа диске недостаточно места.\r\nПричина: %3.\r\nПапка: \"%1\"\r\n"
               "Настройки остались прежними.\r\nОсвободите место на этом диске";
        QTest::newRow("a file where the folder goes")
            << "file"
            << "На месте папки настроек стоит файл.\r\nПричина: %3.\r\nФайл: \"%2\"\r\nНастройки остались прежними.";
    }
    void folderNotMadeNamesTheFolderThatRefused() {
        QFETCH(QString, disk);
        QFETCH(QString, start);
        QTemporaryDir above;
        const QString notMade = above.filePath(QStringLiteral("new"));
        int error = ENOTDIR;
        if (disk == QLatin1String("file")) {
            Plant(notMade);
        } else {
            // Root makes folders wherever the bits say no: a disk refuses it as it refuses anyone.
            const QByteArray options = disk == QLatin1String("ro") ? "size=64k" : "size=64k,nr_inodes=1";
            if (::mount("tmpfs", QFile::encodeName(above.path()).constData(), "tmpfs",
                        disk == QLatin1String("ro") ? MS_RDONLY : 0, options.constData()) != 0)
                QSKIP("no tmpfs can be mounted here");
            error = disk == QLatin1String("ro") ? EROFS : ENOSPC;
        }
        const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(notMade));
        const bool stored = StoreOne(QStringLiteral("Software/Test/Value"), QStringLiteral("1"));
        const QString said = mSettingsFile::LastWriteError();
        qputenv("XDG_CONFIG_HOME", savedConfig);
        if (disk != QLatin1String("file")) ::umount2(QFile::encodeName(above.path()).constData(), MNT_DETACH);
        QVERIFY(!stored);
        const QString expected = QString(start)
                                     .replace(QStringLiteral("%1"), above.path())
                                     .replace(QStringLiteral("%2"), notMade)
                                     .replace(QStringLiteral("%3"), mApiErrors::SystemErrorText(error));
        QVERIFY2(said.startsWith(expected), qPrintable(said + QStringLiteral("\n---\n") + expected));
    }

    // What runs that ended left beside the settings file goes at the start: the copies, their locks,
    // the checked writer's and the settings library's temporaries of them. A file whose name only
    // begins the same way stays, and so does what a running process holds.
    void startRemovesWhatEndedRunsLeft() {
        const QString folder = SettingsFolder();
        const QString ended = QString::number(EndedProcess());
        const QString running = QString::number(::getppid()), own = QString::number(::getpid());
        const QStringList leftovers = {
            QStringLiteral(".registry.ini.copy-%1-1").arg(ended),
            QStringLiteral(".registry.ini.copy-%1-2.lock").arg(ended),
            QStringLiteral(".registry.ini.copy-%1-2.lock.rmlock").arg(ended),
            QStringLiteral(".registry.ini.copy-%1-3.AbCdeF").arg(ended),
            QStringLiteral("..registry.ini.copy-%1-12.aB3dEf").arg(ended),
            QStringLiteral("..registry.ini.copy-%1-4.q0wert").arg(ended),
        };
        const QStringList kept = {
            QStringLiteral("registry.ini"),
            QStringLiteral(".registry.ini.copy-%1-backup-of-my-settings").arg(ended),
            QStringLiteral(".registry.ini.copy-+%1-1").arg(ended),
            QStringLiteral(".registry.ini.copy- %1-1").arg(ended),
            QStringLiteral(".registry.ini.copy-%1-1.mine").arg(ended),
            QStringLiteral(".registry.ini.copy-0%1-1").arg(ended),
            QStringLiteral(".registry.ini.copy-%1-01").arg(ended),
            QStringLiteral(".registry.ini.copy-%1-0").arg(ended),
            QStringLiteral(".registry.ini.copy-%1-1.lock.old").arg(ended),
            QStringLiteral(".registry.ini.copy-%1-1.Ab3deF").arg(ended),
            QStringLiteral("..registry.ini.copy-%1-1.backup").arg(ended),
            QStringLiteral("..registry.ini.copy-%1-x.aB3dEf").arg(ended),
            QStringLiteral("..registry.ini.copy-%1-1.mine.aB3dEf").arg(ended),
            QStringLiteral(".registry.ini.copy-%1-1").arg(running),
            QStringLiteral("..registry.ini.copy-%1-1.aB3dEf").arg(running),
            QStringLiteral(".registry.ini.copy-%1-1").arg(own),
            QStringLiteral(".registry.ini.copy-%1").arg(ended),
        };
        for (const QString& name : leftovers + kept) Plant(folder + QLatin1Char('/') + name);
        // Not files of its own: a folder and a link of those names stay too.
        QVERIFY(QDir(folder).mkdir(QStringLiteral(".registry.ini.copy-%1-5").arg(ended)));
        QVERIFY(QFile::link(folder + QStringLiteral("/registry.ini"), folder + QStringLiteral("/.registry.ini.copy-%1-6").arg(ended)));

        mSettingsFile::RemoveLeftoverCopies();

        QStringList expected = kept;
        expected << QStringLiteral(".registry.ini.copy-%1-5").arg(ended) << QStringLiteral(".registry.ini.copy-%1-6").arg(ended);
        expected.sort();
        QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        left.sort();
        QCOMPARE(left, expected);
    }
};

VELMORA_TEST_MAIN(TestSettingsCopies)
#include "tst_settings_copies.moc"
