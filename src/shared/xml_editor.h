#pragma once
// Showing a written XML file in the user's XML editor, or else in the desktop's default program.
//
// The editor is a command line kept in the setting "XmlEditorCommand" of "Software\Quorixa\Velmora"
// (the user's own, else the machine-wide one), e.g. `"/opt/Xml Tools/xmledit" --view`: the
// file's path is added as the last argument, or put where the command says "%f". No shell is involved.
// Without an editor the user may be offered the download page of a free viewer
// (AskXmlNotepadForm), but only when its address is set up: an empty address hides the offer.
#include <QString>
#include <QStringList>

// Starting programs and handing files and addresses to the desktop; tests install recorders.
class DesktopLauncher {
public:
    virtual ~DesktopLauncher();
    // Starts the program without waiting; raises a program error when it cannot start.
    virtual void startProgram(const QString& program, const QStringList& arguments);
    // Opens a file or a web address with the desktop's default program; failures pass silently.
    virtual void openDocument(const QString& path);
    virtual void openWebPage(const QString& address);

    static DesktopLauncher& instance();
    // Installs a launcher (ownership stays with the caller); nullptr goes back to the system's.
    static void install(DesktopLauncher* launcher);
};

namespace mxXmlEditor {

inline const QString kSettingsKey = QStringLiteral("Software\\Quorixa\\Velmora");
inline const QString kEditorCommandValue = QStringLiteral("XmlEditorCommand");
inline const QString kDontShowAgainValue = QStringLiteral("DontShowAgain");
inline const QString kDownloadAddressValue = QStringLiteral("DownloadAddress");

// The form's own key below the settings key.
QString AskFormKey();

// The editor's arguments for one file: "%f" replaced by the path, or the path added at the end.
QStringList EditorArguments(const QStringList& commandArguments, const QString& path);

// The download offer: true when the caller is to open the file with the default program.
bool ExecuteAskXmlNotepadForm();

}  // namespace mxXmlEditor

namespace mxUtils {

void OpenXmlFileInExternalEditor(const QString& path);

}  // namespace mxUtils
