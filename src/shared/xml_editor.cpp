/*
 * Opens a written XML file in the configured editor, falling back to the download offer and then
 * to the desktop's default program. The editor's command line is read from the user's setting and
 * then the machine-wide one. The offer is skipped when the user has ticked "don't ask again" or no
 * address is set up. The file is opened with the shell only when the offer returns true.
 */
#include "shared/xml_editor.h"

#include "shared/processes.h"
#include "shared/program_error.h"
#include "shared/registry_params.h"
#include "shared/registry_tools.h"
#include "shared/ui_service.h"

#include <QFileInfo>
#include <QProcess>

namespace {

// The user's own setting, else the machine-wide one.
QString UserOrMachineSetting(const QString& key, const QString& valueName) {
    // Values are trimmed, so a setting holding only blanks counts as unset and the machine-wide
    // one is used.
    const QString own =
        mRegistryTools::GetRegistryValue_String(HKEY_CURRENT_USER, key, valueName, QString()).trimmed();
    if (!own.isEmpty()) return own;
    return mRegistryTools::GetRegistryValue_String(HKEY_LOCAL_MACHINE, key, valueName, QString()).trimmed();
}

}  // namespace

namespace mxXmlEditor {

QString AskFormKey() {
    return mZvRegistryParams::ConcatenateRegistryKeys(kSettingsKey, QStringLiteral("AskXmlNotepadForm"));
}

// Every "%f" in every argument is replaced. Example: ["--view"] gives ["--view", "/x/a.xml"], and
// ["-o%f"] gives ["-o/x/a.xml"] with nothing appended.
QStringList EditorArguments(const QStringList& commandArguments, const QString& path) {
    QStringList args;
    bool placed = false;
    // Taken by value, so the caller's list is untouched.
    for (QString a : commandArguments) {
        if (a.contains(QLatin1String("%f"))) {
            a.replace(QLatin1String("%f"), path);
            placed = true;
        }
        args.append(a);
    }
    if (!placed) args.append(path);
    return args;
}

// Returns true in three cases: the offer is suppressed, no address is set up, or the user did not
// say Yes. It returns false once the page is opened, so the file is then not opened as well.
bool ExecuteAskXmlNotepadForm() {
    VM_PROC_BEGIN
    VM_STEP(100);
    const QString key = AskFormKey();
    if (mRegistryTools::GetRegistryValue_Boolean(HKEY_CURRENT_USER, key, kDontShowAgainValue, false))
        return true;
    VM_STEP(110);
    const QString address = UserOrMachineSetting(key, kDownloadAddressValue);
    if (address.isEmpty()) return true;
    VM_STEP(120);
    bool dontAskAgain = false;
    const bool yes = UiService::instance().askXmlNotepadForm(dontAskAgain) == MsgAnswer::Yes;
    VM_STEP(130);
    // The check box is stored after either answer.
    mRegistryTools::SetRegistryValue_Boolean(HKEY_CURRENT_USER, key, kDontShowAgainValue, dontAskAgain);
    if (!yes) return true;
    VM_STEP(140);
    mZvShellAndWeb::OpenWebPage(address);
    return false;
    VM_PROC_REPORT("AskXmlNotepadForm", "Execute")
    return false;
}

}  // namespace mxXmlEditor

namespace mxUtils {

void OpenXmlFileInExternalEditor(const QString& path) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // An absolute path can never be taken for an option of the program that gets it.
    const QString file = QFileInfo(path).absoluteFilePath();
    // splitCommand honours quotes, so a program path with spaces stays one item; an empty setting
    // gives an empty list.
    QStringList command = QProcess::splitCommand(UserOrMachineSetting(mxXmlEditor::kSettingsKey,
                                                                      mxXmlEditor::kEditorCommandValue));
    if (!command.isEmpty()) {
        VM_STEP(110);
        // The first item is the program; the rest are its arguments.
        const QString program = command.takeFirst();
        mProcesses::RunProcess(program, mxXmlEditor::EditorArguments(command, file), QString(), false);
        return;
    }
    VM_STEP(120);
    // No editor is set up; the file opens with the default program unless the user went to the
    // download page.
    if (mxXmlEditor::ExecuteAskXmlNotepadForm()) {
        VM_STEP(130);
        mZvShellAndWeb::ExecuteByShell(QStringLiteral("open"), file, QString(), QString(),
                                       mZvShellAndWeb::SW_SHOWNORMAL);
    }
    VM_PROC_END("mxUtils", "OpenXmlFileInExternalEditor")
}

}  // namespace mxUtils
