// The .xlsx writer builds its workbook in this run's own folder: a save that stops by an error or is
// killed leaves nothing beside the target, and what killed saves of earlier versions left there
// goes with the next save into that folder.
#include "data/files/excel_sheet_reader.h"
#include "data/files/excel_xlsx_writer.h"
#include "faulty_device.h"
#include "shared/checked_file.h"
#include "shared/files.h"
#include "shared/program_error.h"
#include "shared/run_folder.h"
#include "test_sandbox.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <xlsxwriter.h>

namespace {

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Plant(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

bool SaveBook(const QString& target, int rows, QString& rMessage,
              const std::function<void(double)>& aProgress = {}) {
    XlsxFileWriter book;
    if (!book.Open(target, QStringLiteral("Лист1"), rMessage)) return false;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 20; ++c)
            book.WriteText(r, c, QStringLiteral("ИНН 7701%1 строка %2").arg(r * 31 + c).arg(r), nullptr);
    return book.Commit(rMessage, aProgress);
}

// This run's folder less its lock: the files a save left there.
QStringList RunFolderFiles() {
    QStringList files = Entries(mxRunFolder::Path());
    files.removeAll(QStringLiteral(".lock"));
    return files;
}

} // namespace

class TestExcelXlsxWriter : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void savedBookReplacesTheTarget() {
        const QString target = m_dir.filePath(QStringLiteral("book.xlsx"));
        Plant(target, "old");
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0640), 0);
        QString message;
        QVERIFY2(SaveBook(target, 50, message), qPrintable(message));
        QVERIFY(ReadAll(target).startsWith("PK"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), 0640);
        QCOMPARE(Entries(m_dir.path()), QStringList{"book.xlsx"});
        QCOMPARE(RunFolderFiles(), QStringList());
    }

    // An error raised in the middle of writing drops the workbook being built.
    void errorWhileWritingLeavesNothing() {
        const QString target = m_dir.filePath(QStringLiteral("raised.xlsx"));
        Plant(target, "old");
        try {
            XlsxFileWriter book;
            QString message;
            QVERIFY(book.Open(target, QStringLiteral("Лист1"), message));
            book.WriteText(0, 0, QStringLiteral("ИНН"), nullptr);
            book.WriteText(LXW_ROW_MAX, 0, QStringLiteral("beyond the sheet"), nullptr);
            QFAIL("no error");
        } catch (const ProgramError& e) {
            QVERIFY(e.description().contains(target));
        }
        QCOMPARE(ReadAll(target), QByteArray("old"));
        QCOMPARE(Entries(m_dir.path()), (QStringList{"book.xlsx", "raised.xlsx"}));
        QCOMPARE(RunFolderFiles(), QStringList());
    }

    // A folder that refuses the workbook is found before any row is written; a disk that fills up
    // fails the save at its end. Either way the old workbook stays and nothing is left behind.
    void refusedOrFullTargetKeepsTheOldBook() {
        QTemporaryDir mountPoint;
        const QByteArray mounted = QFile::encodeName(mountPoint.path());
        const bool full = ::mount("tmpfs", mounted.constData(), "tmpfs", 0, "size=1m") == 0;
        const QString target = mountPoint.filePath(QStringLiteral("book.xlsx"));
        Plant(target, "old");
        QString message;
        {
            // Root writes regardless of the bits: the device refuses as the folder refuses a user.
            testsupport::FaultyDevice device(testsupport::FaultyDevice::Fault::Open, EACCES,
                                             QStringLiteral(".book.xlsx."));
            QVERIFY(!SaveBook(target, 10, message));
        }
        QVERIFY2(message.contains(target) && message.contains(QStringLiteral("Нет прав на запись в папку")),
                 qPrintable(message));
        QCOMPARE(ReadAll(target), QByteArray("old"));
        QCOMPARE(Entries(mountPoint.path()), QStringList{"book.xlsx"});
        QCOMPARE(RunFolderFiles(), QStringList());
        if (!full) QSKIP("no tmpfs can be mounted here for the full disk");

        struct statvfs fs {};
        QCOMPARE(::statvfs(mounted.constData(), &fs), 0);
        QString error;
        QVERIFY2(WriteFileChecked(mountPoint.filePath(QStringLiteral("filler")),
                                  QByteArray(qsizetype((fs.f_bavail - 2) * fs.f_frsize), 'f'), error),
                 qPrintable(error));
        const bool saved = SaveBook(target, 3000, message);
        const QByteArray after = ReadAll(target);
        const QStringList entries = Entries(mountPoint.path());
        ::umount2(mounted.constData(), MNT_DETACH);
        QVERIFY(!saved);
        QVERIFY2(message.contains(QStringLiteral("На диске недостаточно места.")), qPrintable(message));
        QCOMPARE(after, QByteArray("old"));
        QCOMPARE(entries, (QStringList{"book.xlsx", "filler"}));
        QCOMPARE(RunFolderFiles(), QStringList());
    }

    // Packing a large workbook takes seconds: the progress moves through it and never goes back.
    void progressMovesWhilePacking() {
        QList<double> rates;
        QString message;
        QVERIFY2(SaveBook(m_dir.filePath(QStringLiteral("large.xlsx")), 60000, message,
                          [&rates](double rate) { rates << rate; }),
                 qPrintable(message));
        QVERIFY(!rates.isEmpty());
        QCOMPARE(rates.last(), 1.0);
        for (int i = 1; i < rates.size(); ++i)
            QVERIFY2(rates[i] >= rates[i - 1],
                     qPrintable(QStringLiteral("%1 after %2").arg(rates[i]).arg(rates[i - 1])));
        // Reports strictly inside the packing, at least three distinct ones.
        QList<double> inside;
        for (double rate : rates)
            if (rate > 0.05 && rate < 0.85 && !inside.contains(rate)) inside << rate;
        QVERIFY2(inside.size() >= 3, qPrintable(QStringLiteral("%1 reports").arg(rates.size())));
        QFile::remove(m_dir.filePath(QStringLiteral("large.xlsx")));
    }

    // An empty text is a cell the sheet does not hold (a blank one when it has a format): the save
    // succeeds and reads back as written.
    void emptyTextsSave() {
        const QString target = m_dir.filePath(QStringLiteral("empty-cells.xlsx"));
        XlsxFileWriter book;
        QString message;
        QVERIFY2(book.Open(target, QStringLiteral("Лист1"), message), qPrintable(message));
        lxw_format* text = book.NumberFormat(QStringLiteral("@"));
        book.WriteText(0, 0, QString(), nullptr);
        book.WriteText(0, 1, QString(), text);
        book.WriteTextUtf8(0, 2, std::string_view(), nullptr);
        book.WriteTextUtf8(0, 3, std::string_view(), text);
        book.WriteText(0, 4, QStringLiteral("ИНН"), nullptr);
        book.WriteTextUtf8(1, 0, std::string_view(), nullptr);
        QVERIFY2(book.Commit(message), qPrintable(message));
        const auto reader = excel::OpenSheetReader(target, 5);
        int row = 0;
        std::vector<Value> cells;
        QVERIFY(reader->NextRow(row, cells));
        QCOMPARE(row, 1);
        QCOMPARE(cells.size(), size_t(5));
        for (int c = 0; c < 4; ++c) QVERIFY(cells[size_t(c)].isEmpty());
        QCOMPARE(cells[4].text(), QStringLiteral("ИНН"));
        QVERIFY(!reader->NextRow(row, cells));
    }

    // A save killed half-way leaves nothing beside the target; hidden workbooks that killed saves
    // of earlier versions left there go with the next save into the folder, and the killed run's
    // own folder with the next start.
    void killedSaveLeavesNothing() {
        const QString folder = m_dir.filePath(QStringLiteral("killed"));
        QDir().mkpath(folder);
        const QString target = folder + QStringLiteral("/table.xlsx");
        Plant(target, "old");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMORA_XLSX_CHILD"), target);
        env.insert(QStringLiteral("VELMORA_XLSX_TMPDIR"), qEnvironmentVariable("TMPDIR"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("childSave")});
        QVERIFY(child.waitForStarted());
        const QString childFolder =
            mZvFilesOld::GetTempPath() + QStringLiteral("run-%1").arg(child.processId());
        QTRY_VERIFY_WITH_TIMEOUT(Entries(childFolder).filter(QStringLiteral("workbook-")).size() == 1, 20000);
        QTest::qWait(300);
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished());
        QCOMPARE(ReadAll(target), QByteArray("old"));
        QCOMPARE(Entries(folder), QStringList{"table.xlsx"});

        Plant(folder + QStringLiteral("/.table.xlsx.Qw3rTy"), "PK half a workbook of an earlier version");
        Plant(folder + QStringLiteral("/.other.xlsx.aB1cD2"), "PK another one");
        QString message;
        QVERIFY2(SaveBook(folder + QStringLiteral("/new.xlsx"), 10, message), qPrintable(message));
        QCOMPARE(Entries(folder), (QStringList{"new.xlsx", "table.xlsx"}));

        QVERIFY(QFileInfo::exists(childFolder));
        mxRunFolder::RemoveLeftoversOfEndedRuns();
        QVERIFY(!QFileInfo::exists(childFolder));
    }

    // The child of the test above: saves a large workbook until it is killed.
    void childSave() {
        const QString target = qEnvironmentVariable("VELMORA_XLSX_CHILD");
        if (target.isEmpty()) QSKIP("runs only as the child of killedSaveLeavesNothing");
        qputenv("TMPDIR", qgetenv("VELMORA_XLSX_TMPDIR")); // the parent's private folder
        QString message;
        for (;;)
            SaveBook(target, 200000, message);
    }
};

VELMORA_TEST_MAIN(TestExcelXlsxWriter)
#include "tst_excel_xlsx_writer.moc"
