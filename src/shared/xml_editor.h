#pragma once
// Showing a written XML file in the user's XML editor, or else in the desktop's default program.
//
// The editor is a command line kept in the setting "XmlEditorCommand" of "Software\Quorixa\Velmora"
// (the user's own, else the machine-wide one), e.g. `"/opt/Xml Tools/xmledit" --view`: the
// file's path is added as the last argument, or put where the command says "%f". No shell is involved.
// Without an editor the user may be offered the download page of a free viewer
// (AskXmlNotepadForm), but only when its address is set up: an empty address hides the offer.
// Programs start and documents open through shared/processes.h.
#include "shared/settings_keys.h"

#include <QString>
#include <QStringList>

namespace mxXmlEditor {

inline const QString kSettingsKey = SettingsKeys::Product();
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
