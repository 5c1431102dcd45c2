// The window over a working file with a page overwritten on the disk (no system call fails: SQLite
// finds the content wrong). A command that meets the damage is told as the program's fault, naming
// the file that is damaged, with what it did not do and that the user's own file is untouched; rows
// whose read fails in a move or a paint show as unread (grey, no typing), never as empty values, and
// no box opens until a command tells the damage.
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/document/table_batch.h"
#include "data/engine/working_database.h"
#include "mainwindow/grid/grid_model.h"
#include "mainwindow/errors/ui/errors_list.h"
#include "mainwindow/grid/ui/table_grid.h"
#include "mainwindow/statusbar/ui/deal_status_bar.h"
#include "damaged_page.h"
#include "window_on_refused_writes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>

namespace {

// A leaf of the table's records aParts / 4 into them, in the rows' file or the marks' file.
qint64 LeafAt(bool aMarks, int aParts = 2) {
    const QList<qint64> leaves =
        testsupport::LeafPages(mxUtils::WDB().RowsDataBase(), aMarks ? QStringLiteral("second") : QStringLiteral("main"),
                               aMarks ? QStringLiteral("ErrStorage") : QStringLiteral("RawRows"));
    return leaves.isEmpty() ? 0 : leaves[leaves.size() * aParts / 4];
}

QString Quoted(const QString& aText) { return QLatin1Char('"') + aText + QLatin1Char('"'); }

}  // namespace

class TestDamagedWorkingData : public QObject {
    Q_OBJECT
    refusedwindow::Fixture m_fixture;
    TableEditorFrm* w = nullptr;

    RawTable& table() { return m_fixture.Table(); }

private slots:
    void initTestCase() {
        QVERIFY(m_fixture.Start());
        w = &m_fixture.Window();
    }
    void cleanupTestCase() { m_fixture.Stop(); }
    void cleanup() {
        // The page is back, and no copy of the damaged one stays in the cache: the window reads what
        // the files hold again.
        m_fixture.CutPageCache(true);
        m_fixture.CutPageCache(false);
        w->ReadUnreadData();
        QVERIFY(!table().RowsUnread());
        QVERIFY(!table().errStorage()->IsStale());
        testsupport::Ui().shown.clear();
    }

    // The command's one box is the program's fault, and it names the file that is damaged, not the
    // other one of the connection.
    void commandNamesTheDamagedFile_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("marks");
        for (const char* action : {"delete_sel_lines", "check_data"})
            for (const bool marks : {true, false})
                QTest::addRow("%s, %s file", action, marks ? "marks'" : "rows'") << QString::fromLatin1(action) << marks;
    }
    void commandNamesTheDamagedFile() {
        QFETCH(QString, action);
        QFETCH(bool, marks);
        m_fixture.Reset(action);
        const WorkingDataBase& wdb = mxUtils::WDB();
        const QString damaged = marks ? WorkingDataBase::kSecondFileName : WorkingDataBase::kRowsFileName;
        const QString whole = marks ? WorkingDataBase::kRowsFileName : WorkingDataBase::kSecondFileName;
        const testsupport::DamagedPage page(marks ? wdb.SecondDataBasePath() : wdb.RowsDataBasePath(), LeafAt(marks));
        QVERIFY(page.Done());
        m_fixture.CutPageCache(true);
        tablecommands::Run(*w, action);
        QCoreApplication::processEvents();
        const auto shown = std::exchange(testsupport::Ui().shown, {});
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.front().title, QStringLiteral("Сбой программы"));
        QVERIFY2(shown.front().text.contains(QStringLiteral("повреждён")) && shown.front().text.contains(Quoted(damaged)) &&
                     !shown.front().text.contains(Quoted(whole)),
                 qPrintable(shown.front().text));
        QVERIFY2(shown.front().text.contains(QStringLiteral("\" не выполнено: файл рабочих данных программы повреждён.")) &&
                     shown.front().text.count(mErrorHandling::UntouchedSourceText()) == 1,
                 qPrintable(shown.front().text));
        // What the window shows after the box is what the table holds.
        QCOMPARE(w->Grid()->model()->rowCount(), table().RowsCount());
        QCOMPARE(w->theStatusBar->theTextTotal->text(), QStringLiteral("Всего строк: %1").arg(table().RowsCount()));
    }

    // A command meeting a damaged page while the connection still holds the table in its cache (so no
    // row turns grey first): one box, the program's fault with its trace and the file, and beside
    // them what the command left undone, that the user's own file is untouched and what to do.
    void commandSaysWhatTheDamageLeft_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("operation");
        QTest::newRow("check") << "check_data" << "Проверить данные";
        QTest::newRow("save as") << "file_save_as" << "Сохранить как";
        QTest::newRow("export") << "export_xml" << "Сформировать файл XML";
    }
    void commandSaysWhatTheDamageLeft() {
        QFETCH(QString, action);
        QFETCH(QString, operation);
        m_fixture.Reset(action);
        {
            // Rows enough for the check and the export to read them beside the connection.
            TableBatch batch(table());
            const int first = table().RowsCount() + 1;
            table().AddNewLines(3000);
            for (int r = first; r <= table().RowsCount(); ++r) {
                table().SetCell(r, 1, QString::number(r));
                table().SetCell(r, 37, QStringLiteral("строка %1 ").arg(r).repeated(8));
            }
            batch.Commit();
        }
        const int rows = table().RowsCount();
        // A quarter into the rows: the check meets it before its findings reach their limit.
        const testsupport::DamagedPage page(mxUtils::WDB().RowsDataBasePath(), LeafAt(false, 1));
        QVERIFY(page.Done());
        const QString saved = testsupport::SandboxDir() + QStringLiteral("/saved-as.csv");
        if (action == QLatin1String("file_save_as"))
            testsupport::Ui().pushFileAnswer(testsupport::ChosenFiles({saved}, 1));
        // The save reads through the connection itself: only what is not in its cache meets the page.
        if (action == QLatin1String("file_save_as")) m_fixture.CutPageCache(true);
        tablecommands::Run(*w, action);
        QCoreApplication::processEvents();
        const auto shown = std::exchange(testsupport::Ui().shown, {});
        QCOMPARE(shown.size(), 1);
        const QString text = shown.front().text;
        QVERIFY2(shown.front().title == QStringLiteral("Сбой программы"), qPrintable(shown.front().title + ": " + text));
        QVERIFY2(text.contains(QStringLiteral("[Velmora::")) && text.contains(Quoted(WorkingDataBase::kRowsFileName)),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\r\n\r\nДействие \"%1\" не выполнено: файл рабочих данных программы "
                                              "повреждён.\r\nФайл, из которого таблица открыта, не затронут: после "
                                              "перезапуска программы его можно открыть снова.")
                                   .arg(operation)),
                 qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("диск")), qPrintable(text));
        QVERIFY(!QFileInfo::exists(saved));
        QCOMPARE(table().RowsCount(), rows);
    }

    // The marks' texts on a damaged page, asked for by a move of the cursor onto a marked row: the
    // errors pane says they cannot be read, in words that blame no disk, and no box opens; the next
    // command tells the damage.
    void damagedMarksOnAMove() {
        m_fixture.Reset(QStringLiteral("check_data"));
        w->SetSplitting(1);
        w->SetCurrentRow(2);
        const testsupport::DamagedPage page(mxUtils::WDB().SecondDataBasePath(), LeafAt(true));
        QVERIFY(page.Done());
        m_fixture.CutPageCache(true);
        for (const int row : {1, 2, 3}) {
            w->SetCurrentRow(row);
            QCoreApplication::processEvents();
        }
        QVERIFY2(testsupport::Ui().shown.isEmpty(), qPrintable(testsupport::Ui().shown.value(0).text));
        QVERIFY(w->theErrors->ErrorsUnread());
        const QString note = w->theErrors->findChild<QLabel*>(QStringLiteral("theUnreadNote"))->text();
        QVERIFY2(note.contains(QStringLiteral("может быть повреждён")) && !note.contains(QStringLiteral("диск ")),
                 qPrintable(note));

        tablecommands::Run(*w, QStringLiteral("check_data"));
        QCoreApplication::processEvents();
        const auto shown = std::exchange(testsupport::Ui().shown, {});
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.front().title, QStringLiteral("Сбой программы"));
        QVERIFY2(shown.front().text.contains(Quoted(WorkingDataBase::kSecondFileName)), qPrintable(shown.front().text));
    }

    // Rows on a damaged page, reached by moving the cursor over the table and painting it: shown as
    // unread and closed to typing, with no box; the next command tells the damage, and what the
    // grid shows of the rows meanwhile.
    void damagedRowsShowUnread() {
        m_fixture.Reset(QStringLiteral("delete_sel_lines"));
        {
            // Rows enough for many pages.
            TableBatch batch(table());
            const int first = table().RowsCount() + 1;
            table().AddNewLines(300);
            for (int r = first; r <= table().RowsCount(); ++r)
                table().SetCell(r, 37, QStringLiteral("строка %1 ").arg(r).repeated(100));
            batch.Commit();
        }
        w->RefreshVisibleCells();
        const int rows = table().RowsCount();
        const testsupport::DamagedPage page(mxUtils::WDB().RowsDataBasePath(), LeafAt(false));
        QVERIFY(page.Done());
        m_fixture.CutPageCache(true);
        for (int r = 1; r <= rows; r += 10) {
            w->SetCurrentRow(r);
            w->SetCurrentCol(37);
            w->Grid()->grab();
            QCoreApplication::processEvents();
        }
        QVERIFY2(testsupport::Ui().shown.isEmpty(), qPrintable(testsupport::Ui().shown.value(0).text));
        QVERIFY(table().RowsUnread());
        const QModelIndex cell = w->Grid()->model()->index(rows - 1, 37);
        QVERIFY(cell.data(GridModel::kUnreadRole).toBool());
        QVERIFY(!(cell.flags() & Qt::ItemIsEditable));
        // Tried again on the window's timer while it stays damaged: still unread, still no box.
        w->ReadUnreadData();
        QVERIFY(table().RowsUnread());
        QVERIFY(testsupport::Ui().shown.isEmpty());

        tablecommands::PrepareView(*w, QStringLiteral("delete_sel_lines"));
        tablecommands::Run(*w, QStringLiteral("delete_sel_lines"));
        QCoreApplication::processEvents();
        const auto shown = std::exchange(testsupport::Ui().shown, {});
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.front().title, QStringLiteral("Сбой программы"));
        QVERIFY2(shown.front().text.contains(QStringLiteral("повреждён")) &&
                     shown.front().text.contains(Quoted(WorkingDataBase::kRowsFileName)) &&
                     shown.front().text.contains(QStringLiteral("их ячейки показаны серыми")) &&
                     shown.front().text.count(mErrorHandling::UntouchedSourceText()) == 1 &&
                     !shown.front().text.contains(QStringLiteral("диск")),
                 qPrintable(shown.front().text));
        QCOMPARE(table().RowsCount(), rows);
        QVERIFY(table().RowsUnread());
    }
};

VELMORA_TEST_MAIN(TestDamagedWorkingData)
#include "tst_damaged_working_data.moc"
