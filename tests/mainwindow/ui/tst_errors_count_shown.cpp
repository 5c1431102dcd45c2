// The status bar and the errors pane show the same count of error marks whenever the user can see
// them: while a command's result box is open (the union's, the sums'), and after the command.
#include "mainwindow/errors/ui/errors_list.h"
#include "mainwindow/statusbar/ui/deal_status_bar.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "main_window_shown.h"
#include "table_commands_driver.h"
#include "test_sandbox.h"

#include <QLabel>
#include <QRegularExpression>

#include <memory>

namespace {

// The count a label shows (0 when it shows none).
int CountIn(const QLabel* aLabel) {
    if (!aLabel->isVisibleTo(aLabel->window())) return 0;
    const auto m = QRegularExpression(QStringLiteral("\\d+")).match(aLabel->text());
    return m.hasMatch() ? m.captured().toInt() : 0;
}

// The scripted boxes, noting at each box both counts as they are shown behind it.
class CountsBehindBoxes : public ScriptedUiService {
public:
    explicit CountsBehindBoxes(TableEditorFrm& aWindow) : m_w(aWindow) {}
    MsgAnswer messageBox(MsgIcon icon, const QString& title, const QString& text, MsgButtons buttons) override {
        counts << std::pair{CountIn(m_w.theStatusBar->theTextErrors), CountIn(m_w.theErrors->theMessage)};
        return ScriptedUiService::messageBox(icon, title, text, buttons);
    }
    QList<std::pair<int, int>> counts;  // status bar, errors pane

private:
    TableEditorFrm& m_w;
};

}  // namespace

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
        QCOMPARE(CountIn(w->theErrors->theMessage), before);
        CountsBehindBoxes ui(*w);
        UiService::install(&ui);
        tablecommands::Run(*w, action);
        QVERIFY(!ui.counts.isEmpty());
        for (const auto& [bar, pane] : ui.counts) QCOMPARE(pane, bar);
        const int after = w->Table()->errStorage()->ErrorsCount();
        QCOMPARE(CountIn(w->theStatusBar->theTextErrors), after);
        QCOMPARE(CountIn(w->theErrors->theMessage), after);
    }
};

VELMORA_TEST_MAIN(TestErrorsCountShown)
#include "tst_errors_count_shown.moc"
