// The launchers of the reference-book lists and of the deal entry, with fake forms from the
// form registry.
#include "heap_test_support.h"

#include "as_ordinary_user.h"

#include "refbooks/heap_faults.h"
#include "refbooks/refbook_launchers.h"
#include "shared/program_error.h"
#include "shared/ui_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace heaptest;

namespace {

// What the fake forms saw, in order.
QStringList g_calls;
// Holds the busy-cursor state as ShowModal of the fake list sampled it; lists() needs it false
// while the form is up, so the launcher must show the plain pointer during the form even when the
// caller had set the busy one.
bool g_pointerBusyWhileShown = true;

// Stands in for a list form: each call it gets is appended to g_calls so a test can compare their
// order, and the result fixed at construction is what the launcher reads back, std::nullopt
// standing for a form closed without a pick.
class FakeList : public IListForm {
public:
    explicit FakeList(std::optional<PickArray> result) : m_result(std::move(result)) {}
    // The kind is logged verbatim, so the empty mode of the "any" row appears as "SetMode()".
    void SetMode(const QString& aKind) override { g_calls << QStringLiteral("SetMode(%1)").arg(aKind); }
    void SetPick(bool aPick) override { g_calls << QStringLiteral("SetPick(%1)").arg(aPick ? "true" : "false"); }
    void ShowModal() override {
        g_calls << QStringLiteral("ShowModal");
        // Sampled inside the modal call, the only moment at which the pointer shown with the form
        // can be seen.
        g_pointerBusyWhileShown = UiService::instance().busyCursor();
    }
    std::optional<PickArray> Result() const override { return m_result; }

private:
    std::optional<PickArray> m_result;
};

// Stands in for the deal entry form: it logs "Master0Frm" when shown and hands its fixed result to
// the launcher's store.
class FakeDealEntry : public IDealEntryForm {
public:
    explicit FakeDealEntry(std::optional<DealEntry> result) : m_result(std::move(result)) {}
    // "Записать в уведомление" at once: the deal goes to the store, and stands once stored.
    void ShowModal(const FormStore<DealEntry>& aStore) override {
        g_calls << QStringLiteral("Master0Frm");
        // A store that returns false drops the result, so the launcher sees a cancel
        // (masterCancelledAndEntered expects Cancelled with the refusing store); with no result,
        // or an empty store, nothing is called and the result stands as given.
        if (m_result && aStore && !aStore(*m_result)) m_result.reset();
    }
    std::optional<DealEntry> Result() const override { return m_result; }

private:
    std::optional<DealEntry> m_result;
};

}  // namespace

class TestRefBookLaunchers : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    FormRegistry::Scoped scoped;

private slots:
    void init() {
        // A default-constructed registry has no form factories, so none set by an earlier case is
        // left behind.
        FormRegistry::Instance() = FormRegistry();
        FreshStart();
        g_calls.clear();
        // Starts each case with the plain pointer; lists() then sets the busy one itself to see it
        // kept after the form closes.
        UiService::instance().setBusyCursor(false);
        // Drops the write check that nextTryAfterAFault may have set, so a later case is not
        // refused a folder.
        heapfaults::TestMayWrite = nullptr;
    }
    void cleanupTestCase() { mxDictsHeap::Release(); }

    // With no factories registered, every launcher gives back no pick, whatever it asks for.
    void nothingRegisteredGivesNoPick() {
        QVERIFY(!mxDictsHeap::DoFormDHObjs(true));
        QVERIFY(!mxDictsHeap::DoFormDH070100(true));
        QVERIFY(!mxDictsHeap::DoFormDHParts(QStringLiteral("Lp"), true));
    }

    void lists_data() {
        QTest::addColumn<QString>("launcher");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("subjects, browse") << "objs" << QStringList({"SetPick(false)", "ShowModal"});
        QTest::newRow("territorial, pick") << "070100" << QStringList({"SetPick(true)", "ShowModal"});
        QTest::newRow("participants, organisations") << "lp" << QStringList({"SetMode(Lp)", "SetPick(false)", "ShowModal"});
        QTest::newRow("participants, both pages") << "any" << QStringList({"SetMode()", "SetPick(true)", "ShowModal"});
    }
    void lists() {
        QFETCH(QString, launcher);
        QFETCH(QStringList, calls);
        const PickArray pick{QStringLiteral("ЮЛ"), QStringLiteral("1")};
        FormRegistry& forms = FormRegistry::Instance();
        // All three factories make the same fake returning pick, so whichever launcher runs must
        // pass that pick straight back.
        forms.subjectList = forms.territorialList = forms.participantsList = [&] { return std::make_unique<FakeList>(pick); };
        UiService::instance().setBusyCursor(true);
        std::optional<PickArray> got;
        if (launcher == QLatin1String("objs")) got = mxDictsHeap::DoFormDHObjs(false);
        else if (launcher == QLatin1String("070100")) got = mxDictsHeap::DoFormDH070100(true);
        else if (launcher == QLatin1String("lp")) got = mxDictsHeap::DoFormDHParts(QStringLiteral("Lp"), false);
        else got = mxDictsHeap::DoFormDHParts(QString(), true);
        QCOMPARE(g_calls, calls);
        QVERIFY(got);
        QCOMPARE(*got, pick);
        // The arrow while the form is up, the caller's pointer afterwards.
        QVERIFY(!g_pointerBusyWhileShown);
        QVERIFY(UiService::instance().busyCursor());
    }

    // A list asks for the folder again while an earlier use left no database, as the deal entry does;
    // the first use of a run asks once.
    void listAsksAgainWhileNoDatabase() {
        // The form closes without a pick, so only the asking and the number of times the form is
        // shown are tested.
        FormRegistry::Instance().territorialList = [] { return std::make_unique<FakeList>(std::nullopt); };
        mxDictsHeap::DoFormDH070100(false);
        QCOMPARE(Script().asked, 1);
        mxDictsHeap::DoFormDH070100(true);
        QCOMPARE(Script().asked, 2);
        QVERIFY(!mxDictsHeap::HDB().IsOpen());
        const QString f = dir.filePath(QStringLiteral("later"));
        QDir().mkpath(f);
        // Queued for the third question, which then opens a database in f.
        Script().answers << f;
        mxDictsHeap::DoFormDH070100(true);
        QCOMPARE(Script().asked, 3);
        QVERIFY(mxDictsHeap::HDB().IsOpen());
        mxDictsHeap::DoFormDH070100(true);
        // Once the database is open the question is not asked again, so the count stays at 3.
        QCOMPARE(Script().asked, 3);
        // Each of the four launches showed the form, with or without a database.
        QCOMPARE(g_calls.count(QStringLiteral("ShowModal")), 4);
    }

    // A file or folder that could not serve sends the next try to the folder question, where another
    // folder opens; a file held by another program is simply tried again.
    void nextTryAfterAFault_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("launcher");
        QTest::addColumn<bool>("asks");
        QTest::newRow("damaged file, list") << "damaged" << "list" << true;
        QTest::newRow("damaged file, deal entry") << "damaged" << "deal entry" << true;
        QTest::newRow("no rights, list") << "rights" << "list" << true;
        QTest::newRow("held on another computer, list") << "held" << "list" << false;
    }
    void nextTryAfterAFault() {
        QFETCH(QString, fault);
        QFETCH(QString, launcher);
        QFETCH(bool, asks);
        static int n = 0;
        const QString f = dir.filePath(QStringLiteral("fault%1").arg(++n));
        const QString file = f + QStringLiteral("/Velmora.heap.mdb");
        if (fault == QLatin1String("damaged")) {
            QDir().mkpath(f);
            QVERIFY(QFile::copy(QStringLiteral(VELMORA_TEST_DATA "/heap-damaged-pages.mdb"), file));
        } else {
            // A real database is made in f first, so the fault met is only the missing right or
            // the foreign lock, not a missing file.
            QVERIFY(OpenIn(f));
            FreshStart();
        }
        if (fault == QLatin1String("held"))
            QVERIFY(QFile::copy(QStringLiteral(VELMORA_TEST_DATA "/heap-lock-other-computer.lock"), file + ".lock"));
        // A folder without rights given in the question (a stored one is seen before it is opened).
        const bool given = fault == QLatin1String("rights");
        // The check refuses only f, so the folder given in the question fails and any other folder
        // passes.
        if (given) heapfaults::TestMayWrite = [f](const QString& aPath) { return aPath != f; };
        // Given as the answer to the question, f is counted in Script().asked; otherwise it is
        // stored directly and met without asking.
        if (given) Script().answers << f;
        else mxDictsHeap::Set_PathFolderDataBase(f);
        FormRegistry::Instance().territorialList = [] { return std::make_unique<FakeList>(std::nullopt); };
        FormRegistry::Instance().dealEntry = [] { return std::make_unique<FakeDealEntry>(std::nullopt); };
        // Gives back the user text of a ProgramError, or an empty string when the launch raised
        // nothing.
        const auto launch = [&] {
            try {
                if (launcher == QLatin1String("list")) mxDictsHeap::DoFormDH070100(false);
                else mxDictsHeap::DoMaster0({});
            } catch (const ProgramError& e) {
                return e.userText();
            }
            return QString();
        };
        // The first try says what is wrong and shows nothing.
        QVERIFY(!launch().isEmpty());
        QCOMPARE(Script().asked, given ? 1 : 0);
        QVERIFY(g_calls.isEmpty());
        // Cleared so the second try may write to the other folder.
        heapfaults::TestMayWrite = nullptr;
        const QString other = dir.filePath(QStringLiteral("other%1").arg(n));
        QDir().mkpath(other);
        Script().answers << other;
        const QString second = launch();
        // For example, "rights" gives 1 + 1 = 2 questions (f given, then other asked for), and
        // "held" gives 0 + 0.
        QCOMPARE(Script().asked, (asks ? 1 : 0) + (given ? 1 : 0));
        // The folder that failed is the one offered in the question.
        if (asks) QCOMPARE(Script().offered.last(), f);
        if (asks) {
            QCOMPARE(second, QString());
            QCOMPARE(mxDictsHeap::HDB().FileName(), other + QStringLiteral("/Velmora.heap.mdb"));
            // The list logs SetPick(false) and ShowModal, the deal entry logs only Master0Frm.
            QCOMPARE(g_calls.size(), launcher == QLatin1String("list") ? 2 : 1);
        } else {
            // A held file goes back to the same folder and fails the same way, asking nothing and
            // showing no form.
            QVERIFY(second.contains(QStringLiteral("открыт другой программой")));
            QVERIFY(g_calls.isEmpty());
        }
    }

    // A stored folder that cannot serve as it stands (one the user may not write, a link at the
    // database's name), met at the first use of a run (the run that found it may have ended): what
    // stands in the way is shown, and the folder question asked with the stored one offered; a list
    // and the deal entry alike reach it, and another folder answered opens.
    void storedFolderThatCannotServeAskedAgain_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("launcher");
        QTest::addColumn<QString>("shown");  // the box's first words
        const QString rights = QStringLiteral("Нет прав на запись в папку"),
                      link = QStringLiteral("Не удалось создать базу данных справочников");
        QTest::newRow("no right to write, list") << "rights" << "list" << rights;
        QTest::newRow("no right to write, deal entry") << "rights" << "deal entry" << rights;
        QTest::newRow("link at the name, list") << "link" << "list" << link;
        QTest::newRow("link at the name, deal entry") << "link" << "deal entry" << link;
    }
    void storedFolderThatCannotServeAskedAgain() {
        QFETCH(QString, fault);
        QFETCH(QString, launcher);
        QFETCH(QString, shown);
        static int n = 0;
        const QString f = dir.filePath(QStringLiteral("stored%1").arg(++n)), other = dir.filePath(QStringLiteral("else%1").arg(n));
        QVERIFY(QDir().mkpath(f) && QDir().mkpath(other));
        // Read and execute for the owner only, so no file can be made in f; in the other case a
        // link stands at the database's name pointing into the other folder, where no database
        // exists yet.
        if (fault == QLatin1String("rights"))
            QVERIFY(QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        else
            QVERIFY(QFile::link(other + QStringLiteral("/Velmora.heap.mdb"), f + QStringLiteral("/Velmora.heap.mdb")));
        QVERIFY(mxDictsHeap::Set_PathFolderDataBase(f));
        FormRegistry::Instance().territorialList = [] { return std::make_unique<FakeList>(std::nullopt); };
        FormRegistry::Instance().dealEntry = [] { return std::make_unique<FakeDealEntry>(std::nullopt); };
        const QString answer = fault == QLatin1String("rights") ? other : dir.filePath(QStringLiteral("third%1").arg(n));
        QVERIFY(QDir().mkpath(answer));
        QVERIFY(testsupport::AsOrdinaryUser([&] {
            Script().answers << answer;
            try {
                if (launcher == QLatin1String("list")) mxDictsHeap::DoFormDH070100(false);
                else QCOMPARE(mxDictsHeap::DoMaster0({}).outcome, mxDictsHeap::Master0Result::Outcome::Cancelled);
            } catch (const ProgramError& e) {
                QFAIL(qPrintable(e.userText() + e.description()));
            }
            QCOMPARE(testsupport::Ui().shown.size(), 1);
            QVERIFY2(testsupport::Ui().shown.first().text.startsWith(shown), qPrintable(testsupport::Ui().shown.first().text));
            // The stored folder is offered exactly once.
            QCOMPARE(Script().offered, QStringList({f}));
            QCOMPARE(mxDictsHeap::HDB().FileName(), answer + QStringLiteral("/Velmora.heap.mdb"));
            QCOMPARE(g_calls.size(), launcher == QLatin1String("list") ? 2 : 1);
        }));
        // For a link, no database may appear in the other folder, so the link was not followed to
        // make one there; for missing rights that folder was the answer and holds the new
        // database.
        QVERIFY(!QFileInfo::exists(other + QStringLiteral("/Velmora.heap.mdb")) || fault == QLatin1String("rights"));
    }

    // The deal entry as the first use in a run, the folder declined twice: no form.
    void masterFolderDeclinedTwice() {
        // The form would enter an empty deal if shown; no logged call and NoDatabase prove it
        // never was.
        FormRegistry::Instance().dealEntry = [] { return std::make_unique<FakeDealEntry>(DealEntry()); };
        const mxDictsHeap::Master0Result r = mxDictsHeap::DoMaster0({});
        QCOMPARE(r.outcome, mxDictsHeap::Master0Result::Outcome::NoDatabase);
        // No answers are queued, so both questions are declined.
        QCOMPARE(Script().asked, 2);
        QVERIFY(g_calls.isEmpty());
        QVERIFY(testsupport::Ui().shown.isEmpty());
    }

    void masterCancelledAndEntered() {
        QVERIFY(OpenIn(dir.filePath(QStringLiteral("master"))));
        // With the database open but no factory registered, the launcher reports Cancelled rather
        // than NoDatabase.
        const mxDictsHeap::Master0Result none = mxDictsHeap::DoMaster0({});  // no deal entry registered
        QCOMPARE(none.outcome, mxDictsHeap::Master0Result::Outcome::Cancelled);
        FormRegistry::Instance().dealEntry = [] { return std::make_unique<FakeDealEntry>(std::nullopt); };
        QCOMPARE(mxDictsHeap::DoMaster0({}).outcome, mxDictsHeap::Master0Result::Outcome::Cancelled);
        DealEntry deal;
        deal.deal << QStringLiteral("1");
        deal.rows << DealEntryRow();
        // The deal is captured by value, so each form made carries its own copy.
        FormRegistry::Instance().dealEntry = [deal] { return std::make_unique<FakeDealEntry>(deal); };
        // A store that refuses the deal: nothing entered.
        const auto refuse = [](const DealEntry&) { return false; };
        QCOMPARE(mxDictsHeap::DoMaster0(refuse).outcome, mxDictsHeap::Master0Result::Outcome::Cancelled);
        QStringList stored;
        const auto store = [&stored](const DealEntry& aDeal) {
            stored = aDeal.deal;
            return true;
        };
        // This store accepts and keeps the deal's fields, so the entered result and what was
        // stored can both be compared with the input.
        const mxDictsHeap::Master0Result entered = mxDictsHeap::DoMaster0(store);
        QCOMPARE(entered.outcome, mxDictsHeap::Master0Result::Outcome::Entered);
        QCOMPARE(stored, deal.deal);
        QCOMPARE(entered.deal.deal, deal.deal);
        QCOMPARE(entered.deal.rows.size(), 1);
        // Three forms were shown: the empty result, the refused store and the accepted store; the
        // launch with no factory showed none.
        QCOMPARE(g_calls, QStringList({"Master0Frm", "Master0Frm", "Master0Frm"}));
        QCOMPARE(Script().asked, 1);
    }

    void failuresCarryTheTrace() {
        // The factory raises error 3265 instead of making a form, so the error passes up through
        // the launcher.
        FormRegistry::Instance().territorialList = []() -> std::unique_ptr<IListForm> {
            mErrorHandling::Raise(3265, QStringLiteral("test"), QStringLiteral("нет таблицы"));
        };
        try {
            mxDictsHeap::DoFormDH070100(false);
            QFAIL("no error");
        } catch (const ProgramError& e) {
            // The launcher's qualified name must appear in the description, so the launcher adds
            // itself to the trace as the error passes through it.
            QVERIFY2(e.description().contains(QStringLiteral("mxDictsHeap.DoFormDH070100")), qPrintable(e.description()));
        }
    }
};

VELMORA_TEST_MAIN(TestRefBookLaunchers)
#include "tst_refbook_launchers.moc"
