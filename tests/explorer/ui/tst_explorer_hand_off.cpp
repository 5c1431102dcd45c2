/*
 * Drives the explorer from the table editor's F11 command, "view_explorer". Each test shows the
 * main window with the sample rows, row 2 current and the table unmodified. The command builds its
 * view through the form registry, and a WhenOpen hook fills the view and acts on it while it is
 * open. The tests check that going to a card's row moves the editor's current row without marking
 * the table modified, and that closing leaves the row where it was. They also check that an error
 * raised while the view loads is reported once by the command, with the methods it passed through,
 * and leaves the busy pointer off.
 */
#include "../explorer_fixture.h"
#include "explorer/ui/explorer_form.h"
#include "explorer/ui/explorer_forms_ui.h"
#include "explorer/ui/section_tree_model.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "refbooks/dicts_heap.h"
#include "shared/forms/form_registry.h"
#include "shared/program_error.h"
#include "shared/ui_service.h"
#include "main_window_shown.h"
#include "test_sandbox.h"
#include "when_open.h"

#include <QTableView>
#include <QTreeView>

#include <functional>

using namespace explorerfixture;

namespace {

// The view whose loading fails part-way, as F11 drives it.
class LoadFails : public ExplorerForm {
public:
    // Raises a program error in place of the settings restore, so loading fails inside Form_Load.
    void RestorePersistent() override {
        mErrorHandling::Raise(75, QStringLiteral("Velmora"), QStringLiteral("Ошибка доступа к пути"));
    }
};

// Wraps the failing form in the view interface so the registry can hand it to the command as it
// would the real view.
class ViewWithFailingLoad : public IViewForm {
public:
    void Initialize(RawTable& aTable) override { m_form.Initialize(&aTable); }
    void ShowModal() override { m_form.ShowModal(); }
    std::optional<int> Result() const override { return m_form.Result(); }

private:
    LoadFails m_form;
};

}  // namespace

class TestExplorerHandOff : public QObject {
    Q_OBJECT
    std::unique_ptr<TableEditorFrm> w;
    FormRegistry::Scoped scoped;

    // Runs F11's command; aUse acts on the view once it is shown and filled.
    void RunView(const std::function<void(ExplorerForm&)>& aUse) {
        // The tick is run by hand because the view fills its tree only on that tick.
        const auto view = testsupport::WhenOpen<ExplorerForm>([&aUse](ExplorerForm& form) {
            form.theTimer_Timer();
            aUse(form);
        });
        w->HandleActionCommand(QStringLiteral("view_explorer"));
        // Driven fails the test if the hook never ran, meaning the view never opened.
        QVERIFY(view.Driven());
    }

private slots:
    void init() {
        // The registry is reset and the explorer forms registered again before each test, because
        // aLoadFailureIsReportedByTheCommand replaces the view factory.
        FormRegistry::Instance() = FormRegistry();
        RegisterExplorerForms();
        QVERIFY(testsupport::ShowMainWindow(w));
        Fill(*w->Table(), SampleRows());
        // Clearing the modified flag lets goToTheCardsRow prove the jump does not set it.
        w->Table()->SetModified(false);
        w->SetCurrentRow(2);
    }
    void cleanup() { w.reset(); }
    void cleanupTestCase() { mxDictsHeap::Release(); }

    void goToTheCardsRow() {
        RunView([](ExplorerForm& form) {
            QCOMPARE(form.TreeModel()->rowCount(), 3);
            SectionTreeModel& model = *form.TreeModel();
            const QModelIndex deals = model.index(0, 0);
            form.theTree->expand(deals);
            form.theTree->setCurrentIndex(model.index(3, 0, deals));  // the fourth deal, row 6
            QTest::keyRelease(form.theTable3, Qt::Key_Return, Qt::ControlModifier);
        });
        // The editor's current row moves from 2 to the deal's table row, with no message shown.
        QCOMPARE(w->CurrentRow(), 6);
        QVERIFY(!w->Table()->Modified());
        QVERIFY(testsupport::Ui().shown.isEmpty());
    }

    // A failure while the view loads reaches F11's command, which reports it; no view shows.
    void aLoadFailureIsReportedByTheCommand() {
        FormRegistry::Instance().view = [] { return std::make_unique<ViewWithFailingLoad>(); };
        testsupport::Ui().shown.clear();
        {
            // ClosesWhenOpen closes any widget that opens in this scope; a count of 0 means no
            // view was shown at all.
            const testsupport::ClosesWhenOpen<QWidget> views;
            w->HandleActionCommand(QStringLiteral("view_explorer"));
            QCOMPARE(views.Closed(), 0);
        }
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        const QString text = testsupport::Ui().shown.at(0).text;
        QCOMPARE(testsupport::Ui().shown.at(0).title, QStringLiteral("Сбой программы"));
        // The report names both the command and the form load, then ends with the raised message.
        QVERIFY2(text.contains(QStringLiteral("TableEditorFrm.DoViewExplorer")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("ExplorerForm.Form_Load")), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("Ошибка доступа к пути")), qPrintable(text));
        QCOMPARE(w->CurrentRow(), 2);
        // The command's busy pointer must be turned off even though the load failed.
        QVERIFY(!UiService::instance().busyCursor());
    }

    void closingLeavesTheCurrentRow() {
        RunView([](ExplorerForm& form) { form.close(); });
        // Closing through the close box gives no result, so the editor's row stays at 2.
        QCOMPARE(w->CurrentRow(), 2);
    }
};

VELMORA_TEST_MAIN(TestExplorerHandOff)
#include "tst_explorer_hand_off.moc"
