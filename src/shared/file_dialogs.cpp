/*
 * Carries the callers' dialog settings to the UI service and the answer back. These settings are
 * "description|patterns" filter texts, a 1-based filter index, option flags and a default
 * extension. In FileOpenSaveDialog, MakeRequest builds the request and RunDialog sends it.
 * MakeFileResult turns the chosen paths into m_files and File, and a failure is kept in
 * LastErrorCode and LastErrorText. The mFileOpenSaveDialog functions run one dialog each and raise
 * an error when it could not be shown. TakesNameForWriting checks a name typed outside the
 * dialogs, and the folder chooser builds its own request.
 */
#include "shared/file_dialogs.h"

#include "shared/checked_file.h"
#include "shared/file_look.h"
#include "shared/file_refusal.h"
#include "shared/program_error.h"

#include <QFileInfo>

#include <cerrno>

namespace {

// The error number Files raises for an index outside the chosen files.
constexpr int kSubscriptOutOfRange = 9;

// "*.xml;*.XML" -> "*.xml *.XML"; "*.*" matches names without a dot too, as users expect.
QString ConvertPatterns(const QString& patterns) {
    QStringList out;
    // Pieces that are blank after trimming are skipped and duplicates dropped: "*.xml; ;*.xml;*.*"
    // gives "*.xml *".
    for (QString p : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        p = p.trimmed();
        if (p == QLatin1String("*.*")) p = QStringLiteral("*");
        if (!p.isEmpty() && !out.contains(p)) out.append(p);
    }
    return out.join(QLatin1Char(' '));
}

const QString kNotWrittenHead = QStringLiteral("Под этим именем файл не будет записан: ");

// A name the program's writer would refuse for what stands there (another user's link or file, a link
// that leads to no file) is told while the user can still choose another: no question of replacing it
// is asked as if it could be done.
QString RefusedSaveName(const QString& aName) {
    // A cause of 0 means nothing at the name stops the writer. Any other cause becomes the same
    // write-refusal wording the writer uses, so the dialog can show it before asking about
    // replacing.
    const int cause = RefusedForWhatStandsThere(aName);
    return cause == 0 ? QString() : mFileRefusal::Text(mFileRefusal::Access::Write, kNotWrittenHead, aName, cause);
}

// Always raises, with an empty source. A non-empty reason from the UI service is appended after
// the fixed sentence.
[[noreturn]] void RaiseDialogFailure(int32_t code, const QString& what, const QString& reason) {
    QString text = QStringLiteral("Не удалось открыть окно выбора ") + what + QLatin1Char('.');
    if (!reason.isEmpty()) text += QLatin1Char(' ') + reason;
    mErrorHandling::Raise(code, QString(), text);
}

}  // namespace

QString FileOpenSaveDialog::Files(int32_t aIndex) const {
    VM_PROC_BEGIN
    VM_STEP(100);
    // Valid indexes run from 0 to FilesCount() - 1. Any other index raises the subscript error
    // instead of returning empty text.
    if (aIndex < 0 || aIndex >= m_files.size())
        mErrorHandling::Raise(kSubscriptOutOfRange, QString(), QStringLiteral("Subscript out of range"));
    return m_files.at(aIndex);
    VM_PROC_END("FileOpenSaveDialog", "Files")
}

bool FileOpenSaveDialog::RunOpenFileDialog() {
    VM_PROC_BEGIN
    return RunDialog(false);
    VM_PROC_END("FileOpenSaveDialog", "RunOpenFileDialog")
}

bool FileOpenSaveDialog::RunSaveFileDialog() {
    VM_PROC_BEGIN
    return RunDialog(true);
    VM_PROC_END("FileOpenSaveDialog", "RunSaveFileDialog")
}

FileDialogRequest FileOpenSaveDialog::MakeRequest(bool save) const {
    FileDialogRequest r;
    r.save = save;
    r.owner = hwndOwner;
    r.title = Title;
    r.nameFilters = mFileOpenSaveDialog::ConvertFilter(Filter);
    // The caller's 1-based index becomes the request's 0-based one. With two filters, FilterIndex
    // 2 gives 1. FilterIndex 0, or an index past the built filters (2 with one filter), gives -1.
    r.filterIndex = FilterIndex >= 1 && FilterIndex <= r.nameFilters.size() ? FilterIndex - 1 : -1;
    r.directory = InitialDir;
    r.fileName = File;
    // A leading dot is dropped, so ".xml" and "xml" both ask for the suffix "xml".
    r.defaultSuffix = DefaultExt.startsWith(QLatin1Char('.')) ? DefaultExt.mid(1) : DefaultExt;
    r.resolveSymlinks = !(FlagsOfOpenSave & OFN_NODEREFERENCELINKS);
    r.showHidden = FlagsOfOpenSave & OFN_FORCESHOWHIDDEN;
    if (save) {
        r.confirmOverwrite = FlagsOfOpenSave & OFN_OVERWRITEPROMPT;
        // Only the save dialog checks names against the writer's refusals. Overwrite confirmation
        // is asked only under OFN_OVERWRITEPROMPT.
        r.refusesName = RefusedSaveName;
    } else {
        r.multiSelect = FlagsOfOpenSave & OFN_ALLOWMULTISELECT;
        r.fileMustExist = FlagsOfOpenSave & OFN_FILEMUSTEXIST;
    }
    return r;
}

bool FileOpenSaveDialog::MakeFileResult(const QStringList& chosen) {
    QStringList files;
    // Empty paths are dropped before counting, so an answer holding only empty strings counts as
    // no choice.
    for (const QString& f : chosen)
        if (!f.isEmpty()) files.append(f);
    if (files.isEmpty()) return false;
    // Without OFN_ALLOWMULTISELECT, only the first path is kept even if the service returned
    // several.
    if (!(FlagsOfOpenSave & OFN_ALLOWMULTISELECT)) files = files.mid(0, 1);
    m_files = files;
    // Several files: File keeps the first bare name, as the dialog gave it.
    File = files.size() == 1 ? files.first() : QFileInfo(files.first()).fileName();
    return true;
}

bool FileOpenSaveDialog::RunDialog(bool save) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // Cleared first, so a cancel or a successful choice leaves LastErrorCode at 0.
    LastErrorCode = 0;
    LastErrorText.clear();
    VM_STEP(110);
    const FileDialogResult r = UiService::instance().fileDialog(MakeRequest(save));
    VM_STEP(120);
    if (r.outcome == DialogOutcome::Cancelled) return false;
    // An answer marked chosen but with no usable path is recorded like a failed dialog:
    // CDERR_DIALOGFAILURE with the service's error text, which may be empty.
    if (r.outcome == DialogOutcome::Failed || !MakeFileResult(r.files)) {
        LastErrorCode = CDERR_DIALOGFAILURE;
        LastErrorText = r.errorText;
        return false;
    }
    VM_STEP(130);
    // The service's 0-based index goes back 1-based. A -1 answer becomes 0, which leaves the
    // choice to the dialog on a later run.
    FilterIndex = r.filterIndex + 1;
    return true;
    VM_PROC_END("FileOpenSaveDialog", "RunDialog")
}

namespace mFileOpenSaveDialog {

QStringList ConvertFilter(const QString& filter) {
    // Pieces alternate description and patterns. A trailing "|" would leave an empty last piece,
    // and an odd last piece has no patterns, so it is skipped. "Файлы XML|*.xml|Все файлы|*.*"
    // gives "Файлы XML (*.xml)" and "Все файлы (*)".
    QStringList parts = filter.split(QLatin1Char('|'));
    if (filter.endsWith(QLatin1Char('|'))) parts.removeLast();
    QStringList filters;
    // A description without its pattern is left out, as the dialogs do.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = ConvertPatterns(parts.at(i + 1));
        if (patterns.isEmpty()) continue;
        const QString description = parts.at(i).trimmed();
        // An empty description is replaced by the patterns: "|*.txt" gives "*.txt (*.txt)".
        filters.append((description.isEmpty() ? patterns : description) + QStringLiteral(" (") + patterns +
                       QLatin1Char(')'));
    }
    return filters;
}

namespace {
FileOpenSaveDialog NewDialog(const QString& title, const QString& filter, const QString& fileName,
                             quintptr ownerWindow, int32_t flags) {
    FileOpenSaveDialog d;
    d.hwndOwner = ownerWindow;
    d.Title = title;
    d.Filter = filter;
    d.FlagsOfOpenSave = flags;
    if (!fileName.isEmpty()) d.File = fileName;
    return d;
}

// Cancel and failure both return false from the run; only a non-zero LastErrorCode tells them
// apart. A failure raises instead of returning empty text.
QString FileNameOrFailure(FileOpenSaveDialog& dialog, bool chosen) {
    if (chosen) return dialog.File;
    if (dialog.LastErrorCode != 0)
        RaiseDialogFailure(dialog.LastErrorCode, QStringLiteral("файла"), dialog.LastErrorText);
    return QString();
}
}  // namespace

QString AskFileNameForOpening(const QString& title, const QString& filter, const QString& fileName,
                              quintptr ownerWindow, int32_t flags, const QString& initialFolder) {
    VM_PROC_BEGIN
    VM_STEP(100);
    FileOpenSaveDialog d = NewDialog(title, filter, fileName, ownerWindow, flags);
    if (!initialFolder.isEmpty()) d.InitialDir = initialFolder;
    VM_STEP(110);
    const bool chosen = d.RunOpenFileDialog();
    VM_STEP(120);
    return FileNameOrFailure(d, chosen);
    VM_PROC_END("mFileOpenSaveDialog", "AskFileNameForOpening")
}

QString AskFileNameForSaving(const QString& title, const QString& filter, const QString& fileName,
                             quintptr ownerWindow, int32_t flags, const QString& defaultExt) {
    VM_PROC_BEGIN
    VM_STEP(100);
    FileOpenSaveDialog d = NewDialog(title, filter, fileName, ownerWindow, flags);
    // The save dialog starts on the first filter and gets the default extension. The open dialog
    // instead leaves FilterIndex at 0 and may get a starting folder.
    d.FilterIndex = 1;
    d.DefaultExt = defaultExt;
    VM_STEP(110);
    const bool chosen = d.RunSaveFileDialog();
    VM_STEP(120);
    return FileNameOrFailure(d, chosen);
    VM_PROC_END("mFileOpenSaveDialog", "AskFileNameForSaving")
}

bool TakesNameForWriting(const QString& aTitle, const QString& aName) {
    const QString refusal = RefusedSaveName(aName);
    const fileLook::Look look = fileLook::Through(aName);
    // A folder at the name, links followed, is refused with the EISDIR wording. This way the user
    // is never asked whether to replace a folder.
    if (!refusal.isEmpty() || look.IsFolder()) {
        UiService::instance().messageBox(
            MsgIcon::Warning, aTitle,
            !refusal.isEmpty() ? refusal : mFileRefusal::Text(mFileRefusal::Access::Write, kNotWrittenHead, aName, EISDIR),
            MsgButtons::Ok);
        return false;
    }
    // Anything at the name other than a regular file (links followed) is taken without a question.
    // An existing file is replaced only on an explicit Yes, and the button set defaults to No.
    return !look.IsFile() ||
           UiService::instance().messageBox(MsgIcon::Question, aTitle,
                                            QStringLiteral("%1 уже существует.\nЗаменить его?").arg(aName),
                                            MsgButtons::YesNoDefaultNo) == MsgAnswer::Yes;
}

}  // namespace mFileOpenSaveDialog

namespace mFolderSelectDialog {

bool RunSHBrowseForFolder(QString& rFolder, quintptr ownerWindow, const QString& title, int32_t flags) {
    VM_PROC_BEGIN
    VM_STEP(100);
    FolderDialogRequest request;
    request.owner = ownerWindow;
    request.title = title;
    request.folder = rFolder;
    // Creating folders is offered only with BIF_NEWDIALOGSTYLE and without BIF_NONEWFOLDERBUTTON.
    request.allowCreateFolder = (flags & BIF_NEWDIALOGSTYLE) && !(flags & BIF_NONEWFOLDERBUTTON);
    VM_STEP(110);
    const FolderDialogResult r = UiService::instance().folderDialog(request);
    VM_STEP(120);
    // A failed dialog raises. A cancel, or a chosen but empty folder, returns false and leaves
    // rFolder as it was.
    if (r.outcome == DialogOutcome::Failed)
        RaiseDialogFailure(CDERR_DIALOGFAILURE, QStringLiteral("папки"), r.errorText);
    if (r.outcome != DialogOutcome::Chosen || r.folder.isEmpty()) return false;
    rFolder = r.folder;
    return true;
    VM_PROC_END("mFolderSelectDialog", "RunSHBrowseForFolder")
}

}  // namespace mFolderSelectDialog
