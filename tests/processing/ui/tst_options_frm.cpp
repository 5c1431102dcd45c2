// The options dialog: its texts, the controls as stored (a value a control cannot show leaves that
// control at its default), the warning colour, "По умолчанию", what OK stores, a settings file it
// cannot write; and the main window's command.
#include "data/engine/working_database.h"
#include "dialog_texts.h"
#include "read_only_settings.h"
#include "refused_reads.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "processing/program_options.h"
#include "processing/ui/options_frm.h"
#include "shared/common_helper.h"
#include "shared/mx_utils.h"
#include "shared/registry_tools.h"
#include "shared/settings_keys.h"
#include "test_sandbox.h"
#include "when_open.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <functional>
#include <optional>

namespace {

// The six option names under the product key, in the order that StoredSix reports them and that
// Shown lays out the controls.
const QStringList kNames{"AutoEdit1A",         "AutoEdit1AOnlyNeighbor", "AutoRoundSum",
                         "AutoReCheckRow",     "PartsNumberingMode",     "DataBaseUseMemoMode"};

// Stores the value as text, so a test can store one that no control can show, such as "x".
void Store(const QString& aName, const QString& aValue) {
    CommonHelper::instance().WriteSettingValue(SettingsKeys::Product(), aName, Value(aValue));
}

// The six stored values in the order of kNames, "?" for a missing one.
QString StoredSix() {
    QStringList l;
    for (const QString& n : kNames)
        l << QString::number(CommonHelper::instance().ReadSettingLong(SettingsKeys::Product(), n, Value(-1)))
                 .replace(QStringLiteral("-1"), QStringLiteral("?"));
    return l.join(QLatin1Char(' '));
}

// The controls as "boxes numbering fields": "0100 2 1"; an option group without a choice shows "-".
QString Shown(const OptionsFrm& f) {
    QString s;
    for (const QCheckBox* b : {f.theChkAutoEdit1A, f.theChkAutoEdit1AOnlyNeighbor, f.theChkAutoRoundSum, f.theChkAutoReCheckRow})
        s += b->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    s += f.theOptUnbrokenNumberParts->isChecked()      ? QStringLiteral(" 0")
         : f.theOptIndividualNumberParts->isChecked() ? QStringLiteral(" 1")
         : f.theOptNotModifiedNumberParts->isChecked() ? QStringLiteral(" 2")
                                                       : QStringLiteral(" -");
    s += f.theOptMostMemo->isChecked() ? QStringLiteral(" 1") : f.theOptMostText->isChecked() ? QStringLiteral(" 2") : QStringLiteral(" -");
    return s;
}

// In the cases below, theLabel1 is red exactly when theOptMostMemo is not chosen.
bool LabelRed(const OptionsFrm& f) { return f.theLabel1->palette().color(QPalette::WindowText) == QColor(Qt::red); }

}  // namespace

class TestOptionsFrm : public QObject {
    Q_OBJECT
private slots:
    // The red-label expectations rest on this: the working database's mode 1 matches
    // theOptMostMemo.
    void initTestCase() {
        // The working database of this run uses long fields.
        QCOMPARE(mxUtils::WDB().GetDataBaseUseMemoMode(), 1);
    }
    // A clean store for each test, so StoredSix sees only what that test stored; the recorded
    // messages are cleared too.
    void init() {
        testsupport::ClearUserSettings();
        testsupport::Ui().shown.clear();
    }
    // Drops the hook that command sets, so it does not outlive that test.
    void cleanup() { OptionsFrm::TestAnswer = nullptr; }

    void texts() {
        OptionsFrm f;
        f.Form_Load();
        QCOMPARE(f.windowTitle(), QStringLiteral("Настройки"));
        QCOMPARE(f.theTabs->count(), 3);
        QCOMPARE(f.theTabs->tabText(0), QStringLiteral("Редактирование"));
        QCOMPARE(f.theTabs->tabText(1), QStringLiteral("Формирование файла XML"));
        QCOMPARE(f.theTabs->tabText(2), QStringLiteral("Прочие параметры"));
        QCOMPARE(OptionsFrm::CaptionOf(f.theChkAutoRoundSum),
                 QStringLiteral("При редактировании сумм (в колонках \"300\", \"301\", \"310\", \"311\", \"130\", \"140\") "
                                "округлять значения до полных рублей"));
        QCOMPARE(OptionsFrm::CaptionOf(f.theOptNotModifiedNumberParts), QStringLiteral("Не изменять нумерацию участников сделок"));
        QCOMPARE(f.findChild<QGroupBox*>(QStringLiteral("Frame2"))->title(), QStringLiteral("Настройки временной базы данных "));
        QCOMPARE(f.cmdDefault->text(), QStringLiteral("По умолчанию"));
        QVERIFY(f.theOK->isDefault());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Once shown, "По умолчанию", OK and "Отмена" stand from left to right.
        QVERIFY(f.cmdDefault->x() < f.theOK->x() && f.theOK->x() < f.theCancel->x());
        for (int tab = 0; tab < 3; ++tab) {
            f.theTabs->setCurrentIndex(tab);
            // CutTexts reports no text on any of the three tabs.
            QCOMPARE(testsupport::CutTexts(f), QStringList());
        }
    }

    void shownAsStored_data() {
        QTest::addColumn<QStringList>("stored");  // name=value
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("red");
        // With nothing stored, the form shows its defaults and the label is not red.
        QTest::newRow("nothing stored") << QStringList{} << "0000 0 1" << false;
        QTest::newRow("all on, short fields") << QStringList{"AutoEdit1A=1", "AutoEdit1AOnlyNeighbor=1", "AutoRoundSum=1",
                                                             "AutoReCheckRow=1", "PartsNumberingMode=1",
                                                             "DataBaseUseMemoMode=2"}
                                              << "1111 1 2" << true;
        // An unreadable value leaves only its own box at the default 0; the other stored values
        // still show.
        QTest::newRow("unreadable box") << QStringList{"AutoEdit1A=1", "AutoRoundSum=x", "AutoReCheckRow=1",
                                                       "PartsNumberingMode=2"}
                                        << "1001 2 1" << false;
        // A box value of 5 falls back to 0, like an unreadable one.
        QTest::newRow("box value out of range") << QStringList{"AutoRoundSum=5", "AutoReCheckRow=1"} << "0001 0 1" << false;
        // A numbering value out of range leaves the group with no choice ("-") rather than at its
        // default.
        QTest::newRow("numbering 5") << QStringList{"PartsNumberingMode=5"} << "0000 - 1" << false;
        // The same holds for the field mode, which also turns the label red.
        QTest::newRow("field mode 3") << QStringList{"DataBaseUseMemoMode=3"} << "0000 0 -" << true;
    }
    void shownAsStored() {
        QFETCH(QStringList, stored);
        QFETCH(QString, shown);
        QFETCH(bool, red);
        // Each "name=value" entry is split at the first "=".
        for (const QString& s : stored) Store(s.section('=', 0, 0), s.section('=', 1));
        OptionsFrm f;
        f.Form_Load();
        QCOMPARE(Shown(f), shown);
        QCOMPARE(LabelRed(f), red);
        // The adjacent-rows box is enabled exactly when theChkAutoEdit1A is ticked.
        QCOMPARE(f.theChkAutoEdit1AOnlyNeighbor->isEnabled(), f.theChkAutoEdit1A->isChecked());
    }

    void clicksAndDefaults() {
        Store("AutoEdit1A", "1");
        Store("AutoEdit1AOnlyNeighbor", "1");
        Store("DataBaseUseMemoMode", "2");
        OptionsFrm f;
        f.Form_Load();
        QVERIFY(f.theChkAutoEdit1AOnlyNeighbor->isEnabled());
        // Unticking theChkAutoEdit1A disables the dependent box.
        f.theChkAutoEdit1A->click();
        QVERIFY(!f.theChkAutoEdit1AOnlyNeighbor->isEnabled());
        QVERIFY(f.theChkAutoEdit1AOnlyNeighbor->isChecked());  // disabling keeps the tick
        QVERIFY(LabelRed(f));
        f.theOptMostMemo->click();
        QVERIFY(!LabelRed(f));
        f.theOptMostText->click();
        QVERIFY(LabelRed(f));
        // "По умолчанию" resets the controls to their defaults, while StoredSix below shows the
        // store unchanged.
        f.cmdDefault->click();
        QCOMPARE(Shown(f), QStringLiteral("0000 0 1"));
        QVERIFY(!LabelRed(f));
        QCOMPARE(StoredSix(), QStringLiteral("1 1 ? ? ? 2"));  // nothing stored before OK
    }

    void okStoresTheSix() {
        // Numbering stored as 5 shows no choice, yet OK stores 2 for it. Traced, the result is
        // boxes 0, 1, 0, 1, numbering 2, and field 2 from theOptMostText: "0 1 0 1 2 2".
        Store("PartsNumberingMode", "5");
        const auto driver = testsupport::WhenOpen<OptionsFrm>([](OptionsFrm& f) {
            f.theChkAutoEdit1A->click();
            f.theChkAutoEdit1AOnlyNeighbor->click();
            f.theChkAutoEdit1A->click();  // the adjacent-rows box is disabled, its tick still stored
            f.theChkAutoReCheckRow->click();
            f.theOptMostText->click();
            f.theOK->click();
        });
        OptionsFrm::Execute();
        QCOMPARE(StoredSix(), QStringLiteral("0 1 0 1 2 2"));
    }

    // Both ways of closing without OK store nothing, whatever was clicked before.
    void cancelStoresNothing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Отмена") << "cancel";
        QTest::newRow("close box") << "close";
    }
    void cancelStoresNothing() {
        QFETCH(QString, how);
        bool openAfterEscape = false;
        const auto driver = testsupport::WhenOpen<OptionsFrm>([&](OptionsFrm& f) {
            f.theChkAutoRoundSum->click();
            f.cmdDefault->click();
            QTest::keyClick(&f, Qt::Key_Escape);  // Escape is not "Отмена"
            // Read before the dialog is closed below.
            openAfterEscape = f.isVisible();
            if (how == QLatin1String("cancel"))
                f.theCancel->click();
            else
                f.close();
        });
        OptionsFrm::Execute();
        QVERIFY(openAfterEscape);
        QCOMPARE(StoredSix(), QStringLiteral("? ? ? ? ? ?"));
    }

    // With the store read-only, OK tells that the settings were not saved and the dialog stays
    // open.
    void readOnlySettingsKeepTheDialogOpen() {
        Store("AutoRoundSum", "1");
        bool stayedOpen = false;
        const auto driver = testsupport::WhenOpen<OptionsFrm>([&](OptionsFrm& f) {
            f.theChkAutoEdit1A->click();
            f.theOK->click();
            stayedOpen = f.isVisible();
        });
        {
            // The store is read-only only within this block, for the length of Execute.
            testsupport::ReadOnlyUserSettings readOnly;
            OptionsFrm::Execute();
        }
        QVERIFY(stayedOpen);
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown[0].title, QStringLiteral("Настройки"));
        QVERIFY(testsupport::Ui().shown[0].text.startsWith(QStringLiteral("Не удалось сохранить настройки программы.\r\n")));
        // Only the value stored beforehand remains; the click on theChkAutoEdit1A was not saved.
        QCOMPARE(StoredSix(), QStringLiteral("? ? 1 ? ? ?"));
    }

    // The options opened while the settings file could not be read say so before they open, showing
    // the defaults; OK, pressed again once the disk reads again, stores none of them.
    void openedOnAnUnreadSettingsFileStoresNothing() {
        // Stored values the dialog cannot read once the disk refuses; the end of the test expects
        // them back unchanged.
        Store("AutoRoundSum", "1");
        Store("PartsNumberingMode", "2");
        const QString store = mRegistryTools::UserStorePath();
        // Changed since the program read it (the disk fails reading it from now on).
        QVERIFY(testsupport::MarkChanged(store));
        // Held in an optional so that the failing reads can be ended by reset while the dialog is
        // still open.
        std::optional<testsupport::RefusedReads> disk(std::in_place, QStringLiteral("/registry.ini"));
        QString shown;
        bool stayedOpen = false;
        const auto driver = testsupport::WhenOpen<OptionsFrm>([&](OptionsFrm& f) {
            // The form shows the defaults, not the stored 1 and 2.
            shown = Shown(f);
            f.theOK->click();
            // The first OK came while reads failed. After reset, the second OK still stores
            // nothing and leaves the dialog open, so Cancel closes it.
            disk.reset();
            f.theOK->click();
            stayedOpen = f.isVisible();
            f.theCancel->click();
        });
        OptionsFrm::Execute();
        QVERIFY(stayedOpen);
        QCOMPARE(shown, QStringLiteral("0000 0 1"));
        // The helper returns an empty string when the recorded messages tell of the unread
        // settings file as expected.
        QCOMPARE(testsupport::ToldOpenedOnUnreadSettings(testsupport::Ui().shown, QStringLiteral("Настройки"), store, 2), QString());
        QCOMPARE(StoredSix(), QStringLiteral("? ? 1 ? 2 ?"));
    }

    void command() {
        TableEditorFrm w;
        QVERIFY(w.Form_Load());
        // Stopped so that the starting actions do not run during the test.
        w.theStartingActionsTimer->stop();
        int opened = 0;
        // TestAnswer counts the dialog's openings, so the command can be checked without showing
        // the dialog.
        OptionsFrm::TestAnswer = [&] { ++opened; };
        w.HandleActionCommand(QStringLiteral("options"));
        QCOMPARE(opened, 1);
    }
};

VELMORA_TEST_MAIN(TestOptionsFrm)
#include "tst_options_frm.moc"
