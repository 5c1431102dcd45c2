/*
 * Checks how an XML file gets opened. A command set for the user is used first, then one set for
 * the machine, and the file is passed to it. With neither, an offer form may show, and its answer
 * either opens a download page or lets the file open in the desktop's default program.
 * RecordingLauncher is installed both as the program starter and as the desktop opener, so each
 * test reads back what would have been started, opened or browsed. The scripted Ui() records the
 * forms shown and hands them queued answers. init installs a fresh recorder and deletes both
 * settings stores before every test, and cleanup uninstalls it, so no test sees another's settings
 * or records.
 */
#include "shared/processes.h"
#include "shared/program_error.h"
#include "shared/registry_tools.h"
#include "shared/xml_editor.h"
#include "test_sandbox.h"

#include <QDir>
#include <QFile>

using testsupport::SetMachineValue;
using testsupport::Ui;

namespace {

// Records what would have been started or opened.
class RecordingLauncher : public ProgramStarter, public DesktopOpener {
public:
    // It raises before appending, so a failing start leaves nothing in started.
    int32_t startDetached(const QString& program, const QStringList& arguments, const QString&) override {
        if (failStart) mErrorHandling::Raise(2, QString(), QStringLiteral("не запускается"));
        started.append(QStringList{program} + arguments);
        return 1;
    }
    // A local file URL means the file itself was opened, and any other URL is the download page,
    // so documents and pages keep the two outcomes apart.
    bool openUrl(const QUrl& url) override {
        if (url.isLocalFile())
            documents.append(url.toLocalFile());
        else
            pages.append(url.toString());
        return true;
    }

    // Each entry is the program followed by its arguments, as the starter received them.
    QList<QStringList> started;
    QStringList documents;
    QStringList pages;
    // A test sets this to make every start raise error 2.
    bool failStart = false;
};

const QString kFile = QStringLiteral("/data/Выгрузка/UT_UVKNRSD_1.xml");
const QString kPage = QStringLiteral("https://example.org/xml-viewer");

}  // namespace

class TestXmlEditor : public QObject {
    Q_OBJECT
private:
    RecordingLauncher m_launcher;

private slots:
    void init() {
        // Assigning a fresh recorder clears the lists and failStart left by the previous test,
        // while keeping the address that is installed next.
        m_launcher = RecordingLauncher();
        ProgramStarter::install(&m_launcher);
        DesktopOpener::install(&m_launcher);
        Ui().shown.clear();
        // Removing both stores leaves no editor command, download address or stored refusal from
        // an earlier test.
        QFile::remove(mRegistryTools::UserStorePath());
        QFile::remove(mRegistryTools::MachineStorePath());
    }
    void cleanup() {
        ProgramStarter::install(nullptr);
        DesktopOpener::install(nullptr);
    }

    void editorCommandFromSettings_data() {
        QTest::addColumn<QString>("userCommand");
        QTest::addColumn<QString>("machineCommand");
        QTest::addColumn<QStringList>("started");
        // Without %f the file becomes the last argument. The command is split like a shell line,
        // so quotes keep a spaced path as one program name, and %f inside an argument is replaced
        // in place without the file being appended again.
        QTest::newRow("user's editor") << QStringLiteral("xmledit") << QString()
                                       << QStringList{QStringLiteral("xmledit"), kFile};
        QTest::newRow("quoted program and options")
            << QStringLiteral("\"/opt/Xml Tools/edit\" --view -n") << QString()
            << QStringList{QStringLiteral("/opt/Xml Tools/edit"), QStringLiteral("--view"), QStringLiteral("-n"), kFile};
        QTest::newRow("path placeholder") << QStringLiteral("edit --file=%f --readonly") << QString()
                                          << QStringList{QStringLiteral("edit"), QStringLiteral("--file=") + kFile,
                                                         QStringLiteral("--readonly")};
        QTest::newRow("machine-wide editor") << QString() << QStringLiteral("sitewide-editor")
                                             << QStringList{QStringLiteral("sitewide-editor"), kFile};
        // With both commands set, only the user's one is started.
        QTest::newRow("user's editor first") << QStringLiteral("mine") << QStringLiteral("sitewide-editor")
                                             << QStringList{QStringLiteral("mine"), kFile};
    }
    void editorCommandFromSettings() {
        QFETCH(QString, userCommand);
        QFETCH(QString, machineCommand);
        QFETCH(QStringList, started);
        if (!userCommand.isEmpty())
            mRegistryTools::SetRegistryValue_String(HKEY_CURRENT_USER, mxXmlEditor::kSettingsKey,
                                                    mxXmlEditor::kEditorCommandValue, userCommand);
        if (!machineCommand.isEmpty())
            SetMachineValue(mxXmlEditor::kSettingsKey, mxXmlEditor::kEditorCommandValue, machineCommand);
        // Even with the offer set up and not refused, an editor wins.
        SetMachineValue(mxXmlEditor::AskFormKey(), mxXmlEditor::kDownloadAddressValue, kPage);

        mxUtils::OpenXmlFileInExternalEditor(kFile);
        // Exactly one start is expected, carrying the row's whole argument list.
        QCOMPARE(m_launcher.started, QList<QStringList>{started});
        QVERIFY(m_launcher.documents.isEmpty());
        QVERIFY(Ui().shown.isEmpty());
    }

    void withoutEditor_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("dontShowAgain");
        QTest::addColumn<int>("answer");      // scripted answer of the form, 0: not scripted
        QTest::addColumn<bool>("tick");       // the form's check box
        QTest::addColumn<bool>("formShown");
        QTest::addColumn<bool>("fileOpened");
        QTest::addColumn<bool>("storedDontShow");
        // Without an address no form shows and the file opens. A stored refusal skips the form and
        // stays stored. No opens the file and stores the refusal only when ticked. Yes opens the
        // page instead of the file. A form closed with no scripted answer counts as No.
        QTest::newRow("no address hides the offer") << QString() << false << 0 << false << false << true << false;
        QTest::newRow("not to be asked again") << kPage << true << 0 << false << false << true << true;
        QTest::newRow("No") << kPage << false << int(MsgAnswer::No) << false << true << true << false;
        QTest::newRow("No, never again") << kPage << false << int(MsgAnswer::No) << true << true << true << true;
        QTest::newRow("Yes") << kPage << false << int(MsgAnswer::Yes) << false << true << false << false;
        QTest::newRow("closed") << kPage << false << 0 << false << true << true << false;
    }
    void withoutEditor() {
        QFETCH(QString, address);
        QFETCH(bool, dontShowAgain);
        QFETCH(int, answer);
        QFETCH(bool, tick);
        QFETCH(bool, formShown);
        QFETCH(bool, fileOpened);
        if (!address.isEmpty())
            SetMachineValue(mxXmlEditor::AskFormKey(), mxXmlEditor::kDownloadAddressValue, address);
        if (dontShowAgain)
            mRegistryTools::SetRegistryValue_Boolean(HKEY_CURRENT_USER, mxXmlEditor::AskFormKey(),
                                                     mxXmlEditor::kDontShowAgainValue, true);
        // Answers are queued only for rows whose form must show. Answer 0 queues no button, which
        // is how the closed row leaves the form unanswered.
        if (formShown) {
            if (answer) Ui().pushAnswer(MsgAnswer(answer));
            Ui().pushCheckBox(tick);
        }

        mxUtils::OpenXmlFileInExternalEditor(kFile);
        QVERIFY(m_launcher.started.isEmpty());
        QCOMPARE(Ui().shown.size(), formShown ? 1 : 0);
        if (formShown) QCOMPARE(Ui().shown.first().title, QStringLiteral("AskXmlNotepadForm"));
        QCOMPARE(m_launcher.documents, fileOpened ? QStringList{kFile} : QStringList());
        // "Да" takes the user to the download page instead of the file.
        QCOMPARE(m_launcher.pages, answer == int(MsgAnswer::Yes) ? QStringList{address} : QStringList());
        // The refusal is read with false as its default, so a row with nothing stored expects
        // false.
        QTEST(mRegistryTools::GetRegistryValue_Boolean(HKEY_CURRENT_USER, mxXmlEditor::AskFormKey(),
                                                       mxXmlEditor::kDontShowAgainValue, false),
              "storedDontShow");
    }

    // Yes with the tick stores the refusal even though the page is opened rather than the file.
    // The next two calls then skip the form, so shown stays at 1, and each opens the file.
    void yesNeverAgainThenStraightToTheFile() {
        SetMachineValue(mxXmlEditor::AskFormKey(), mxXmlEditor::kDownloadAddressValue, kPage);
        Ui().pushAnswer(MsgAnswer::Yes);
        Ui().pushCheckBox(true);
        mxUtils::OpenXmlFileInExternalEditor(kFile);
        QCOMPARE(m_launcher.pages, QStringList{kPage});
        QVERIFY(m_launcher.documents.isEmpty());

        mxUtils::OpenXmlFileInExternalEditor(kFile);
        mxUtils::OpenXmlFileInExternalEditor(kFile);
        QCOMPARE(Ui().shown.size(), 1);
        QCOMPARE(m_launcher.documents, (QStringList{kFile, kFile}));
    }

    void relativePathReachesTheEditorWhole() {
        mRegistryTools::SetRegistryValue_String(HKEY_CURRENT_USER, mxXmlEditor::kSettingsKey,
                                                mxXmlEditor::kEditorCommandValue, QStringLiteral("xmledit"));
        // A name beginning with a dash must reach the editor as one argument, made absolute
        // against the current folder so it cannot be read as an option.
        mxUtils::OpenXmlFileInExternalEditor(QStringLiteral("-rf.xml"));
        QCOMPARE(m_launcher.started.size(), 1);
        QCOMPARE(m_launcher.started.first().at(1), QDir::current().absoluteFilePath(QStringLiteral("-rf.xml")));
    }

    void editorThatCannotStartReachesTheCaller() {
        mRegistryTools::SetRegistryValue_String(HKEY_CURRENT_USER, mxXmlEditor::kSettingsKey,
                                                mxXmlEditor::kEditorCommandValue, QStringLiteral("gone-editor"));
        // Error 2 from the recorder must reach the caller as a ProgramError keeping that number,
        // with its description prefixed by the function's location, and no fallback to opening the
        // file.
        m_launcher.failStart = true;
        try {
            mxUtils::OpenXmlFileInExternalEditor(kFile);
            QFAIL("no error");
        } catch (const ProgramError& e) {
            QCOMPARE(e.number(), 2);
            QVERIFY(e.description().startsWith(QStringLiteral("[Velmora::mxUtils.OpenXmlFileInExternalEditor (110)]")));
        }
        QVERIFY(m_launcher.documents.isEmpty());
    }

    void systemLauncherRaisesForAMissingProgram() {
        // With no recorder installed the system's own starter runs, and a program path that does
        // not exist must raise ProgramError.
        ProgramStarter::install(nullptr);
        mRegistryTools::SetRegistryValue_String(HKEY_CURRENT_USER, mxXmlEditor::kSettingsKey,
                                                mxXmlEditor::kEditorCommandValue,
                                                QStringLiteral("/no/such/velmora-editor"));
        QVERIFY_THROWS_EXCEPTION(ProgramError, mxUtils::OpenXmlFileInExternalEditor(kFile));
    }
};

VELMORA_TEST_MAIN(TestXmlEditor)
#include "tst_xml_editor.moc"
