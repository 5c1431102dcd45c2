// The program started with a temporary folder (TMPDIR) that the system cannot take: one that is not
// there, whose links go round in a loop, whose path runs through a file, one whose path is past the
// system's limit or leaves no room for the private folder's name, a file, or a folder the user may
// not write in. The start says so in plain words, naming the place that refused (TMPDIR's folder,
// the file in its path, the private folder) with the system's reason and the remedy for TMPDIR,
// without the program-failure box. A folder the user may not write that holds the user's own private
// folder is no refusal of its own: a file in the place of the run's folder there is what is named.
// Another user's folder or link at the private folder's name in a temporary folder all users share
// is named as what it is, with no reason the system never gave, and with what the user can do.
#include "mainwindow/ui/table_editor_frm.h"
#include "shared/files.h"
#include "shared/run_folder.h"
#include "as_ordinary_user.h"
#include "deep_folder.h"
#include "test_sandbox.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <cerrno>
#include <climits>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kLevel(200, 'p');
// The user id the tests give another user's folders and links.
constexpr uid_t kOtherUser = 65534;

// A temporary folder all users share (as /tmp, sticky) at aPath, where another user has taken the
// private folder's name: a folder everyone may write, or a link to a folder of theirs. Its path.
QString TakenByAnotherUser(const QString& aPath, bool aLink) {
    QDir().mkpath(aPath);
    ::chmod(QFile::encodeName(aPath).constData(), 01777);
    const QString taken = aPath + QStringLiteral("/velmora-%1").arg(::getuid());
    const QString theirs = aLink ? aPath + QStringLiteral("-theirs") : taken;
    QDir().mkpath(theirs);
    ::chmod(QFile::encodeName(theirs).constData(), 0777);
    (void)::chown(QFile::encodeName(theirs).constData(), kOtherUser, kOtherUser);
    if (aLink) QFile::link(theirs, taken);
    (void)::lchown(QFile::encodeName(taken).constData(), kOtherUser, kOtherUser);
    return aPath;
}

// A folder under aBase whose absolute path is longer than the system takes (made one level at a time
// from inside the one above), its path; empty when it cannot be made.
QString FolderPastTheLimit(const QString& aBase) {
    const QString before = QDir::currentPath();
    QString path = aBase;
    bool made = QDir::setCurrent(aBase);
    while (made && QFile::encodeName(path).size() <= PATH_MAX + 100) {
        made = ::mkdir(kLevel.constData(), 0700) == 0 && ::chdir(kLevel.constData()) == 0;
        path += QLatin1Char('/') + QString::fromLatin1(kLevel);
    }
    QDir::setCurrent(before);
    return made ? path : QString();
}

// Removes it again, from the inside out: no path to it is short enough for the system.
void RemoveFolderPastTheLimit(const QString& aBase) {
    const QString before = QDir::currentPath();
    int depth = 0;
    for (bool in = QDir::setCurrent(aBase); in; in = ::chdir(kLevel.constData()) == 0) ++depth;
    for (; depth > 1; --depth)
        if (::chdir("..") != 0 || ::rmdir(kLevel.constData()) != 0) break;
    QDir::setCurrent(before);
}

}  // namespace

class TestStartWithoutItsTemporaryFolder : public QObject {
    Q_OBJECT

private slots:
    void cleanupTestCase() {
        RemoveFolderPastTheLimit(testsupport::SandboxDir());
        // Open again, for the sandbox to go with what is in them.
        for (const char* folder : {"/shut", "/links"})
            QFile::setPermissions(testsupport::SandboxDir() + QLatin1String(folder),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void toldInPlainWords_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("named");  // the place the warning names; "<pid>" stands for the run's process
        QTest::addColumn<QString>("place");  // what the warning calls it
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("remedy");
        QTest::addColumn<bool>("planted");  // a plain file put at the named place by the run itself
        const QString sandbox = testsupport::SandboxDir();
        const QString own = QStringLiteral("/velmora-%1").arg(::getuid());
        const QString setTemporary = QStringLiteral("Задайте для временных файлов папку (переменная окружения TMPDIR)");
        const QString missing = sandbox + QStringLiteral("/no-such-folder");
        QTest::newRow("not there") << missing << missing << QStringLiteral("Папка рабочих данных") << int(ENOENT)
                                   << QStringLiteral("папки рабочих данных программы нет на диске.")
                                   << QStringLiteral("Создайте эту папку или задайте для временных файлов другую")
                                   << false;
        // In a folder the user may not write: the links are what refused, not the folder.
        const QString links = sandbox + QStringLiteral("/links");
        QDir().mkpath(links);
        const QString loop = links + QStringLiteral("/loop");
        QFile::link(links + QStringLiteral("/loop-back"), loop);
        QFile::link(loop, links + QStringLiteral("/loop-back"));
        QFile::setPermissions(links, QFile::ReadOwner | QFile::ExeOwner);
        QTest::newRow("links in a loop") << loop << loop << QStringLiteral("Папка рабочих данных") << int(ELOOP)
                                         << QStringLiteral("символические ссылки на пути к папке рабочих данных "
                                                           "программы ведут по кругу.")
                                         << setTemporary << false;
        // Named by the private folder it cannot make in it.
        const QString tooLong = FolderPastTheLimit(sandbox);
        QTest::newRow("past the system's limit")
            << tooLong << tooLong + own << QStringLiteral("Папка рабочих данных") << int(ENAMETOOLONG)
            << QStringLiteral("путь к папке рабочих данных программы слишком длинный.")
            << QStringLiteral("Задайте для временных файлов папку с более коротким путём") << false;
        // The folder itself is within the limit: the error told is the one making the private folder
        // met, not what asking for the folder's name left behind.
        const QString nearTheLimit = testsupport::DeepFolder(sandbox + QStringLiteral("/near"), PATH_MAX - own.size() + 1);
        QTest::newRow("no room in the path for the private folder")
            << nearTheLimit << nearTheLimit + own << QStringLiteral("Папка рабочих данных") << int(ENAMETOOLONG)
            << QStringLiteral("путь к папке рабочих данных программы слишком длинный.")
            << QStringLiteral("Задайте для временных файлов папку с более коротким путём") << false;
        const QString file = sandbox + QStringLiteral("/a-file");
        QFile(file).open(QIODevice::WriteOnly);
        QTest::newRow("a file") << file << file << QStringLiteral("Файл") << int(ENOTDIR)
                                << QStringLiteral("на месте папки рабочих данных программы стоит файл.")
                                << setTemporary << false;
        QTest::newRow("a path through a file")
            << file + QStringLiteral("/sub/tmp") << file << QStringLiteral("Файл") << int(ENOTDIR)
            << QStringLiteral("на месте папки рабочих данных программы стоит файл.") << setTemporary << false;
        const QString locked = sandbox + QStringLiteral("/locked");
        QDir().mkpath(locked);
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::ExeOther);
        QTest::newRow("no rights") << locked << locked << QStringLiteral("Папка рабочих данных") << int(EACCES)
                                   << QStringLiteral("нет прав на запись рабочих данных программы (или диск доступен "
                                                     "только для чтения).")
                                   << QStringLiteral("Разрешите запись в эту папку") << false;
        // The user's own private folder, made earlier, in a folder the user may no longer write.
        const QString shut = sandbox + QStringLiteral("/shut");
        QDir().mkpath(shut + own);
        QFile::setPermissions(shut + own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(shut, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                        QFile::ReadOther | QFile::ExeOther);
        QTest::newRow("a file for the run's folder in a folder without rights")
            << shut << shut + own + QStringLiteral("/run-<pid>") << QStringLiteral("Файл") << int(ENOTDIR)
            << QStringLiteral("на месте папки рабочих данных программы стоит файл.")
            << QStringLiteral("Удалите или переименуйте этот файл и повторите действие.") << true;
        // The user's own link at the private folder's name is not followed, and no call refused anything.
        const QString ownLink = sandbox + QStringLiteral("/own-link");
        QDir().mkpath(ownLink);
        QDir().mkpath(ownLink + QStringLiteral("-target"));
        QFile::link(ownLink + QStringLiteral("-target"), ownLink + own);
        QTest::newRow("the user's own link at the private folder's name")
            << ownLink << ownLink + own << QStringLiteral("Ссылка") << 0
            << QStringLiteral("на месте папки рабочих данных программы стоит символическая ссылка; по ссылке "
                              "программа свою папку не открывает.")
            << QStringLiteral("Удалите эту ссылку и повторите действие.") << false;
        // Another user made the private folder's name first: a folder everyone may write, or a link
        // to a folder of theirs. Neither is used, and no system call refused anything.
        if (::geteuid() != 0) return;  // only root can give a folder to another user
        const QString withFolder = TakenByAnotherUser(sandbox + QStringLiteral("/shared-folder"), false);
        QTest::newRow("another user's folder at the private folder's name")
            << withFolder << withFolder + own << QStringLiteral("Папка другого пользователя") << 0
            << QStringLiteral("на месте папки рабочих данных программы стоит папка другого пользователя; чужую папку "
                              "программа не использует.")
            << QStringLiteral("Попросите её владельца или администратора удалить эту папку либо задайте для временных "
                              "файлов свою папку (переменная окружения TMPDIR) и перезапустите программу.")
            << false;
        const QString withLink = TakenByAnotherUser(sandbox + QStringLiteral("/shared-link"), true);
        QTest::newRow("another user's link at the private folder's name")
            << withLink << withLink + own << QStringLiteral("Ссылка другого пользователя") << 0
            << QStringLiteral("на месте папки рабочих данных программы стоит символическая ссылка другого "
                              "пользователя; чужую ссылку программа не использует.")
            << QStringLiteral("Попросите её владельца или администратора удалить эту ссылку") << false;
    }
    void toldInPlainWords() {
        QFETCH(QString, folder);
        QFETCH(QString, named);
        QFETCH(QString, place);
        QFETCH(int, error);
        QFETCH(QString, what);
        QFETCH(QString, remedy);
        QFETCH(bool, planted);
        QVERIFY(!folder.isEmpty());
        // A user's rights, which root would pass by.
        const bool passed = testsupport::AsOrdinaryUser([&] {
            const QString at = QString(named).replace(QStringLiteral("<pid>"), QString::number(::getpid()));
            if (planted) QVERIFY(QFile(at).open(QIODevice::WriteOnly));
            toldAs(folder, at, place, error, what, remedy);
        });
        QVERIFY(passed);
    }

private:
    void toldAs(const QString& folder, const QString& named, const QString& place, int error, const QString& what,
                const QString& remedy) {
        const QByteArray kept = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(folder));
        mxRunFolder::RemoveOwnFolder();
        {
            TableEditorFrm w;
            const bool loaded = w.Form_Load();
            w.theStartingActionsTimer->stop();
            qputenv("TMPDIR", kept);
            QVERIFY2(loaded, qPrintable(testsupport::Ui().shown.value(0).text));
        }
        const auto boxes = std::exchange(testsupport::Ui().shown, {});
        QCOMPARE(boxes.size(), 1);
        // Not the program-failure box.
        QVERIFY2(boxes[0].icon == MsgIcon::Warning && boxes[0].title == QStringLiteral("Подготовка рабочих данных"),
                 qPrintable(boxes[0].title + QStringLiteral(": ") + boxes[0].text));
        // No reason where no system call refused anything (error 0).
        const QString reason = error == 0 ? QString()
                                          : QStringLiteral("\r\nПричина: ") + mApiErrors::SystemErrorText(error) +
                                                QLatin1Char('.');
        const QString expected = QStringLiteral("Действие \"Подготовка рабочих данных\" не выполнено: ") + what +
                                 reason + QStringLiteral("\r\n") + place + QStringLiteral(": \"") + named +
                                 QStringLiteral("\"\r\n");
        QVERIFY2(boxes[0].text.startsWith(expected), qPrintable(boxes[0].text));
        QVERIFY2(boxes[0].text.contains(remedy), qPrintable(boxes[0].text));
    }
};

VELMORA_TEST_MAIN(TestStartWithoutItsTemporaryFolder)
#include "tst_start_without_its_temporary_folder.moc"
