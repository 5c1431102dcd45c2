// The commands that read the rows through readers beside the working connection (the check, the
// union, the export's pass) in a temporary folder whose working files lie past 512 bytes, up to the
// longest the start accepts, after a step whose rows' journal the disk did not truncate: the journal
// still holds content when the readers open, which SQLite opens to look at. Each command ends as it
// does when the journal was truncated, with the same boxes.
#include "data/document/table_batch.h"
#include "data/engine/working_database.h"
#include "data/engine/working_vfs.h"
#include "shared/run_folder.h"
#include "long_temp_folder.h"
#include "window_on_refused_writes.h"
#include "../../processing/tst_bulk_edit_support.h"

#include <QFileInfo>

namespace {

using testsupport::RefusedWrites;

// More rows than one block of the readers: they read beside the connection only then.
constexpr int kRows = 1500;

}  // namespace

class TestReadersAsideInALongFolder : public QObject {
    Q_OBJECT
    refusedwindow::Fixture m_fixture;
    int m_length = 0;

    RawTable& table() { return m_fixture.Table(); }

    // The working files made anew in a folder for aLength, under a window of their own.
    bool moveTo(int aLength) {
        if (aLength == m_length) return true;
        m_fixture.Stop();
        const QString folder = testsupport::TempFolderForMarksFile(QStringLiteral("long%1").arg(aLength), aLength);
        if (folder.isEmpty()) return false;
        qputenv("TMPDIR", QFile::encodeName(folder));
        mxRunFolder::RemoveOwnFolder();
        mxUtils::WDB().Initialize();
        m_length = aLength;
        return m_fixture.Start() &&
               QFile::encodeName(mxUtils::WDB().SecondDataBasePath()).size() == aLength;
    }

    // The table of the command's four rows and kRows more, with a step over both files after it
    // (a row and its mark), its rows' journal left untruncated when aRefuse.
    void prepare(const QString& aAction, bool aRefuse) {
        m_fixture.Reset(aAction);
        RawTable& t = table();
        {
            TableBatch batch(t);
            const int first = t.RowsCount() + 1;
            t.AddNewLines(kRows);
            for (int r = first; r < first + kRows; ++r)
                for (const int c : {1, 32, 39, 55, 57, 58, 59, 60}) t.SetCell(r, c, t.GetCell(r % 2 ? 3 : 4, c));
            batch.Commit();
        }
        t.SetModified(false);
        std::unique_ptr<RefusedWrites> refusal;
        if (aRefuse)
            refusal = std::make_unique<RefusedWrites>(WorkingDataBase::kRowsFileName, RefusedWrites::Files::JournalOnly,
                                                      0, 1, RefusedWrites::Truncate);
        {
            TableBatch batch(t);
            t.SetCell(2, 3, QStringLiteral("9"));
            t.errStorage()->AddRowError(t.RowNumToRowID(2), QStringLiteral("Ошибка в строке."));
            batch.Commit();
        }
        if (refusal) QCOMPARE(refusal->refused(), 1);
        testsupport::Ui().shown.clear();
    }

private slots:
    void initTestCase() {
        // Before the working files open: they open on the refusing layer.
        RefusedWrites::Install();
        QVERIFY(moveTo(600));
    }
    void cleanupTestCase() { m_fixture.Stop(); }

    void commandReadsAsideOverAJournalLeft_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("action");
        for (const int length : {600, dbe::detail::LongestDatabasePath()})
            for (const char* action : {"check_data", "union_deals", "export_xml"})
                QTest::addRow("%s, marks' file path of %d", action, length) << length << QString::fromLatin1(action);
    }
    void commandReadsAsideOverAJournalLeft() {
        QFETCH(int, length);
        QFETCH(QString, action);
        QVERIFY(moveTo(length));
        QStringList states[2], titles[2];
        for (const bool refuse : {false, true}) {
            prepare(action, refuse);
            const QFileInfo journal(mxUtils::WDB().RowsDataBasePath() + QStringLiteral("-journal"));
            QCOMPARE(journal.size() > 0, refuse);
            tablecommands::Run(m_fixture.Window(), action);
            states[refuse] = bulkedit::DocumentState(table());
            for (const auto& box : std::exchange(testsupport::Ui().shown, {})) titles[refuse] << box.title;
        }
        QCOMPARE(states[1], states[0]);
        QCOMPARE(titles[1], titles[0]);
    }
};

VELMORA_TEST_MAIN(TestReadersAsideInALongFolder)
#include "tst_readers_aside_in_a_long_folder.moc"
