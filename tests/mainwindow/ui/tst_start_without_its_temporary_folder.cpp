// The program started with a temporary folder (TMPDIR) that the system cannot take: one that is not
// there, one whose path is past the system's limit, a file, or a folder the user may not write in.
// The start says so in plain words, naming TMPDIR's folder and the system's reason, without the
// program-failure box.
#include "mainwindow/ui/table_editor_frm.h"
#include "shared/files.h"
#include "shared/run_folder.h"
#include "as_ordinary_user.h"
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
    void cleanupTestCase() { RemoveFolderPastTheLimit(testsupport::SandboxDir()); }

    void toldInPlainWords_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("named");  // the folder the warning names
        QTest::addColumn<QString>("place");  // what the warning calls it
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("remedy");
        const QString missing = testsupport::SandboxDir() + QStringLiteral("/no-such-folder");
        QTest::newRow("not there") << missing << missing << QStringLiteral("Папка рабочих данных") << int(ENOENT)
                                   << QStringLiteral("папки рабочих данных программы нет на диске.")
                                   << QStringLiteral("Создайте эту папку или задайте для временных файлов другую");
        // Named by the private folder it cannot make in it.
        const QString tooLong = FolderPastTheLimit(testsupport::SandboxDir());
        QTest::newRow("past the system's limit")
            << tooLong << tooLong + QStringLiteral("/velmora-%1").arg(::getuid()) << QStringLiteral("Папка рабочих данных")
            << int(ENAMETOOLONG)
            << QStringLiteral("путь к папке рабочих данных программы слишком длинный.")
            << QStringLiteral("Задайте для временных файлов папку с более коротким путём");
        const QString file = testsupport::SandboxDir() + QStringLiteral("/a-file");
        QFile(file).open(QIODevice::WriteOnly);
        QTest::newRow("a file") << file << file << QStringLiteral("Файл") << int(ENOTDIR)
                                << QStringLiteral("на месте папки рабочих данных программы стоит файл.")
                                << QStringLiteral("Задайте для временных файлов папку (переменная окружения TMPDIR)");
        const QString locked = testsupport::SandboxDir() + QStringLiteral("/locked");
        QDir().mkpath(locked);
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::ExeOther);
        QTest::newRow("no rights") << locked << locked << QStringLiteral("Папка рабочих данных") << int(EACCES)
                                   << QStringLiteral("нет прав на запись рабочих данных программы (или диск доступен "
                                                     "только для чтения).")
                                   << QStringLiteral("Разрешите запись в эту папку");
    }
    void toldInPlainWords() {
        QFETCH(QString, folder);
        QFETCH(QString, named);
        QFETCH(QString, place);
        QFETCH(int, error);
        QFETCH(QString, what);
        QFETCH(QString, remedy);
        QVERIFY(!folder.isEmpty());
        // A user's rights, which root would pass by.
        const bool passed = testsupport::AsOrdinaryUser([&] { toldAs(folder, named, place, error, what, remedy); });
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
            QVERIFY(loaded);
        }
        const auto boxes = std::exchange(testsupport::Ui().shown, {});
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].icon, MsgIcon::Warning);
        QCOMPARE(boxes[0].title, QStringLiteral("Подготовка рабочих данных"));
        const QString expected = QStringLiteral("Действие \"Подготовка рабочих данных\" не выполнено: ") + what +
                                 QStringLiteral("\r\nПричина: ") + mApiErrors::SystemErrorText(error) +
                                 QStringLiteral(".\r\n") + place + QStringLiteral(": \"") + named + QStringLiteral("\"\r\n");
        QVERIFY2(boxes[0].text.startsWith(expected), qPrintable(boxes[0].text));
        QVERIFY2(boxes[0].text.contains(remedy), qPrintable(boxes[0].text));
    }
};

VELMORA_TEST_MAIN(TestStartWithoutItsTemporaryFolder)
#include "tst_start_without_its_temporary_folder.moc"
