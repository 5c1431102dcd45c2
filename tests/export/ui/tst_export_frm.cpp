// The export options dialog: remembered values with their defaults, the option mappings, the
// folder browser and the folder validation.
#include "export/ui/export_frm.h"
#include "faulty_device.h"
#include "refused_reads.h"
#include "shared/processes.h"
#include "shared/registry_params.h"
#include "shared/registry_tools.h"
#include "shared/ui/screen_units.h"
#include "dialog_texts.h"
#include "test_sandbox.h"
#include "when_open.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>

#include <functional>
#include <optional>

namespace {

using mZvRegistryParams::GetDialogValueSetting_String;
using mZvRegistryParams::SetDialogValueSetting_Boolean;
using mZvRegistryParams::SetDialogValueSetting_Long;
using mZvRegistryParams::SetDialogValueSetting_String;

// The first argument of every dialog-value setter below. The tests show the dialog prefers values
// stored under kOwn and falls back to kSibling's only where kOwn has none.
const QString kOwn = QStringLiteral("Velmora");
const QString kSibling = QStringLiteral("Tessaly");

template <class W>
W* Child(QWidget* form, const char* name) {
    // findChild searches recursively by object name and returns nullptr when no child of type W
    // carries that name.
    return form->findChild<W*>(QString::fromLatin1(name));
}
QCheckBox* Box(QWidget* f, const char* name) { return Child<QCheckBox>(f, name); }
QRadioButton* Option(QWidget* f, const char* name) { return Child<QRadioButton>(f, name); }
QLineEdit* Folder(QWidget* f) { return Child<QLineEdit>(f, "theOutFolder"); }
QPushButton* Button(QWidget* f, const char* name) { return Child<QPushButton>(f, name); }

// Runs Execute with `drive` acting on the open dialog inside its modal loop.
std::optional<ExportOptions> ExecuteDriven(const std::function<void(ExportFrm*)>& drive) {
    // The guard is kept in a named local so it lives until Execute below returns, covering the
    // whole modal loop.
    const auto driver = testsupport::WhenOpen<ExportFrm>([&drive](ExportFrm& form) { drive(&form); });
    // The tests show an empty optional whenever the dialog ends without being accepted: by cancel,
    // or while OK is refused.
    return ExportFrm::Execute();
}

}  // namespace

class TestExportFrm : public QObject {
    Q_OBJECT

private slots:
    // Wipes the INI store at UserStorePath and syncs it so no remembered value leaks from one test
    // to the next. The recorded message boxes are also cleared so each test counts only its own.
    void init() {
        QSettings store(mRegistryTools::UserStorePath(), QSettings::IniFormat);
        store.clear();
        store.sync();
        testsupport::Ui().shown.clear();
    }

    // Only the folder and cleanup flag exist, and only under kSibling. Both are taken from there,
    // while the never-stored checks show their defaults: both boxes checked, with the "ask" and
    // schematron options selected.
    void firstUseTakesSiblingFolder() {
        SetDialogValueSetting_String(kSibling, QStringLiteral("OutFolder"), QStringLiteral("/srv/Уведомления"));
        SetDialogValueSetting_Boolean(kSibling, QStringLiteral("CleanupOutFolder"), true);
        ExportFrm form;
        QCOMPARE(Folder(&form)->text(), QStringLiteral("/srv/Уведомления"));
        QVERIFY(Box(&form, "theCleanupExportFolder")->isChecked());
        QVERIFY(Box(&form, "theCheckBeforeExport")->isChecked());
        QVERIFY(Option(&form, "theCbeAsk")->isChecked());
        QVERIFY(Box(&form, "theCheckXsd")->isChecked());
        QVERIFY(Option(&form, "theCbxSchematron")->isChecked());
        QCOMPARE(form.windowTitle(), QStringLiteral("Формирование файла XML"));
    }

    // Both keys hold each value, and kOwn's wins even when it is false against the sibling's true.
    void ownValuesWinOverSibling() {
        SetDialogValueSetting_String(kSibling, QStringLiteral("OutFolder"), QStringLiteral("/srv/sibling"));
        SetDialogValueSetting_String(kOwn, QStringLiteral("OutFolder"), QStringLiteral("/srv/own"));
        SetDialogValueSetting_Boolean(kSibling, QStringLiteral("CleanupOutFolder"), true);
        SetDialogValueSetting_Boolean(kOwn, QStringLiteral("CleanupOutFolder"), false);
        ExportFrm form;
        QCOMPARE(Folder(&form)->text(), QStringLiteral("/srv/own"));
        QVERIFY(!Box(&form, "theCleanupExportFolder")->isChecked());
    }

    // Remembered numbers → what the dialog shows and gives back.
    void storedNumbers_data() {
        QTest::addColumn<int>("checkBefore");
        QTest::addColumn<int>("checkXsd");
        QTest::addColumn<int>("gotBefore");
        QTest::addColumn<int>("gotXsd");
        QTest::addColumn<QString>("selectedBefore");
        QTest::addColumn<QString>("selectedXsd");
        // A stored 0 gives back 0 and clears the box, but the option shown is still the default
        // one: ask and schematron.
        QTest::newRow("off") << 0 << 0 << 0 << 0 << "theCbeAsk" << "theCbxSchematron";
        // Mapping of the numbers to options: before-export 1 selects ignore, 2 ask, 3 stop; XSD
        // check 2 selects theCbxXsd, 1 schematron.
        QTest::newRow("ignore, standard") << 1 << 2 << 1 << 2 << "theCbeIgnore" << "theCbxXsd";
        QTest::newRow("ask, extended") << 2 << 1 << 2 << 1 << "theCbeAsk" << "theCbxSchematron";
        QTest::newRow("stop") << 3 << 1 << 3 << 1 << "theCbeStop" << "theCbxSchematron";
        // Out-of-range values behave as if nothing were stored: 7 becomes the default 2 and -1
        // becomes the default 1.
        QTest::newRow("out of range") << 7 << -1 << 2 << 1 << "theCbeAsk" << "theCbxSchematron";
    }
    void storedNumbers() {
        QFETCH(int, checkBefore);
        QFETCH(int, checkXsd);
        QFETCH(int, gotBefore);
        QFETCH(int, gotXsd);
        QFETCH(QString, selectedBefore);
        QFETCH(QString, selectedXsd);
        SetDialogValueSetting_Long(kOwn, QStringLiteral("CheckBeforeExport"), checkBefore);
        SetDialogValueSetting_Long(kOwn, QStringLiteral("CheckXsd"), checkXsd);
        ExportFrm form;
        QCOMPARE(form.GetCheckBeforeExport(), gotBefore);
        QCOMPARE(form.GetCheckXsd(), gotXsd);
        QVERIFY(Option(&form, qPrintable(selectedBefore))->isChecked());
        QVERIFY(Option(&form, qPrintable(selectedXsd))->isChecked());
        // An option group is enabled only while its value is nonzero, which is while its check box
        // is checked.
        QCOMPARE(Option(&form, "theCbeStop")->isEnabled(), gotBefore != 0);
        QCOMPARE(Option(&form, "theCbxXsd")->isEnabled(), gotXsd != 0);
        ExportOptions options;
        // Set beforehand to show that AssembleTo fills only the check fields and leaves
        // SuppressLog as it was.
        options.SuppressLog = true;
        form.AssembleTo(options);
        QCOMPARE(options.CheckBeforeExport, gotBefore);
        QCOMPARE(options.CheckByXsd, gotXsd);
        QVERIFY(options.SuppressLog);
    }

    // A cleared box keeps its options' choice, disabled, and gives 0 (remembered as 0).
    void clearedCheckKeepsSelection() {
        // Stop is chosen before the box is cleared, so the test can see the choice survive in a
        // disabled option while the value given back is 0.
        const auto result = ExecuteDriven([](ExportFrm* form) {
            Folder(form)->setText(QStringLiteral("/tmp/out"));
            Option(form, "theCbeStop")->click();
            Box(form, "theCheckBeforeExport")->click();
            QVERIFY(!Option(form, "theCbeStop")->isEnabled());
            QVERIFY(Option(form, "theCbeStop")->isChecked());
            Box(form, "theCheckXsd")->click();
            QVERIFY(!Option(form, "theCbxXsd")->isEnabled());
            Button(form, "theOK")->click();
        });
        QVERIFY(result.has_value());
        QCOMPARE(result->CheckBeforeExport, 0);
        QCOMPARE(result->CheckByXsd, 0);
        // Execute's result carries SuppressLog unset; only the dialog's own fields are filled.
        QVERIFY(!result->SuppressLog);
        // A new dialog reads what OK stored. Because 0 was stored, the before-export group shows
        // the default "ask" rather than the stop chosen earlier.
        ExportFrm next;
        QVERIFY(!Box(&next, "theCheckBeforeExport")->isChecked());
        QVERIFY(Option(&next, "theCbeAsk")->isChecked());
        QVERIFY(!Box(&next, "theCheckXsd")->isChecked());
    }

    // A folder of spaces only counts as blank. OK then shows a warning titled like the dialog,
    // keeps the dialog open and writes nothing.
    void blankFolderIsRefused() {
        bool stayedOpen = false;
        const auto result = ExecuteDriven([&stayedOpen](ExportFrm* form) {
            Folder(form)->setText(QStringLiteral("   "));
            Button(form, "theOK")->click();
            // Read right after the click, while the modal loop still runs: visible with
            // ModalResult still zero means OK was refused.
            stayedOpen = form->isVisible() && !form->ModalResult;
        });
        QVERIFY(stayedOpen);
        QVERIFY(!result.has_value());
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown[0].icon, MsgIcon::Warning);
        QCOMPARE(testsupport::Ui().shown[0].text, QStringLiteral("Необходимо указать папку выгрузки."));
        QCOMPARE(testsupport::Ui().shown[0].title, QStringLiteral("Формирование файла XML"));
        QCOMPARE(GetDialogValueSetting_String(kOwn, QStringLiteral("OutFolder"), QStringLiteral("<none>")),
                 QStringLiteral("<none>"));
    }

    // Blanks matter only to the emptiness check. The folder is both given back and stored
    // untrimmed, and with nothing stored the checks come back as 2 and 1.
    void folderKeepsItsBlanks() {
        const auto result = ExecuteDriven([](ExportFrm* form) {
            Folder(form)->setText(QStringLiteral("  /tmp/out "));
            Box(form, "theCleanupExportFolder")->setChecked(true);
            Button(form, "theOK")->click();
        });
        QVERIFY(result.has_value());
        QCOMPARE(result->ExportFolder, QStringLiteral("  /tmp/out "));
        QVERIFY(result->CleanupExportFolder);
        QCOMPARE(result->CheckBeforeExport, 2);
        QCOMPARE(result->CheckByXsd, 1);
        QCOMPARE(GetDialogValueSetting_String(kOwn, QStringLiteral("OutFolder"), QString()),
                 QStringLiteral("  /tmp/out "));
        // Reads the same stored value the key lookup above checked.
        QCOMPARE(ExportDialogValues::RememberedOutFolder(), QStringLiteral("  /tmp/out "));
    }

    // Values that cannot be remembered (a full disk) are told of, and the dialog stays open.
    void unstorableValuesKeepTheDialogOpen() {
        bool stayedOpen = false;
        const auto result = ExecuteDriven([&stayedOpen](ExportFrm* form) {
            Folder(form)->setText(QStringLiteral("/tmp/out"));
            // Local to the lambda, so the fault is set up only after the folder is typed and ends
            // before Execute returns. It is built with ShortFinalFlush, ENOSPC and a file-name
            // fragment.
            testsupport::FaultyDevice device(testsupport::FaultyDevice::Fault::ShortFinalFlush, ENOSPC,
                                             QStringLiteral(".registry.ini."));
            Button(form, "theOK")->click();
            stayedOpen = form->isVisible() && !form->ModalResult;
        });
        QVERIFY(stayedOpen);
        QVERIFY(!result.has_value());
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown[0].title, QStringLiteral("Формирование файла XML"));
        // Only the fixed opening, up to "Причина: ", is compared; QVERIFY2 prints the whole text
        // if it differs.
        QVERIFY2(testsupport::Ui().shown[0].text.startsWith(
                     QStringLiteral("Не удалось сохранить настройки программы.\r\nНа диске недостаточно места.\r\nПричина: ")),
                 qPrintable(testsupport::Ui().shown[0].text));
        // The failed write leaves the folder unremembered.
        QCOMPARE(ExportDialogValues::RememberedOutFolder(), QString());
    }

    // The dialog opened while the settings file could not be read says so before it opens; its
    // "Выгрузить", pressed again once the disk reads again, stores none of the defaults it shows and
    // exports nothing.
    void openedOnAnUnreadSettingsFileStoresNothing() {
        // A folder is stored, the store is marked changed, and reads of the settings file are then
        // refused, so the dialog opens without having read it. That is why the folder box comes up
        // empty.
        SetDialogValueSetting_String(kOwn, QStringLiteral("OutFolder"), QStringLiteral("/home/buh/выгрузка"));
        const QString store = mRegistryTools::UserStorePath();
        QVERIFY(testsupport::MarkChanged(store));
        // Held in an optional built in place so the lambda can end the refusal with reset()
        // between the two OK clicks.
        std::optional<testsupport::RefusedReads> disk(std::in_place, QStringLiteral("/registry.ini"));
        QString shown;
        const auto result = ExecuteDriven([&](ExportFrm* form) {
            shown = Folder(form)->text();
            Folder(form)->setText(QStringLiteral("/tmp/out"));
            Button(form, "theOK")->click();
            // Reads work again here, yet the second OK still stores nothing and leaves the dialog
            // open, so only the cancel closes it.
            disk.reset();
            Button(form, "theOK")->click();
            Button(form, "theCancel")->click();
        });
        QVERIFY(!result.has_value());
        QCOMPARE(shown, QString());
        // Given the title, the store path and 2; the test requires an empty string back.
        QCOMPARE(testsupport::ToldOpenedOnUnreadSettings(testsupport::Ui().shown, QStringLiteral("Формирование файла XML"), store, 2),
                 QString());
        // Read whole again, they may be stored again.
        QCOMPARE(ExportDialogValues::Restore().OutFolder, QStringLiteral("/home/buh/выгрузка"));
    }

    // Cancel gives no options and stores the folder that was typed.
    void cancelGivesNothing() {
        const auto result = ExecuteDriven([](ExportFrm* form) {
            Folder(form)->setText(QStringLiteral("/tmp/out"));
            Button(form, "theCancel")->click();
        });
        QVERIFY(!result.has_value());
        QCOMPARE(ExportDialogValues::RememberedOutFolder(), QString());
    }

    // The browser starts in the program folder; its choice is remembered even after a cancel.
    void browseRemembersAtOnce() {
        // Queued as the answer to the next folder dialog; folderRequests records each folder
        // dialog asked for, with its start folder and title.
        FolderDialogResult chosen;
        chosen.outcome = DialogOutcome::Chosen;
        chosen.folder = QStringLiteral("/srv/Выгрузка");
        testsupport::Ui().pushFolderAnswer(chosen);
        testsupport::Ui().folderRequests.clear();
        QString shown;
        // With the folder box empty, the browser starts at GetModulePathName. Its choice is
        // written to the box and remembered at once, so the later dialog shows it despite the
        // cancel.
        const auto result = ExecuteDriven([&shown](ExportFrm* form) {
            Button(form, "theOutBrowse")->click();
            shown = Folder(form)->text();
            Button(form, "theCancel")->click();
        });
        QVERIFY(!result.has_value());
        QCOMPARE(shown, QStringLiteral("/srv/Выгрузка"));
        QCOMPARE(testsupport::Ui().folderRequests.size(), 1);
        QCOMPARE(testsupport::Ui().folderRequests[0].folder, mProcesses::GetModulePathName());
        QCOMPARE(testsupport::Ui().folderRequests[0].title, QStringLiteral("Укажите папку для выгрузки"));
        ExportFrm next;
        QCOMPARE(Folder(&next)->text(), QStringLiteral("/srv/Выгрузка"));
    }

    // No folder answer is queued, so the browse ends without a choice and the box keeps its text.
    void browseCancelledChangesNothing() {
        testsupport::Ui().folderRequests.clear();
        const auto result = ExecuteDriven([](ExportFrm* form) {
            Folder(form)->setText(QStringLiteral(" /srv/start "));
            Button(form, "theOutBrowse")->click();
            QCOMPARE(Folder(form)->text(), QStringLiteral(" /srv/start "));
            Button(form, "theCancel")->click();
        });
        QVERIFY(!result.has_value());
        QCOMPARE(testsupport::Ui().folderRequests.size(), 1);
        // The browser starts from the box text trimmed: " /srv/start " becomes "/srv/start".
        QCOMPARE(testsupport::Ui().folderRequests[0].folder, QStringLiteral("/srv/start"));
        QCOMPARE(ExportDialogValues::RememberedOutFolder(), QString());
    }

    // Every caption whole in the system's fonts, with the folder's box at least as wide as designed.
    void textsAreWhole() {
        // Shown and exposed first so that geometry and font metrics are real.
        ExportFrm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // An empty list from CutTexts is required, meaning no caption was found cut.
        QCOMPARE(testsupport::CutTexts(form), QStringList());
        // 6315 twips converted to pixels along X is the minimum width for the folder box.
        QVERIFY(Folder(&form)->width() >= screenunits::TwipsToPixelsX(6315));
        // The options stand under the folder's box, the frames set in under their check boxes.
        const int boxLeft = Folder(&form)->mapTo(&form, QPoint()).x();
        QCOMPARE(Box(&form, "theCleanupExportFolder")->mapTo(&form, QPoint()).x(), boxLeft);
        QVERIFY(Child<QWidget>(&form, "Frame2")->mapTo(&form, QPoint()).x() > boxLeft);
        // OK must lie left of Cancel.
        QVERIFY(Button(&form, "theOK")->mapTo(&form, QPoint()).x() < Button(&form, "theCancel")->mapTo(&form, QPoint()).x());
    }
};

VELMORA_TEST_MAIN(TestExportFrm)
#include "tst_export_frm.moc"
