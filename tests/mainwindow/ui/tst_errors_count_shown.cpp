// The status bar and the errors pane show the same count of error marks whenever the user can see
// them: while a command's result box is open (the union's, the sums'), and after the command.
#include "main_window_shown.h"
#include "shown_error_counts.h"
#include "table_commands_driver.h"
#include "test_sandbox.h"

#include <memory>

using shownerrors::CountsBehindBoxes;

class TestErrorsCountShown : public QObject {
    Q_OBJECT
    std::unique_ptr<TableEditorFrm> w;

private slots:
    void init() {
        testsupport::ClearUserSettings();
        QVERIFY(testsupport::ShowMainWindow(w));
        w->SetSplitting(1);
        tablecommands::FillTable(*w);
    }
    void cleanup() {
        UiService::install(&testsupport::Ui());
        tablecommands::ForgetAnswers();
        w.reset();
    }

    void sameCountBehindTheResultBox_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("union") << "union_deals";
        QTest::newRow("sums") << "summ_by_deal";
    }
    void sameCountBehindTheResultBox() {
        QFETCH(QString, action);
        tablecommands::Prepare(*w, action);
        const int before = w->Table()->errStorage()->ErrorsCount();
        QCOMPARE(shownerrors::OverThePane(*w), before);
        CountsBehindBoxes ui(*w);
        UiService::install(&ui);
        tablecommands::Run(*w, action);
        QVERIFY(!ui.counts.isEmpty());
        for (const auto& [bar, pane] : ui.counts) QCOMPARE(pane, bar);
        const int after = w->Table()->errStorage()->ErrorsCount();
        QCOMPARE(shownerrors::InStatusBar(*w), after);
        QCOMPARE(shownerrors::OverThePane(*w), after);
    }
};

VELMORA_TEST_MAIN(TestErrorsCountShown)
#include "tst_errors_count_shown.moc"
