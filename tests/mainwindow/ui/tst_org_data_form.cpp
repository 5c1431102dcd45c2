// The title-page dialog: record to controls and back, the start-up switch, the check button, and
// the main window's start-up timer that offers it.
#include "data/taxpayer/org_data.h"
#include "dialog_texts.h"
#include "faulty_device.h"
#include "refused_reads.h"
#include "offscreen_screens.h"
#include "mainwindow/ui/org_data_form.h"
#include "mainwindow/ui/table_editor_frm.h"
#include "shared/registry_tools.h"
#include "tab_stops.h"
#include "test_sandbox.h"
#include "when_open.h"

#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <optional>


namespace {

void StoreDontShow(const QString& value) {
    mRegistryTools::SetRegistryValue_String(RegRoot::CurrentUser, OrgDataForm::DontShowOnStartKey(),
                                            QStringLiteral("DontShowOnStart"), value);
}
QString StoredDontShow() {
    return mRegistryTools::GetRegistryValue_String(RegRoot::CurrentUser, OrgDataForm::DontShowOnStartKey(),
                                                   QStringLiteral("DontShowOnStart"), QStringLiteral("none"));
}
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void ClearDontShow() {
    mRegistryTools::DeleteRegistryValue(RegRoot::CurrentUser, OrgDataForm::DontShowOnStartKey(),
                                        QStringLiteral("DontShowOnStart"));
}

}  // namespace

class TestOrgDataForm : public QObject {
    Q_OBJECT
private slots:
    void init() {
        ClearDontShow();
        testsupport::Ui().shown.clear();
        mxUtils::SaveOrgData(OrgData());
    }
    void listsRoundTrip_data() {
        QTest::addColumn<QString>("reorg");
        QTest::addColumn<QString>("reorgShown");
        QTest::addColumn<QString>("reorgSaved");
        QTest::addColumn<QString>("inPlace");
        QTest::addColumn<QString>("inPlaceSaved");
        QTest::addColumn<int>("signer");
        QTest::addColumn<int>("signerSaved");
        QTest::newRow("empty codes") << "" << "" << "" << "" << "" << 1 << 1;
        QTest::newRow("listed codes") << "5" << "5 - Присоединение" << "5" << "214" << "214" << 2 << 2;
        QTest::newRow("reorganisation 0") << "0" << "0 - Ликвидация" << "0" << "111" << "111" << 1 << 1;
        QTest::newRow("unlisted codes") << "4" << "" << "" << "999" << "" << 0 << 2;
        QTest::newRow("signer 3, text codes") << "abc" << "" << "" << "x" << "" << 3 << 2;
    }
    void listsRoundTrip() {
        QFETCH(QString, reorg);
        QFETCH(QString, reorgShown);
        QFETCH(QString, reorgSaved);
        QFETCH(QString, inPlace);
        QFETCH(QString, inPlaceSaved);
        QFETCH(int, signer);
        QFETCH(int, signerSaved);
        OrgData record;
        record.ReorgForm = reorg;
        record.InPlace = inPlace;
        record.SignerType = signer;
        record.EndImnsName = QStringLiteral("ИФНС № 7");
        OrgDataForm form;
        form.Distribute(record);
        QCOMPARE(form.theReorgForm->currentText(), reorgShown);
        OrgData back = record;
        form.AssembleTo(back);
        QCOMPARE(back.ReorgForm, reorgSaved);
        QCOMPARE(back.InPlace, inPlaceSaved);
        QCOMPARE(back.SignerType, signerSaved);
        QCOMPARE(back.EndImnsName, QStringLiteral("ИФНС № 7"));
    }

    void numbers_data() {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("corr");
        QTest::addColumn<int>("yearSaved");
        QTest::addColumn<int>("corrSaved");
        QTest::newRow("numbers") << "2024" << "2" << 2024 << 2;
        QTest::newRow("letter in year, empty correction") << "20a4" << "" << 0 << 0;
    }
    void numbers() {
        QFETCH(QString, year);
        QFETCH(QString, corr);
        QFETCH(int, yearSaved);
        QFETCH(int, corrSaved);
        OrgDataForm form;
        form.Distribute(OrgData());
        QCOMPARE(form.theRepYear->text(), QStringLiteral("0"));
        form.theRepYear->setText(year);
        form.theCorrNumber->setText(corr);
        OrgData back;
        back.RepYear = 77;
        form.AssembleTo(back);
        QCOMPARE(back.RepYear, yearSaved);
        QCOMPARE(back.CorrNumber, corrSaved);
    }

    void startModeSwitchedOff_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("1") << "1";
        QTest::newRow("yes") << "yes";
        QTest::newRow("true") << "true";
        QTest::newRow("-1") << "-1";
    }
    void startModeSwitchedOff() {
        QFETCH(QString, stored);
        StoreDontShow(stored);
        const testsupport::ClosesWhenOpen<OrgDataForm> forms;
        OrgDataForm form;
        form.StartMode = true;
        OrgData record;
        QVERIFY(!form.Execute(record));
        QCOMPARE(forms.Closed(), 0);
    }

    void startModeBox_data() {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("stored");
        QTest::newRow("ticked, OK") << true << "1";
        QTest::newRow("ticked, cancel") << false << "none";
    }
    void startModeBox() {
        QFETCH(bool, ok);
        QFETCH(QString, stored);
        const auto driver = testsupport::WhenOpen<OrgDataForm>([ok](OrgDataForm& f) {
            QVERIFY(f.theDontShowOnStart->isVisible());
            f.theDontShowOnStart->setChecked(true);
            f.theInn->setText(QStringLiteral("7701000000"));
            (ok ? f.theOK : f.theCancel)->click();
        });
        OrgDataForm form;
        form.StartMode = true;
        OrgData record;
        QCOMPARE(form.Execute(record), ok);
        QVERIFY(driver.Driven());
        QCOMPARE(StoredDontShow(), stored);
        QCOMPARE(record.Inn, ok ? QStringLiteral("7701000000") : QString());
    }

    // Over a window on a screen lower than its fields need (a netbook's), the title page opens inside
    // that screen's available area, frame included, its buttons on the screen; its fields scroll, the
    // start switch at their end in reach.
    void insideALowScreen() {
        const QRect area = QGuiApplication::screens().at(1)->availableGeometry();
        QWidget owner;
        owner.setGeometry(area.x() + 100, area.y() + 100, 400, 300);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QRect frame, client, last, seen;
        QList<QRect> buttons;
        const auto driver = testsupport::WhenOpen<OrgDataForm>([&](OrgDataForm& f) {
            frame = f.frameGeometry();
            client = QRect(f.mapToGlobal(QPoint()), f.size());
            for (const QPushButton* b : {f.theCheck, f.theOK, f.theCancel}) buttons << QRect(b->mapToGlobal(QPoint()), b->size());
            auto* fields = f.findChild<QScrollArea*>();
            QVERIFY(fields);
            fields->verticalScrollBar()->setValue(fields->verticalScrollBar()->maximum());
            seen = QRect(fields->viewport()->mapToGlobal(QPoint()), fields->viewport()->size());
            last = QRect(f.theDontShowOnStart->mapToGlobal(QPoint()), f.theDontShowOnStart->size());
            f.theCancel->click();
        });
        OrgDataForm form(&owner);
        form.StartMode = true;
        OrgData record;
        QVERIFY(!form.Execute(record));
        QVERIFY(driver.Driven());
        QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
        for (const QRect& b : buttons) QVERIFY(client.contains(b) && area.contains(b));
        QVERIFY(seen.contains(last));
    }

    // Where the screen has room (a laptop's), the title page is as tall as its fields, in the face the test
    // runs in: nothing scrolls, and every field shows whole, the correction number the last of them.
    void wholeWhereTheScreenHasRoom_data() {
        QTest::addColumn<bool>("startMode");
        QTest::newRow("from the menu") << false;
        QTest::newRow("at the start, with its switch") << true;
    }
    void wholeWhereTheScreenHasRoom() {
        QFETCH(bool, startMode);
        const QRect area = QGuiApplication::screens().at(0)->availableGeometry();
        QWidget owner;
        owner.setGeometry(area.x() + 100, area.y() + 100, 400, 300);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        bool scrolls = true;
        QStringList hidden{QStringLiteral("the title page did not open")};
        const auto driver = testsupport::WhenOpen<OrgDataForm>([&](OrgDataForm& f) {
            auto* fields = f.findChild<QScrollArea*>();
            QVERIFY(fields);
            scrolls = fields->verticalScrollBar()->maximum() > 0 || fields->horizontalScrollBar()->maximum() > 0;
            hidden.clear();
            const QRect view(fields->viewport()->mapToGlobal(QPoint()), fields->viewport()->size());
            for (QWidget* w : fields->widget()->findChildren<QWidget*>()) {
                const bool field = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w);
                if (field && w->isVisible() && !view.contains(QRect(w->mapToGlobal(QPoint()), w->size())))
                    hidden << w->objectName();
            }
            f.theCancel->click();
        });
        OrgDataForm form(&owner);
        form.StartMode = startMode;
        OrgData record;
        form.Execute(record);
        QVERIFY(!scrolls);
        QCOMPARE(hidden, QStringList());
    }

    // Tab goes from field to field and to the buttons, never to the area the fields scroll in.
    void tabStopsOnlyAtFieldsAndButtons() {
        QList<QWidget*> stops;
        const auto driver = testsupport::WhenOpen<OrgDataForm>([&](OrgDataForm& f) {
            f.theOrgName->setFocus();
            stops = testsupport::TabStops(40);
            f.theCancel->click();
        });
        OrgDataForm form;
        OrgData record;
        QVERIFY(!form.Execute(record));
        QVERIFY(stops.size() == 40);
        for (const QWidget* w : stops) QVERIFY2(!qobject_cast<const QScrollArea*>(w), qPrintable(w->objectName()));
    }

    void menuModeHidesTheBox() {
        const auto driver = testsupport::WhenOpen<OrgDataForm>([](OrgDataForm& f) {
            QVERIFY(!f.theDontShowOnStart->isVisible());
            f.theOK->click();
        });
        OrgDataForm form;
        OrgData record;
        QVERIFY(form.Execute(record));
        QCOMPARE(StoredDontShow(), QStringLiteral("none"));
    }

    void checkButtonWarns() {
        OrgDataForm form;
        form.Distribute(OrgData());
        form.theCheck->click();
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown[0].title, QStringLiteral("Титульный лист"));
        QCOMPARE(testsupport::Ui().shown[0].icon, MsgIcon::Warning);
        QVERIFY(!testsupport::Ui().shown[0].text.isEmpty());
    }

    // The representative's document caption reads as words, wrapped by the label, never cut.
    void agentDocumentCaption() {
        OrgDataForm form;
        form.adjustSize();
        form.setFixedSize(form.sizeHint());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QStringList captions;
        for (const QLabel* label : form.findChildren<QLabel*>())
            if (label->text().contains(QStringLiteral("полномочия"))) captions << label->text();
        QCOMPARE(captions, QStringList{QStringLiteral("Документ, подтверждающий полномочия:")});
        QVERIFY(testsupport::CutTexts(form).isEmpty());
    }

    void okStoresTheRecord() {
        TableEditorFrm window;
        QVERIFY(window.Form_Load());
        window.theStartingActionsTimer->stop();
        const auto driver = testsupport::WhenOpen<OrgDataForm>([](OrgDataForm& f) {
            f.theOrgName->setText(QStringLiteral("ООО \"Ромашка\""));
            f.theOK->click();
        });
        window.DoOrgProps(false);
        QCOMPARE(mxUtils::LoadOrgData().OrgName, QStringLiteral("ООО \"Ромашка\""));
    }

    // An OK that cannot store the title page says so and the dialog stays open with what was typed;
    // the settings file stays as it was.
    void okOnReadOnlySettingsStaysOpen() {
        OrgData stored;
        stored.OrgName = QStringLiteral("ООО \"Прежнее\"");
        QVERIFY(mxUtils::SaveOrgData(stored));
        const QString store = mRegistryTools::UserStorePath();
        const QByteArray before = ReadAll(store);
        const QString folder = QFileInfo(store).path();
        QFile::setPermissions(store, QFile::ReadOwner);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        // Root writes regardless of the bits: the device refuses as the folder refuses a user.
        testsupport::FaultyDevice device(testsupport::FaultyDevice::Fault::Open, EACCES,
                                         QStringLiteral(".registry.ini."));
        bool stayedOpen = false;
        QString typed;
        const auto driver = testsupport::WhenOpen<OrgDataForm>([&](OrgDataForm& f) {
            f.theOrgName->setText(QStringLiteral("ООО \"Новое\""));
            f.theOK->click();
            stayedOpen = f.isVisible();
            typed = f.theOrgName->text();
            f.theCancel->click();
        });
        OrgData record = mxUtils::LoadOrgData();
        OrgDataForm form;
        const bool ok = form.Execute(record);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(store, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(!ok);
        QVERIFY(stayedOpen);
        QCOMPARE(typed, QStringLiteral("ООО \"Новое\""));
        QCOMPARE(testsupport::Ui().shown.size(), 1);
        QCOMPARE(testsupport::Ui().shown[0].title, QStringLiteral("Титульный лист"));
        QVERIFY(testsupport::Ui().shown[0].text.startsWith(
            QStringLiteral("Не удалось сохранить настройки программы.\r\n")));
        QVERIFY2(testsupport::Ui().shown[0].text.contains(QStringLiteral("Нет прав на запись")),
                 qPrintable(testsupport::Ui().shown[0].text));
        QCOMPARE(ReadAll(store), before);
        QCOMPARE(mxUtils::LoadOrgData().OrgName, stored.OrgName);
    }

    // The title page opened while the settings file could not be read says so before it opens; its
    // OK, pressed again once the disk reads again, stores nothing: the taxpayer's record stays.
    void openedOnAnUnreadSettingsFileStoresNothing() {
        OrgData stored;
        stored.OrgName = QStringLiteral("ООО \"Прежнее\"");
        stored.Inn = QStringLiteral("7701234567");
        QVERIFY(mxUtils::SaveOrgData(stored));
        const QString store = mRegistryTools::UserStorePath();
        const QByteArray before = ReadAll(store);
        TableEditorFrm window;
        QVERIFY(window.Form_Load());
        window.theStartingActionsTimer->stop();
        testsupport::Ui().shown.clear();
        // Changed since the program read it (the disk fails reading it from now on).
        QVERIFY(testsupport::MarkChanged(store));
        std::optional<testsupport::RefusedReads> disk(std::in_place, QStringLiteral("/registry.ini"));
        QString shownName;
        bool stayedOpen = false;
        const auto driver = testsupport::WhenOpen<OrgDataForm>([&](OrgDataForm& f) {
            shownName = f.theOrgName->text();
            f.theOK->click();
            disk.reset();
            f.theOK->click();
            stayedOpen = f.isVisible();
            f.theCancel->click();
        });
        window.DoOrgProps(false);
        QVERIFY(stayedOpen);
        QCOMPARE(shownName, QString());
        QCOMPARE(testsupport::ToldOpenedOnUnreadSettings(testsupport::Ui().shown, QStringLiteral("Титульный лист"), store, 2),
                 QString());
        QCOMPARE(ReadAll(store), before);
        const OrgData kept = mxUtils::LoadOrgData();
        QCOMPARE(kept.OrgName, stored.OrgName);
        QCOMPARE(kept.Inn, stored.Inn);
    }

    // OK in start mode stores the 25 values and the start switch in one write of the settings file.
    void okWritesTheSettingsFileOnce() {
        testsupport::FaultyDevice counter;
        const auto driver = testsupport::WhenOpen<OrgDataForm>([](OrgDataForm& f) {
            f.theOrgName->setText(QStringLiteral("ООО \"Ромашка\""));
            f.theDontShowOnStart->setChecked(true);
            f.theOK->click();
        });
        OrgData record;
        OrgDataForm form;
        form.StartMode = true;
        QVERIFY(form.Execute(record));
        QCOMPARE(counter.renamedTo.filter(QStringLiteral("/registry.ini")).size(), 1);
        QCOMPARE(mxUtils::LoadOrgData().OrgName, QStringLiteral("ООО \"Ромашка\""));
        QCOMPARE(StoredDontShow(), QStringLiteral("1"));
    }

    // Half a second after start the title page opens once when the INN or the name is empty.
    void startupTimer_data() {
        QTest::addColumn<QString>("inn");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("shown");
        QTest::newRow("nothing filled") << "" << "" << 1;
        QTest::newRow("no name") << "7701000000" << "" << 1;
        QTest::newRow("both filled") << "7701000000" << "ООО" << 0;
    }
    void startupTimer() {
        QFETCH(QString, inn);
        QFETCH(QString, name);
        QFETCH(int, shown);
        OrgData record;
        record.Inn = inn;
        record.OrgName = name;
        mxUtils::SaveOrgData(record);
        TableEditorFrm window;
        QVERIFY(window.Form_Load());
        const testsupport::ClosesWhenOpen<OrgDataForm> forms;
        window.show();
        // The title page opens from the timer's own handling, which is over once the timer is.
        QVERIFY(window.theStartingActionsTimer->isActive());
        QVERIFY2(testsupport::WaitFor([&] { return !window.theStartingActionsTimer->isActive(); }),
                 "the start's timer never fired");
        QCOMPARE(forms.Closed(), shown);
    }
};

// A laptop's screen, and a netbook's beside it.
VELMORA_TEST_MAIN_PREPARED(TestOrgDataForm, testsupport::UseOffscreenScreens({QRect(0, 0, 1366, 768), QRect(1366, 0, 1024, 600)}))
#include "tst_org_data_form.moc"
