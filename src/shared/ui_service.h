#pragma once
// The one door from program logic to the user's screen. The core never opens a window itself:
// it asks this service, which the widgets library implements and tests replace with a script.
#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>

enum class MsgIcon { None, Information, Warning, Critical, Question };
// YesNoDefaultNo: Yes and No with No as the default button.
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, YesNoDefaultNo };
// Values as the platform's message boxes answer them.
enum class MsgAnswer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

// How a file or folder dialog ended. A dialog that could not be shown is a failure, never a cancel.
enum class DialogOutcome { Chosen, Cancelled, Failed };

struct FileDialogRequest {
    bool save = false;
    quintptr owner = 0;          // window id of the owner; 0: the active window
    QString title;
    QStringList nameFilters;     // "Файлы XML (*.xml)"
    int filterIndex = -1;        // 0-based filter chosen at the start; -1 leaves the choice to the dialog
    QString directory;           // folder shown at the start (empty: the dialog's own choice)
    QString fileName;            // name shown at the start, bare or with its folder
    QString defaultSuffix;       // added to a typed name without extension, without the dot
    bool multiSelect = false;
    bool fileMustExist = false;  // open: the caller reads an existing file (its reader tells one that is not)
    bool confirmOverwrite = false;
    bool resolveSymlinks = true;
    bool showHidden = false;
    // A save: why the chosen name cannot take the file (what stands there), empty text where it can.
    // Told before the dialog closes, which stays open for another name, and before any question of
    // its own about replacing what is there.
    std::function<QString(const QString& aName)> refusesName;
};

struct FileDialogResult {
    DialogOutcome outcome = DialogOutcome::Cancelled;
    QStringList files;           // full paths, in the dialog's order
    int filterIndex = 0;         // 0-based filter the user ended with
    QString errorText;           // why a failed dialog failed
};

struct FolderDialogRequest {
    quintptr owner = 0;
    QString title;
    QString folder;              // folder the dialog opens at
    bool allowCreateFolder = true;
};

struct FolderDialogResult {
    DialogOutcome outcome = DialogOutcome::Cancelled;
    QString folder;
    QString errorText;
};

class UiService {
public:
    virtual ~UiService();

    // A modal message box; closing it counts as Cancel (or No / OK where there is no Cancel).
    virtual MsgAnswer messageBox(MsgIcon icon, const QString& title, const QString& text, MsgButtons buttons) = 0;
    // The program error box: trace text, source and number of the error.
    virtual void showProgramError(const QString& text, const QString& source, int number);
    virtual void closeSplash() {}

    // Application-wide mouse pointer.
    virtual void setBusyCursor(bool busy) { m_busy = busy; }
    virtual bool busyCursor() const { return m_busy; }
    virtual void restoreDefaultCursor() { setBusyCursor(false); }

    // Modal file and folder dialogs. Without a screen nobody can answer, so the default fails.
    virtual FileDialogResult fileDialog(const FileDialogRequest& request);
    virtual FolderDialogResult folderDialog(const FolderDialogRequest& request);
    // The offer to download an XML viewer (AskXmlNotepadForm): Yes or No (also when closed);
    // rDontAskAgain gives the state of its check box.
    virtual MsgAnswer askXmlNotepadForm(bool& rDontAskAgain);

    // The answer of a box closed without pressing a button.
    static MsgAnswer closingAnswer(MsgButtons buttons);

    static UiService& instance();
    // Installs a service (ownership stays with the caller); nullptr goes back to the headless one.
    static void install(UiService* service);

private:
    bool m_busy = false;
};

// Headless stand-in: answers from a script and records what was shown.
class ScriptedUiService : public UiService {
public:
    struct Shown {
        MsgIcon icon;
        QString title;
        QString text;
        MsgButtons buttons;
    };

    void pushAnswer(MsgAnswer answer) { m_answers.push_back(answer); }
    MsgAnswer messageBox(MsgIcon icon, const QString& title, const QString& text, MsgButtons buttons) override;

    // File and folder dialogs answer from their own scripts; an unscripted dialog is cancelled. A
    // name the request refuses is told as the dialog tells it, and the next answer is the user's
    // next choice.
    void pushFileAnswer(const FileDialogResult& answer) { m_fileAnswers.push_back(answer); }
    void pushFolderAnswer(const FolderDialogResult& answer) { m_folderAnswers.push_back(answer); }
    FileDialogResult fileDialog(const FileDialogRequest& request) override;
    FolderDialogResult folderDialog(const FolderDialogRequest& request) override;

    // Forms with a check box: the answer comes from pushAnswer, the box from pushCheckBox
    // (unticked when unscripted); the form is recorded in shown under its name.
    void pushCheckBox(bool ticked) { m_checkBoxes.push_back(ticked); }
    MsgAnswer askXmlNotepadForm(bool& rDontAskAgain) override;

    QList<Shown> shown;
    QList<FileDialogRequest> fileRequests;
    QList<FolderDialogRequest> folderRequests;
    int splashClosed = 0;

private:
    std::deque<MsgAnswer> m_answers;
    std::deque<FileDialogResult> m_fileAnswers;
    std::deque<FolderDialogResult> m_folderAnswers;
    std::deque<bool> m_checkBoxes;
};
