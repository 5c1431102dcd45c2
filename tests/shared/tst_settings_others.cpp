// Nothing another user put in the settings' place is used. The configuration folder all users share
// (sticky, as /tmp), where another user made the settings' folder, or a link at it, or a link or a
// file of theirs at the settings file's name: the start says so, as for the working data's folder,
// the program runs on the defaults, stores nothing there and removes nothing of theirs. A link of the
// user's own at the settings file (as dotfile managers make) is followed.
#include "shared/registry_tools.h"
#include "shared/settings_file.h"
#include "as_ordinary_user.h"
#include "test_sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The user id the tests give another user's folders, files and links.
constexpr uid_t kOtherUser = 65534;
const QString kVelmora = QStringLiteral("Software\\Quorixa\\Velmora");
const QByteArray kTheirs = "[Software]\nQuorixa\\Velmora\\Left=99\n";

void Plant(const QString& aPath, const QByteArray& aBytes, int aMode) {
    QFile file(aPath);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(aBytes), aBytes.size());
    file.close();
    QCOMPARE(::chmod(QFile::encodeName(aPath).constData(), mode_t(aMode)), 0);
}

void GiveAway(const QString& aPath) {
    QCOMPARE(::lchown(QFile::encodeName(aPath).constData(), kOtherUser, kOtherUser), 0);
}

// Every entry under aFolder with its bytes (a link as where it leads), to see nothing changed.
QStringList Entries(const QString& aFolder) {
    QStringList out;
    QDir dir(aFolder);
    for (const QFileInfo& info : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        if (info.isSymLink()) {
            out << info.fileName() + QStringLiteral(" -> ") + info.symLinkTarget();
        } else if (info.isDir()) {
            for (const QString& inner : Entries(info.filePath())) out << info.fileName() + QLatin1Char('/') + inner;
        } else {
            QFile file(info.filePath());
            out << info.fileName() + QStringLiteral(": ") + (file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("?"));
        }
    }
    return out;
}

}  // namespace

class TestSettingsOthers : public QObject {
    Q_OBJECT

    QString m_shared;  // the configuration folder all users share

private slots:
    void init() {
        m_shared = testsupport::SandboxDir() + QStringLiteral("/shared-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        QDir(m_shared).removeRecursively();
        QVERIFY(QDir().mkpath(m_shared));
        QCOMPARE(::chmod(QFile::encodeName(m_shared).constData(), 01777), 0);
    }

    // What another user made: the settings' folder or a link at it (with a file of theirs there and
    // links at the names of the copies a write makes), a link of theirs at the settings file, or
    // their file in its place in the user's own folder.
    void othersPlaceIsNotUsed_data() {
        QTest::addColumn<QString>("made");
        QTest::addColumn<QString>("named");  // under the shared folder
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("place");
        const QString folder = QStringLiteral("На месте папки настроек стоит папка другого пользователя; чужую папку программа "
                                              "не использует.");
        QTest::newRow("their folder") << "folder" << "Quorixa" << folder << "Папка другого пользователя";
        QTest::newRow("their link at the folder")
            << "folder link" << "Quorixa"
            << "На месте папки настроек стоит символическая ссылка другого пользователя; чужую ссылку программа не использует."
            << "Ссылка другого пользователя";
        QTest::newRow("their link at the file")
            << "file link" << "Quorixa/registry.ini"
            << "На месте файла настроек стоит символическая ссылка другого пользователя; чужую ссылку программа не использует."
            << "Ссылка другого пользователя";
        QTest::newRow("their file") << "file" << "Quorixa/registry.ini"
                                    << "На месте файла настроек стоит файл другого пользователя; чужой файл программа не "
                                       "использует."
                                    << "Файл другого пользователя";
    }
    void othersPlaceIsNotUsed() {
        QFETCH(QString, made);
        QFETCH(QString, named);
        QFETCH(QString, what);
        QFETCH(QString, place);
        if (::geteuid() != 0) QSKIP("only root can give a folder or a link to another user");
        // Theirs: a folder everyone may write, a settings file there, and links at the copies' names.
        const QString theirs = m_shared + QStringLiteral("-theirs");
        QDir(theirs).removeRecursively();
        QVERIFY(QDir().mkpath(theirs));
        QCOMPARE(::chmod(QFile::encodeName(theirs).constData(), 0777), 0);
        Plant(theirs + QStringLiteral("/stolen-reg"), kTheirs, 0666);
        const QString settings = m_shared + QStringLiteral("/Quorixa");
        if (made == QLatin1String("folder") || made == QLatin1String("folder link")) {
            const QString folder = made == QLatin1String("folder") ? settings : theirs;
            if (folder == settings) QVERIFY(QDir().mkpath(folder));
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
            QVERIFY(QFile::link(theirs + QStringLiteral("/stolen-reg"), folder + QStringLiteral("/registry.ini")));
            GiveAway(folder + QStringLiteral("/registry.ini"));
            for (int n = 1; n <= 3; ++n) {
                const QString copy = folder + QStringLiteral("/.registry.ini.copy-%1-%2").arg(::getpid() + 1).arg(n);
                QVERIFY(QFile::link(theirs + QStringLiteral("/stolen-copy"), copy));
                GiveAway(copy);
            }
            if (folder != settings) QVERIFY(QFile::link(theirs, settings));
            GiveAway(settings);
        } else {
            // The user's own folder, open to everyone.
            QVERIFY(QDir().mkpath(settings));
            QCOMPARE(::chmod(QFile::encodeName(settings).constData(), 0777), 0);
            if (made == QLatin1String("file link"))
                QVERIFY(QFile::link(theirs + QStringLiteral("/stolen-reg"), settings + QStringLiteral("/registry.ini")));
            else
                Plant(settings + QStringLiteral("/registry.ini"), kTheirs, 0666);
            GiveAway(settings + QStringLiteral("/registry.ini"));
        }
        GiveAway(theirs);
        GiveAway(theirs + QStringLiteral("/stolen-reg"));
        const QStringList before = Entries(m_shared) + Entries(theirs);
        const QByteArray kept = qgetenv("XDG_CONFIG_HOME");
        const auto restored = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", kept); });
        const bool passed = testsupport::AsOrdinaryUser([&] {
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_shared));
            const QString head = what + QStringLiteral("\r\n%1: \"%2\"\r\n").arg(place, QDir::toNativeSeparators(m_shared + QLatin1Char('/') + named));
            // Told at the start, the remedy one the user can carry out.
            const QString start = mSettingsFile::StartReadRefusal();
            QVERIFY2(start.startsWith(head + QStringLiteral("Программа работает с настройками по умолчанию")), qPrintable(start));
            QVERIFY2(start.endsWith(QStringLiteral("либо задайте для настроек свою папку (переменная окружения XDG_CONFIG_HOME) и "
                                                   "перезапустите программу.")),
                     qPrintable(start));
            mSettingsFile::RemoveLeftoverCopies();
            mSettingsFile::PrepareFolder();
            // Their values are not read, nor is anything stored there.
            QCOMPARE(mRegistryTools::GetRegistryValue_Long(HKEY_CURRENT_USER, kVelmora, QStringLiteral("Left"), -1), -1);
            QVERIFY(!mRegistryTools::SetRegistryValue_Long(HKEY_CURRENT_USER, kVelmora, QStringLiteral("Top"), 120));
            const QString said = mSettingsFile::LastWriteError();
            QVERIFY2(said.startsWith(head + QStringLiteral("Настройки остались прежними.\r\n")), qPrintable(said));
        });
        QVERIFY(passed);
        QCOMPARE(Entries(m_shared) + Entries(theirs), before);
    }

    // A link of the user's own at the settings file, to a file of the user's own elsewhere, is
    // followed: read there and written there, the link staying.
    void ownLinkIsFollowed() {
        const QString elsewhere = m_shared + QStringLiteral("-dotfiles");
        QVERIFY(QDir().mkpath(elsewhere));
        Plant(elsewhere + QStringLiteral("/registry.ini"), "; mine\n[Software]\nQuorixa\\Velmora\\Left=7\n", 0600);
        const QString settings = m_shared + QStringLiteral("/Quorixa");
        QVERIFY(QDir().mkpath(settings));
        QVERIFY(QFile::link(elsewhere + QStringLiteral("/registry.ini"), settings + QStringLiteral("/registry.ini")));
        const QByteArray kept = qgetenv("XDG_CONFIG_HOME");
        const auto restored = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", kept); });
        const bool passed = testsupport::AsOrdinaryUser([&] {
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_shared));
            QCOMPARE(mSettingsFile::StartReadRefusal(), QString());
            QCOMPARE(mRegistryTools::GetRegistryValue_Long(HKEY_CURRENT_USER, kVelmora, QStringLiteral("Left"), -1), 7);
            QVERIFY2(mRegistryTools::SetRegistryValue_Long(HKEY_CURRENT_USER, kVelmora, QStringLiteral("Left"), 120),
                     qPrintable(mSettingsFile::LastWriteError()));
        });
        QVERIFY(passed);
        QVERIFY(QFileInfo(settings + QStringLiteral("/registry.ini")).isSymLink());
        QFile file(elsewhere + QStringLiteral("/registry.ini"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("; mine\n[Software]\nQuorixa\\Velmora\\Left=120\n"));
    }

    // A link of the user's own that leads nowhere is not followed to make the settings file where it
    // points: the write is refused, naming the link in the words every refused write shares.
    void ownLinkLeadingNowhereIsNamed() {
        const QString nowhere = m_shared + QStringLiteral("-nowhere");
        QVERIFY(QDir().mkpath(nowhere));
        const QString settings = m_shared + QStringLiteral("/Quorixa");
        QVERIFY(QDir().mkpath(settings));
        const QString link = settings + QStringLiteral("/registry.ini");
        QVERIFY(QFile::link(nowhere + QStringLiteral("/registry.ini"), link));
        const QByteArray kept = qgetenv("XDG_CONFIG_HOME");
        const auto restored = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", kept); });
        const bool passed = testsupport::AsOrdinaryUser([&] {
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_shared));
            QVERIFY(!mRegistryTools::SetRegistryValue_Long(HKEY_CURRENT_USER, kVelmora, QStringLiteral("Left"), 120));
            const QString said = mSettingsFile::LastWriteError();
            QVERIFY2(said.contains(QStringLiteral("символическая ссылка")) && said.contains(link), qPrintable(said));
            QVERIFY2(said.contains(QStringLiteral("Настройки остались прежними.")), qPrintable(said));
        });
        QVERIFY(passed);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(Entries(nowhere), QStringList());
    }
};

VELMORA_TEST_MAIN(TestSettingsOthers)
#include "tst_settings_others.moc"
