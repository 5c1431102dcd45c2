/*
 * One process-wide UiService is reached through instance(): a service set by install() when there
 * is one, else a function-static headless fallback that logs each message and gives its closing
 * answer. The base class already fails file and folder dialogs and declines the download form, so
 * a subclass overrides only what it can show. ScriptedUiService records each request in its public
 * lists and answers from its own queues, in the order they were pushed.
 */
#include "shared/ui_service.h"

namespace {
// Not owned; null means instance() falls back to the headless service.
UiService* g_installed = nullptr;

// Without a screen nobody can answer: every question gets its default (closing) answer.
class HeadlessUiService : public UiService {
public:
    // Logging is the only trace of the message, so the caller goes on as if the user had closed
    // the box.
    MsgAnswer messageBox(MsgIcon, const QString& title, const QString& text, MsgButtons buttons) override {
        qWarning("%s: %s", qUtf8Printable(title), qUtf8Printable(text));
        return UiService::closingAnswer(buttons);
    }
};
}  // namespace

UiService::~UiService() = default;

// Ok gives Ok, both Yes/No kinds give No, and OkCancel and YesNoCancel fall to Cancel through the
// default branch.
MsgAnswer UiService::closingAnswer(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok: return MsgAnswer::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoDefaultNo: return MsgAnswer::No;
    default: return MsgAnswer::Cancel;
    }
}

// The cursor is reset first so the box is not shown under a busy pointer; source and number are
// not used here.
void UiService::showProgramError(const QString& text, const QString&, int) {
    restoreDefaultCursor();
    messageBox(MsgIcon::Critical, QStringLiteral("Сбой программы"), text, MsgButtons::Ok);
}

namespace {
const QString kNoScreen = QStringLiteral("Окно выбора недоступно: программа работает без экрана.");

// Returns the fallback on an empty queue, which is how unscripted dialogs end cancelled and
// unscripted check boxes unticked.
template <typename T>
T TakeFront(std::deque<T>& queue, T fallback) {
    if (queue.empty()) return fallback;
    T front = queue.front();
    queue.pop_front();
    return front;
}

// Failed with an errorText, never Cancelled, so a caller can tell "no screen" from "user
// declined".
template <typename Result>
Result NoScreen(const QString& title) {
    qWarning("%s: %s", qUtf8Printable(title), qUtf8Printable(kNoScreen));
    Result r;
    r.outcome = DialogOutcome::Failed;
    r.errorText = kNoScreen;
    return r;
}
}  // namespace

FileDialogResult UiService::fileDialog(const FileDialogRequest& request) {
    return NoScreen<FileDialogResult>(request.title);
}

FolderDialogResult UiService::folderDialog(const FolderDialogRequest& request) {
    return NoScreen<FolderDialogResult>(request.title);
}

// The check box is cleared as well, so a caller that stores it never saves "don't ask again" from
// a headless run.
MsgAnswer UiService::askXmlNotepadForm(bool& rDontAskAgain) {
    qWarning("AskXmlNotepadForm: %s", qUtf8Printable(kNoScreen));
    rDontAskAgain = false;
    return MsgAnswer::No;
}

// Built on first call; after install(nullptr) calls come back here.
UiService& UiService::instance() {
    static HeadlessUiService headless;
    return g_installed ? *g_installed : headless;
}

void UiService::install(UiService* service) { g_installed = service; }

// Each box is recorded before it is answered; the answer queue is shared with askXmlNotepadForm.
MsgAnswer ScriptedUiService::messageBox(MsgIcon icon, const QString& title, const QString& text, MsgButtons buttons) {
    shown.append({icon, title, text, buttons});
    if (!m_answers.empty()) {
        const MsgAnswer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    return closingAnswer(buttons);
}

// A refused name goes through messageBox, so it is recorded in shown and uses up a scripted
// answer. The loop then takes the next file answer. Example: Chosen "a.xml" (refused) then Chosen
// "b.xml" gives one warning and returns b.xml; only the first chosen file is checked. An empty
// queue yields Cancelled, which ends the loop.
FileDialogResult ScriptedUiService::fileDialog(const FileDialogRequest& request) {
    fileRequests.append(request);
    for (;;) {
        const FileDialogResult r = TakeFront(m_fileAnswers, FileDialogResult());
        if (r.outcome != DialogOutcome::Chosen || r.files.isEmpty() || !request.refusesName) return r;
        const QString refusal = request.refusesName(r.files.first());
        if (refusal.isEmpty()) return r;
        messageBox(MsgIcon::Warning, request.title, refusal, MsgButtons::Ok);
    }
}

FolderDialogResult ScriptedUiService::folderDialog(const FolderDialogRequest& request) {
    folderRequests.append(request);
    return TakeFront(m_folderAnswers, FolderDialogResult());
}

// The check box and the answer come from separate queues, each with its own unscripted default.
MsgAnswer ScriptedUiService::askXmlNotepadForm(bool& rDontAskAgain) {
    shown.append({MsgIcon::Question, QStringLiteral("AskXmlNotepadForm"), QString(), MsgButtons::YesNo});
    rDontAskAgain = TakeFront(m_checkBoxes, false);
    return TakeFront(m_answers, MsgAnswer::No);
}
