// A pass over the table whose later writes are refused, after its first ones went through, leaves
// the table as it was: cells, rows, error marks and the modified flag.
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/engine/working_database.h"
#include "processing/data_processor.h"
#include "processing/okpd2_truncation.h"
#include "shared/common_helper.h"
#include "shared/settings_keys.h"
#include "test_sandbox.h"
#include "tst_bulk_edit_support.h"

namespace {

// While it lives, the working database refuses the writes the trigger clause names.
class Refused {
public:
    // Creates a temporary SQLite trigger with the given timing and table clause. RAISE(ABORT)
    // makes every matching write fail. The fixed name allows only one Refused object at a time.
    Refused(dbe::Database& aDb, const QString& aWhen) : m_db(aDb) {
        m_db.Execute(QStringLiteral("CREATE TEMP TRIGGER vm_refuse ") + aWhen +
                     QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    // The destructor drops the trigger, so the refusal lasts only for the scope of the object.
    ~Refused() { m_db.Execute(QStringLiteral("DROP TRIGGER IF EXISTS temp.vm_refuse")); }

private:
    dbe::Database& m_db;
};

}  // namespace

class TestFailedPass : public QObject {
    Q_OBJECT
    RawTable t;
    DataProcessor p;

private slots:
    void init() {
        t.Initialize();
        p.Table = &t;
    }

    // "marks" picks the second database, where the error store refuses inserts, or else the rows
    // database. In the rounding row the trigger fires only for IDs above 4096, so the rows at or
    // below that ID are written before a write is refused.
    void changesNothing_data() {
        QTest::addColumn<QString>("pass");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("marks");  // the error store refuses, else the rows' database
        QTest::addColumn<QString>("when");
        QTest::newRow("check: findings refused after the old errors went")
            << "check" << 3 << true << "BEFORE INSERT ON ErrStorage";
        QTest::newRow("re-check of a row: the same") << "recheck" << 3 << true << "BEFORE INSERT ON ErrStorage";
        QTest::newRow("column fill: cells refused after the errors went")
            << "fill" << 3 << false << "BEFORE UPDATE ON main.RawRows";
        QTest::newRow("rounding: the second lot of rows refused")
            << "round" << 5000 << false << "BEFORE UPDATE ON main.RawRows WHEN NEW.ID > 4096";
        QTest::newRow("ОКПД2 codes: a later row refused")
            << "okpd2" << 3 << false << "BEFORE UPDATE ON main.RawRows WHEN NEW.ID > 1";
    }
    // The RoundSum301 setting is set to 1. Every row gets cells in columns 1, 33 and 39, and there
    // is one cell error and one row error. The snapshot is taken after the modified flag is
    // cleared. The pass must throw ProgramError and must leave a state equal to the snapshot.
    void changesNothing() {
        QFETCH(QString, pass);
        QFETCH(int, rows);
        QFETCH(bool, marks);
        QFETCH(QString, when);
        CommonHelper::instance().WriteSettingValue(SettingsKeys::Product(), QStringLiteral("RoundSum301"), Value(1));
        t.AddNewLines(rows);
        for (int r = 1; r <= rows; ++r) {
            t.SetCell(r, 1, QStringLiteral("1"));
            t.SetCell(r, 33, QStringLiteral("1,6"));
            t.SetCell(r, 39, QStringLiteral("12.34.56"));
        }
        t.errStorage()->AddCellError(t.RowNumToRowID(1), 5, QStringLiteral("Ошибка в колонке."));
        t.errStorage()->AddRowError(t.RowNumToRowID(2), QStringLiteral("Ошибка в строке."));
        // With the flag cleared, a pass that sets it and does not restore it shows up in the
        // comparison.
        t.SetModified(false);
        const QStringList before = bulkedit::DocumentState(t);
        bool raised = false;
        {
            WorkingDataBase& wdb = mxUtils::WDB();
            // The refusal lives inside this block, so the trigger is gone before the document
            // state is compared.
            const Refused refused(marks ? wdb.SecondDataBase() : wdb.RowsDataBase(), when);
            try {
                if (pass == QLatin1String("check")) {
                    p.CheckData();
                } else if (pass == QLatin1String("recheck")) {
                    p.RecheckRow(1);
                } else if (pass == QLatin1String("fill")) {
                    TColOperItem oper;
                    oper.Column = 92;
                    oper.StrValue = QStringLiteral("x");
                    TColOperItems conds;
                    p.GroupSearchAndReplace(conds, {oper});
                } else if (pass == QLatin1String("round")) {
                    p.RoundSumAll();
                } else {
                    okpd2::TruncateColumn(t, {});
                }
            } catch (const ProgramError&) {
                raised = true;
            }
        }
        QVERIFY(raised);
        QCOMPARE(bulkedit::DocumentState(t), before);
    }
};

VELMORA_TEST_MAIN(TestFailedPass)
#include "tst_failed_pass.moc"
