// The rounding dialog: its texts, the boxes as stored, "Выполнить" only with a box ticked, what it
// stores, a settings file it cannot write; and the main window's command around it.
#include "data/document/raw_table.h"
#include "dialog_texts.h"
#include "read_only_settings.h"
#include "refused_reads.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "processing/amount_rounding.h"
#include "processing/ui/round_sum_frm.h"
#include "shared/common_helper.h"
#include "shared/registry_tools.h"
#include "shared/settings_keys.h"
#include "test_sandbox.h"
#include "when_open.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <functional>
#include <optional>

namespace {

int32_t Stored(const char* aCode, int32_t aDefault = -1) {
    return CommonHelper::instance().ReadSettingLong(SettingsKeys::Product(), QStringLiteral("RoundSum") + QLatin1String(aCode),
                                                    Value(aDefault));
}

// Values are written as strings, so a test can also store something that is not a number, such as
// "x".
void Store(const char* aCode, const QString& aValue) {
    CommonHelper::instance().WriteSettingValue(SettingsKeys::Product(), QStringLiteral("RoundSum") + QLatin1String(aCode),
                                               Value(aValue));
}

// Gives one character per box in the dialog's order: '1' for ticked, '0' for clear. By
// runStoresTheSix, that order is codes 300, 301, 310, 311, 130, 140, so "101111" means only the
// box for 301 is clear.
QString Ticks(const RoundSumFrm& f) {
    QString s;
    for (const QCheckBox* b : f.theChkRoundSum) s += b->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

}  // namespace

class TestRoundSumFrm : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test. It clears the user settings, so every box starts from the
    // never-stored state, and clears the messages recorded by earlier tests.
    void init() {
        testsupport::ClearUserSettings();
        testsupport::Ui().shown.clear();
    }
    // A TestAnswer left set by command would otherwise answer for the dialog in later tests.
    void cleanup() { RoundSumFrm::TestAnswer = nullptr; }

    // Checks the dialog's title, heading, box and button texts, and its layout: "Выполнить" left
    // of "Отмена", and the first box above the last.
    void texts() {
        RoundSumFrm f;
        // The texts are checked only after Form_Load, which each test here calls before it reads
        // the widgets.
        f.Form_Load();
        QCOMPARE(f.windowTitle(), QStringLiteral("Округление сумм"));
        QCOMPARE(f.theLabel->text(), QStringLiteral("Округление значений сумм в колонках:"));
        QVERIFY(f.theLabel->font().bold());
        QCOMPARE(f.theChkRoundSum[0]->text(),
                 QStringLiteral("Сумма доходов по контролируемой сделке (группе однородных сделок) в рублях (300)"));
        QCOMPARE(f.theChkRoundSum[5]->text(), QStringLiteral("Итоговая стоимость (140)"));
        QCOMPARE(f.theChkRoundSum[4]->objectName(), QStringLiteral("theChkRoundSum130"));
        QCOMPARE(f.theOK->text(), QStringLiteral("Выполнить"));
        QCOMPARE(f.theCancel->text(), QStringLiteral("Отмена"));
        // The dialog must be shown and exposed before the positions of the buttons and boxes mean
        // anything.
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(f.theOK->x() < f.theCancel->x());
        QVERIFY(f.theChkRoundSum[0]->y() < f.theChkRoundSum[5]->y());
        // Once shown, the dialog must give CutTexts nothing to report.
        QCOMPARE(testsupport::CutTexts(f), QStringList());
    }

    // Never stored: ticked; 0: clear; a value a box cannot show: its default, ticked.
    void boxesAsStored() {
        // Three kinds of stored value. "0" clears the box for 301. "7" and "x" fall back to ticked
        // for 311 and 140. The boxes never stored are ticked. Together this gives "101111".
        Store("301", QStringLiteral("0"));
        Store("311", QStringLiteral("7"));
        Store("140", QStringLiteral("x"));
        RoundSumFrm f;
        f.Form_Load();
        QCOMPARE(Ticks(f), QStringLiteral("101111"));
        QVERIFY(f.theOK->isEnabled());
        // The boxes are clicked as a user would, so the dialog sees each change through the
        // buttons' signals. With all six clear, "Выполнить" is disabled, and any one box enables
        // it again.
        for (QCheckBox* b : f.theChkRoundSum)
            if (b->isChecked()) b->click();
        QVERIFY(!f.theOK->isEnabled());
        f.theChkRoundSum[3]->click();
        QVERIFY(f.theOK->isEnabled());
    }

    // Runs the dialog through Execute and checks the six values it stores after "Выполнить".
    void runStoresTheSix() {
        // A stored 0 starts box 0 clear, so the Ticks order begins as "011111".
        Store("300", QStringLiteral("0"));
        const auto driver = testsupport::WhenOpen<RoundSumFrm>([](RoundSumFrm& f) {
            // Clearing box 1 and ticking box 0 turns "011111" into "101111", which the six stored
            // values must then spell out.
            f.theChkRoundSum[1]->click();
            f.theChkRoundSum[0]->click();
            f.theOK->click();
        });
        QVERIFY(RoundSumFrm::Execute());
        // The six values are joined in box order, so each must be stored as exactly 1 or 0.
        QCOMPARE(QString("%1%2%3%4%5%6")
                     .arg(Stored("300"))
                     .arg(Stored("301"))
                     .arg(Stored("310"))
                     .arg(Stored("311"))
                     .arg(Stored("130"))
                     .arg(Stored("140")),
                 QStringLiteral("101111"));
    }

    // Three ways of closing the dialog without "Выполнить". None of them may store anything.
    void cancelStoresNothing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Отмена") << "cancel";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("close box") << "close";
    }
    void cancelStoresNothing() {
        QFETCH(QString, how);
        const auto driver = testsupport::WhenOpen<RoundSumFrm>([how](RoundSumFrm& f) {
            f.theChkRoundSum[2]->click();
            if (how == QLatin1String("cancel"))
                f.theCancel->click();
            else if (how == QLatin1String("escape"))
                QTest::keyClick(&f, Qt::Key_Escape);
            else
                f.close();
        });
        QVERIFY(!RoundSumFrm::Execute());
        QCOMPARE(Stored("310"), -1);
    }

    // The settings file cannot be written: the user is told, the dialog stays open, nothing changes.
    void readOnlySettingsKeepTheDialogOpen() {
        Store("300", QStringLiteral("1"));
        bool stayedOpen = false;
        const auto driver = testsupport::WhenOpen<RoundSumFrm>([&](RoundSumFrm& f) {
            f.theChkRoundSum[0]->click();
            f.theOK->click();
            // Read right after the click, while Execute is still running, to see whether the
            // failed store left the dialog open.
            stayedOpen = f.isVisible();
        });
        bool ran = true;
        {
            testsupport::ReadOnlyUserSettings readOnly;
            ran = RoundSumFrm::Execute();
        }
        QVERIFY(!ran);
        QVERIFY(stayedOpen);
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown[0].title, QStringLiteral("Округление сумм"));
        // The message starts with this sentence and a CRLF. Only the start is compared.
        QVERIFY(testsupport::Ui().shown[0].text.startsWith(QStringLiteral("Не удалось сохранить настройки программы.\r\n")));
        QCOMPARE(Stored("300"), 1);
        QCOMPARE(Stored("301"), -1);
    }

    // The dialog opened while the settings file could not be read says so before it opens, showing
    // the defaults; "Выполнить", pressed again once the disk reads again, stores none of them and
    // rounds nothing.
    void openedOnAnUnreadSettingsFileStoresNothing() {
        Store("300", QStringLiteral("0"));
        const QString store = mRegistryTools::UserStorePath();
        QVERIFY(testsupport::MarkChanged(store));
        std::optional<testsupport::RefusedReads> disk(std::in_place, QStringLiteral("/registry.ini"));
        QString shown;
        const auto driver = testsupport::WhenOpen<RoundSumFrm>([&](RoundSumFrm& f) {
            shown = Ticks(f);
            // The first press comes while reads are still refused. The second comes after the disk
            // reads again. Cancel then closes the dialog, so Execute returns false.
            f.theOK->click();
            disk.reset();
            f.theOK->click();
            f.theCancel->click();
        });
        QVERIFY(!RoundSumFrm::Execute());
        QCOMPARE(shown, QStringLiteral("111111"));
        QCOMPARE(testsupport::ToldOpenedOnUnreadSettings(testsupport::Ui().shown, QStringLiteral("Округление сумм"), store, 2), QString());
        // Read whole again, they may be stored again.
        RoundSumFrm reread;
        reread.Form_Load();
        // A fresh dialog reads the stored 0 for 300 again. Had either press stored the shown
        // defaults, this would read "111111".
        QCOMPARE(Ticks(reread), QStringLiteral("011111"));
    }

    // "roundsumall": no dialog without rows; a cancelled dialog changes nothing; after "Выполнить"
    // the stored fields are rounded in every row.
    void command() {
        TableEditorFrm w;
        QVERIFY(w.Form_Load());
        // The timer is stopped right after Form_Load so it does not fire while the test drives the
        // window.
        w.theStartingActionsTimer->stop();
        int asked = 0;
        bool answer = false;
        // Stands in for the dialog: it counts how often the command asks, and its answer decides
        // whether the rounding runs.
        RoundSumFrm::TestAnswer = [&] {
            ++asked;
            return answer;
        };
        w.DoRoundSumAll();  // no document yet
        w.DataStorageNeed();
        w.HandleActionCommand(QStringLiteral("roundsumall"));  // no rows
        QCOMPARE(asked, 0);

        RawTable& t = *w.Table();
        t.AddNewLines(2);
        for (int r = 1; r <= 2; ++r) {
            // Column 32 holds "10,5" and column 57 holds "-10,5" in both rows, so it can be
            // checked which column each stored code rounds.
            t.SetCell(r, 32, QStringLiteral("10,5"));
            t.SetCell(r, 57, QStringLiteral("-10,5"));
        }
        t.SetModified(false);
        // Every field is switched off, then only code 140 is switched on. After "Выполнить",
        // column 57 goes from "-10,5" to "-10" in both rows, while column 32 keeps "10,5".
        for (const auto& f : amountRounding::kFields) Store(f.Code, QStringLiteral("0"));
        Store("140", QStringLiteral("1"));
        w.HandleActionCommand(QStringLiteral("roundsumall"));
        QCOMPARE(asked, 1);
        QCOMPARE(t.GetCell(2, 57), QStringLiteral("-10,5"));
        QVERIFY(!t.Modified());
        answer = true;
        w.HandleActionCommand(QStringLiteral("roundsumall"));
        QCOMPARE(t.GetCell(1, 57) + '|' + t.GetCell(2, 57), QStringLiteral("-10|-10"));
        QCOMPARE(t.GetCell(1, 32), QStringLiteral("10,5"));
        // fProcessor must be null again once the command has finished.
        QVERIFY(w.fProcessor == nullptr);
        QVERIFY(testsupport::Ui().shown.isEmpty());
    }
};

VELMORA_TEST_MAIN(TestRoundSumFrm)
#include "tst_round_sum_frm.moc"
