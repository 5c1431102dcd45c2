// Copying an edited deal value to the other rows of its deal: which rows are written in either
// mode, how deal numbers compare, the re-check of written rows, and deal numbers changed between
// copies.
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "processing/data_processor.h"
#include "processing/program_options.h"
#include "shared/common_helper.h"
#include "shared/settings_keys.h"
#include "test_sandbox.h"


namespace {

constexpr int kCol = 12;
const QString kOld = QStringLiteral("old");

void SetOption(const QString& aName, int aValue) {
    CommonHelper::instance().WriteSettingValue(SettingsKeys::Product(), aName, Value(int32_t(aValue)));
}

}  // namespace

class TestGroupEdit1A : public QObject {
    Q_OBJECT
    RawTable t;
    DataProcessor p;

    // Rows 1.. carry these deal numbers; column 12 holds "old" everywhere.
    void deals(const QStringList& aNumbers) {
        t.Initialize();
        t.AddNewLines(int(aNumbers.size()));
        for (int r = 1; r <= aNumbers.size(); ++r) {
            t.SetCell(r, 1, aNumbers[r - 1]);
            t.SetCell(r, kCol, kOld);
        }
    }
    // The rows whose column 12 no longer holds "old", ascending.
    QList<int> written() {
        QList<int> rows;
        for (int r = 1; r <= t.RowsCount(); ++r)
            if (t.GetCell(r, kCol) != kOld) rows << r;
        return rows;
    }
    // The edited row takes aTyped and the copy runs from it.
    void copyFrom(int aRow, const QString& aTyped) {
        t.SetCell(aRow, kCol, aTyped);
        p.GroupEdit1A(kCol, aRow);
    }

private slots:
    void init() {
        testsupport::ClearUserSettings();
        t.Initialize();
        p.Table = &t;
    }

    void rowsWritten_data() {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<int>("neighbour");
        QTest::addColumn<int>("edited");
        QTest::addColumn<QList<int>>("rows");
        const QStringList fixture{"5", "5", "7", "7", "7", "8", "7", "7", "9"};
        // The edited row counts among the changed rows in both modes (it took the typed value).
        QTest::newRow("neighbours") << fixture << 1 << 4 << QList<int>{3, 4, 5};
        QTest::newRow("whole document") << fixture << 0 << 4 << QList<int>{3, 4, 5, 7, 8};
        QTest::newRow("any other value is whole") << fixture << 2 << 4 << QList<int>{3, 4, 5, 7, 8};
        QTest::newRow("first row, one way") << fixture << 1 << 1 << QList<int>{1, 2};
        QTest::newRow("last row alone") << fixture << 1 << 9 << QList<int>{9};
        QTest::newRow("lone row between others") << fixture << 1 << 6 << QList<int>{6};
        QTest::newRow("blank equals trimmed") << QStringList{" 7", "7", "7 ", "07"} << 0 << 2 << QList<int>{1, 2, 3};
        QTest::newRow("case matters") << QStringList{"a", "A", "a"} << 0 << 1 << QList<int>{1, 3};
        QTest::newRow("no deal number") << QStringList{"", "", "-", " "} << 0 << 1 << QList<int>{1};
        QTest::newRow("minus as deal number") << QStringList{"-", "", "-"} << 1 << 1 << QList<int>{1};
    }
    void rowsWritten() {
        QFETCH(QStringList, numbers);
        QFETCH(int, neighbour);
        QFETCH(int, edited);
        QFETCH(QList<int>, rows);
        SetOption(programOptions::kAutoEdit1AOnlyNeighbor, neighbour);
        deals(numbers);
        copyFrom(edited, QStringLiteral("new"));
        QCOMPARE(written(), rows);
        for (int r : rows) QCOMPARE(t.GetCell(r, kCol), QStringLiteral("new"));
    }

    // The value goes as read: trimmed, a lone "-" as empty; only the whole-document copy rewrites
    // the edited cell itself.
    void valueAsRead() {
        const QStringList fixture{"7", "7", "7"};
        deals(fixture);
        SetOption(programOptions::kAutoEdit1AOnlyNeighbor, 1);
        copyFrom(2, QStringLiteral(" x "));
        QCOMPARE(t.GetCell(1, kCol) + '|' + t.GetCell(2, kCol) + '|' + t.GetCell(3, kCol), QStringLiteral("x| x |x"));
        SetOption(programOptions::kAutoEdit1AOnlyNeighbor, 0);
        copyFrom(2, QStringLiteral("-"));
        QCOMPARE(t.GetCell(1, kCol) + '|' + t.GetCell(2, kCol) + '|' + t.GetCell(3, kCol), QStringLiteral("||"));
        QVERIFY(t.Modified());
    }

    // With the re-check on, each written row has its errors made again; rows of other deals keep theirs.
    void writtenRowsRechecked() {
        SetOption(programOptions::kAutoReCheckRow, 1);
        deals({"7", "8", "7"});
        ErrStorage& errors = *t.errStorage();
        for (int r = 1; r <= 3; ++r) errors.AddCellError(t.RowNumToRowID(r), 40, QStringLiteral("старая"));
        copyFrom(1, QStringLiteral("new"));
        for (int r = 1; r <= 3; ++r) {
            const ErrItems found = errors.GetCellErrors(t.RowNumToRowID(r), 40, false);
            QCOMPARE(found.size() == 1 && found.first().Text == QStringLiteral("старая"), r == 2);
        }
        QVERIFY(errors.RowHasErrors(t.RowNumToRowID(3)));  // a checked row of almost nothing has errors
    }

    // The rows of a deal are looked up again once deal numbers change: a written deal number,
    // inserted and deleted rows, a new load.
    void dealNumbersChangedBetweenCopies() {
        SetOption(programOptions::kAutoEdit1AOnlyNeighbor, 0);
        deals({"7", "8", "7"});
        copyFrom(1, QStringLiteral("a"));
        QCOMPARE(written(), (QList<int>{1, 3}));
        t.SetCell(2, 1, QStringLiteral("7"));
        copyFrom(1, QStringLiteral("b"));
        QCOMPARE(t.GetCell(2, kCol), QStringLiteral("b"));
        t.InsertNewLines(1, 1);
        t.SetCell(1, kCol, kOld);
        copyFrom(2, QStringLiteral("c"));
        QCOMPARE(written(), (QList<int>{2, 3, 4}));
        t.DeleteRows(1, 2);
        t.SetCell(1, kCol, kOld);
        copyFrom(2, QStringLiteral("d"));
        QCOMPARE(t.GetCell(1, kCol), QStringLiteral("d"));
        deals({"8", "7"});
        copyFrom(2, QStringLiteral("e"));
        QCOMPARE(written(), (QList<int>{2}));
    }
};

VELMORA_TEST_MAIN(TestGroupEdit1A)
#include "tst_group_edit_1a.moc"
