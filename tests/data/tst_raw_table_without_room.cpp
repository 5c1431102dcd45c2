// A document whose working databases could not be made (the disk under the temporary folder
// refused their writes as a full disk does): every use that needs them is refused as a shortage of
// room in that folder, which the program tells in plain words, and once there is room the same
// document works, its rows and its error marks.
#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "data/document/table_batch.h"
#include "data/engine/working_database.h"
#include "refused_writes.h"
#include "shared/program_error.h"
#include "shared/run_folder.h"
#include "test_sandbox.h"

#include <functional>

namespace {

QString WriteCsv(const QString& aName, const QByteArray& aContent) {
    const QString path = testsupport::SandboxDir() + QLatin1Char('/') + aName;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(aContent);
    return path;
}

} // namespace

class TestRawTableWithoutRoom : public QObject {
    Q_OBJECT
private slots:
    // Before any working database is made: they open on the refusing file layer.
    void initTestCase() { testsupport::RefusedWrites::Install(); }

    void refusedUntilRoomComesBack() {
        const QString csv = WriteCsv(QStringLiteral("rows.csv"), "1;2;3\r\n4;5;6\r\n");
        const QString xml = QStringLiteral(VELMORA_TEST_DATA "/xml_full.xml");
        RawTable t;
        QString message;
        const struct {
            const char* name;
            std::function<void()> use;
        } uses[] = {
            {"Initialize", [&] { t.Initialize(); }},
            {"AddNewLines", [&] { t.AddNewLines(2); }},
            {"LoadFromFile", [&] { t.LoadFromFile(csv, message); }},
            {"LoadFromXMLFile", [&] { t.LoadFromXMLFile(xml, message); }},
            {"TableBatch", [&] { TableBatch batch(t); }},
        };
        {
            const testsupport::RefusedWrites full(WorkingDataBase::kRowsFileName,
                                                  testsupport::RefusedWrites::Files::AllOf, 0, -1);
            for (const auto& u : uses) {
                ProgramError::Shortage shortage = ProgramError::Shortage::None;
                QString folder;
                try {
                    u.use();
                } catch (const ProgramError& e) {
                    shortage = e.shortage();
                    folder = e.shortageFolder();
                }
                QVERIFY2(shortage == ProgramError::Shortage::Room, u.name);
                QVERIFY2(folder + QLatin1Char('/') == mxRunFolder::Path(), qPrintable(folder));
                QCOMPARE(t.RowsCount(), 0);
            }
            QVERIFY(testsupport::RefusedWrites::Refused() > 0);
        }

        // Room again: the first use makes the working data.
        t.AddNewLines(2);
        QCOMPARE(t.RowsCount(), 2);
        t.SetCell(2, 5, QStringLiteral("пять"));
        QCOMPARE(t.GetCell(2, 5), QStringLiteral("пять"));
        QVERIFY(t.errStorage());
        t.errStorage()->AddCellError(t.RowNumToRowID(2), 5, QStringLiteral("Ошибка."));
        QCOMPARE(t.errStorage()->ErrorsCount(), 1);
        QVERIFY(t.LoadFromFile(csv, message));
        QCOMPARE(t.RowsCount(), 2);
        QCOMPARE(t.GetCell(2, 3), QStringLiteral("6"));
        QCOMPARE(t.errStorage()->ErrorsCount(), 0);
        QVERIFY(t.LoadFromXMLFile(xml, message));
        QVERIFY(t.RowsCount() > 0);
    }
};

VELMORA_TEST_MAIN(TestRawTableWithoutRoom)
#include "tst_raw_table_without_room.moc"
