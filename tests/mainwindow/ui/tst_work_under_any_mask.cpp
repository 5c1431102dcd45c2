// The program started by an ordinary user whose process mask takes the owner's writing (0277) or
// every bit (0777): the start tells the mask, what bits the documents saved will get and what that
// means, and the program then opens a table, checks it (F8), shows the errors' workbook and saves the
// table as a new file, as under the usual mask. The working files (the rows' and the marks' files and
// their journals) and the workbook are their owner's to read and write from their first byte; the
// saved table is a document and takes the mask's bits.
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "processing/ui/checking_err_frm.h"
#include "shared/processes.h"
#include "shared/run_folder.h"
#include "as_ordinary_user.h"
#include "file_bits.h"
#include "first_write_bits.h"
#include "table_commands_driver.h"
#include "test_sandbox.h"
#include "when_open.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <QUrl>

namespace {

// What the boxes shown since the last call said, one line each.
QString Told() {
    QStringList lines;
    for (const auto& box : std::exchange(testsupport::Ui().shown, {}))
        lines << box.title + QStringLiteral(": ") + box.text;
    return lines.join(QLatin1Char('\n'));
}

// The desktop's viewer of workbooks, which reads the file it is given, while it lives.
struct ViewerOpens : DesktopOpener {
    ViewerOpens() { DesktopOpener::install(this); }
    ~ViewerOpens() override { DesktopOpener::install(nullptr); }
    bool openUrl(const QUrl& aUrl) override {
        path = aUrl.toLocalFile();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) head = file.read(2);
        return true;
    }
    QString path;
    QByteArray head;
};

}  // namespace

class TestWorkUnderAnyMask : public QObject {
    Q_OBJECT

private slots:
    void openCheckSave_data() {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("warning");  // what the start says of documents; empty: nothing
        const QString head = QStringLiteral("Маска прав доступа процесса (umask) не оставляет владельцу права на "
                                            "запись в новые файлы: таблицы, книги Excel и XML-файлы, которые вы "
                                            "сохраните, получат права ");
        const QString tail = QStringLiteral("\r\nРабочие файлы программы от маски не зависят: с таблицами можно "
                                            "работать.\r\nЧтобы сохранённые файлы можно было изменять, запустите "
                                            "программу с маской, оставляющей владельцу право записи (например, umask "
                                            "022).");
        QTest::newRow("the usual mask") << 022 << QString();
        QTest::newRow("the owner's writing taken")
            << 0277 << head + QStringLiteral("0400, и изменить или сохранить их повторно будет нельзя.") + tail;
        QTest::newRow("every bit taken")
            << 0777 << head + QStringLiteral("0000, и ни открыть, ни сохранить их повторно будет нельзя.") + tail;
    }
    void openCheckSave() {
        QFETCH(int, mask);
        QFETCH(QString, warning);
        const QString name = QStringLiteral("mask-%1").arg(mask, 0, 8);
        const QString folder = testsupport::SandboxDir() + QLatin1Char('/') + name;
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/tmp")));
        const QString table = folder + QStringLiteral("/rows.csv");
        const QString saved = folder + QStringLiteral("/saved.csv");
        {
            QFile file(table);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("1;2;3\r\n4;5;6\r\n");
        }
        const bool passed = testsupport::AsOrdinaryUser([&] {
            qputenv("TMPDIR", QFile::encodeName(folder + QStringLiteral("/tmp")));
            mxRunFolder::RemoveOwnFolder();
            tablecommands::PrepareSettings(QStringLiteral("check_data"));
            const testsupport::ScopedMask masked(mask);
            const testsupport::FirstWriteBits seen;
            TableEditorFrm w;
            const bool loaded = w.Form_Load();
            w.theStartingActionsTimer->stop();
            QString told = Told();
            QVERIFY2(loaded, qPrintable(told));
            QCOMPARE(told, warning.isEmpty() ? QString() : QStringLiteral("Маска прав доступа: ") + warning);

            testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({table}));
            w.HandleActionCommand(QStringLiteral("file_open"));
            told = Told();
            QVERIFY2(told.isEmpty(), qPrintable(told));
            QVERIFY(w.Table());
            QCOMPARE(w.DataRowsCount(), 2);
            QCOMPARE(w.Table()->GetCell(2, 3), QStringLiteral("6"));

            tablecommands::Run(w, QStringLiteral("check_data"));
            told = Told();
            QVERIFY2(told.isEmpty(), qPrintable(told));
            QVERIFY(w.Table()->errStorage()->ErrorsCount() > 0);

            // The errors' workbook, a file of the program's own, opens in the viewer.
            ViewerOpens viewer;
            tablecommands::Run(w, QStringLiteral("workbook"));
            told = Told();
            QVERIFY2(told.isEmpty(), qPrintable(told));
            QVERIFY2(viewer.head == "PK", qPrintable(viewer.path));
            QCOMPARE(testsupport::FileBits(viewer.path), 0600);

            testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({saved}, 1));
            w.HandleActionCommand(QStringLiteral("file_save_as"));
            told = Told();
            QVERIFY2(told.isEmpty(), qPrintable(told));
            QCOMPARE(w.Table()->FileName, saved);

            const QMap<QString, int> working = seen.In(mxRunFolder::Path());
            for (const char* file : {"Velmora.tmp.mdb", "Velmora.tmp0.mdb"})
                QVERIFY2(working.contains(QString::fromLatin1(file)), file);
            for (auto it = working.cbegin(); it != working.cend(); ++it)
                QVERIFY2(it.value() == 0600, qPrintable(QStringLiteral("%1: %2").arg(it.key()).arg(it.value(), 0, 8)));
            w.close();
        });
        QVERIFY(passed);
        // A document: the mask's bits, and every row, in the table's 96 columns.
        QCOMPARE(testsupport::FileBits(saved), 0666 & ~mask);
        // Under a mask that leaves the owner no reading only root reads it as it is: the test grants
        // itself the reading, as its owner may.
        QVERIFY(QFile::setPermissions(saved, QFile::ReadOwner));
        const QByteArray rest(96 - 3, ';');
        QCOMPARE(testsupport::ReadTextFile(saved).toUtf8(), "1;2;3" + rest + "\r\n4;5;6" + rest + "\r\n");
    }
};

VELMORA_TEST_MAIN(TestWorkUnderAnyMask)
#include "tst_work_under_any_mask.moc"
