// A reference-book list shows the hourglass while it reads its tables, and the pointer is back as it
// was afterwards, also when the reading fails. Every list shares the loading; the subjects list and the
// participants list with both pages stand for them.
#include "../heap_test_support.h"
#include "list_test_support.h"

#include "refbooks/ui/dh_objs_list_form.h"
#include "refbooks/ui/dhparts_list_form.h"
#include "shared/program_error.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

// The scripted service, noting each change of the pointer with what the list had read by then.
class PointerLog : public ScriptedUiService {
public:
    struct Change {
        bool busy;
        int itemsRead;
    };
    std::function<int()> itemsRead = [] { return 0; };
    QList<Change> changes;

    void setBusyCursor(bool aBusy) override {
        changes.append({aBusy, itemsRead()});
        UiService::setBusyCursor(aBusy);
    }
};

// The log installed for one test; the sandbox's service back afterwards.
struct InstalledLog {
    PointerLog log;
    InstalledLog() { UiService::install(&log); }
    ~InstalledLog() { UiService::install(&testsupport::Ui()); }
};

std::unique_ptr<RefBookListForm> MakeList(const QString& aKind) {
    if (aKind == QLatin1String("subjects")) return std::make_unique<DHObjsListForm>();
    auto form = std::make_unique<DHPartsListForm>();
    form->SetMode(QString());
    return form;
}

}  // namespace

class TestListBusyPointer : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void initTestCase() { listtest::StartCase(); }
    void cleanupTestCase() { listtest::EndCase(); }

    void kinds_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("subjects") << "subjects";
        QTest::newRow("participants") << "participants";
    }

    void hourglassWhileTheListReads_data() { kinds_data(); }
    void hourglassWhileTheListReads() {
        QFETCH(QString, kind);
        QVERIFY(heaptest::OpenIn(dir.filePath(QStringLiteral("db-") + kind)));
        for (int n = 1; n <= 3; ++n) {
            listtest::Store(*mxDictsHeap::DHObjsRS(), {QStringLiteral("s%1").arg(n), "1", "", "", "", "796"});
            listtest::Store(*mxDictsHeap::DHPartsLpRS(), {"1", "643", QStringLiteral("ООО %1").arg(n), "", "", "", "", ""});
        }
        std::unique_ptr<RefBookListForm> form = MakeList(kind);
        form->SetPick(true);
        InstalledLog installed;
        installed.log.itemsRead = [&] { return form->Items().Count(); };
        form->Form_Load();
        QCOMPARE(form->Items().Count(), 3);
        // Set before the first record was read, the old pointer back after the last.
        QCOMPARE(installed.log.changes.size(), 2);
        QVERIFY(installed.log.changes[0].busy);
        QCOMPARE(installed.log.changes[0].itemsRead, 0);
        QVERIFY(!installed.log.changes[1].busy);
        QCOMPARE(installed.log.changes[1].itemsRead, 3);
        QVERIFY(!UiService::instance().busyCursor());
    }

    // No database open (the folder question declined): the load raises, and the pointer is back.
    void pointerBackAfterAFailedRead_data() { kinds_data(); }
    void pointerBackAfterAFailedRead() {
        QFETCH(QString, kind);
        heaptest::FreshStart();
        std::unique_ptr<RefBookListForm> form = MakeList(kind);
        InstalledLog installed;
        bool raised = false;
        try {
            form->Form_Load();
        } catch (const ProgramError&) {
            raised = true;
        }
        QVERIFY(raised);
        QCOMPARE(installed.log.changes.size(), 2);
        QVERIFY(installed.log.changes[0].busy);
        QVERIFY(!installed.log.changes[1].busy);
        QVERIFY(!UiService::instance().busyCursor());
    }
};

VELMORA_TEST_MAIN(TestListBusyPointer)
#include "tst_list_busy_pointer.moc"
