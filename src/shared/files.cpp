/*
 * Does local file and folder work on "/" paths and turns errno codes into the system's texts.
 * MakeFolders builds a folder chain one prefix at a time and looks at each prefix through fileLook
 * before any mkdir. CreateFolderWithAnyDeep makes the path absolute before calling it, and
 * CheckAndCreateFolder puts the unreadable-path warning, the name check and a yes/no question in
 * front. DeleteFiles turns a mask into names through CollectFileNamesInFolder and passes each to
 * DeleteFile, which raises through RaiseApiError unless quiet.
 */
#include "shared/files.h"

#include "shared/common_calc.h"
#include "shared/file_look.h"
#include "shared/program_error.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QChar kSlash(QLatin1Char('/'));
QString Quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }
}  // namespace

namespace mApiErrors {

QString SystemErrorText(int32_t code) {
    if (code <= 0 || !strerrordesc_np(code)) return QString();  // a code the system does not know
    char buffer[256];
    // The system's text in the user's language (GNU strerror_r may return a static string).
    return QString::fromLocal8Bit(strerror_r(code, buffer, sizeof buffer));
}

// The hex part reads the code as unsigned 32 bits: 5 gives "5 (0x5)", and -1 gives "-1
// (0xFFFFFFFF)".
QString CodeWithHex(int32_t code) {
    return QString::number(code) + QStringLiteral(" (0x") + QString::number(uint32_t(code), 16).toUpper() +
           QLatin1Char(')');
}

QString GetApiErrorText(int32_t code, const QString&) {
    const QString text = SystemErrorText(code);
    return text.isEmpty() ? QStringLiteral("Неизвестная ошибка API ") + CodeWithHex(code) : text;
}

}  // namespace mApiErrors

namespace mZvFilesOld {

namespace {

// A folder made here is one its user can enter and write whatever the mask, which may have taken
// the owner's bits too: exactly aMode when one is asked, otherwise the mask's bits for the group and
// others (a folder for documents) with the owner's all kept.
void KeepMadeFolderUsable(const QByteArray& aNative, int aMode) {
    // mkdir's mode has already been cut by the mask, so an asked mode is set again exactly; if
    // that chmod fails, mkdir's bits stay.
    if (aMode >= 0) {
        (void)::chmod(aNative.constData(), mode_t(aMode));
        return;
    }
    // Only missing owner bits are added: mask 0277 leaves 0500, which becomes 0700, while mask
    // 0022 leaves 0755 untouched; 07777 keeps set-id and sticky bits.
    struct stat st {};
    if (::stat(aNative.constData(), &st) == 0 && (st.st_mode & S_IRWXU) != S_IRWXU)
        (void)::chmod(aNative.constData(), (st.st_mode & 07777) | S_IRWXU);
}

}  // namespace

void SplitFileName(const QString& path, QString& rFolder, QString& rName, QString& rExtension,
                   QString& rNameWithExtension) {
    // With no "/" slash is -1, so rFolder is empty: "/a/b.tar.gz" gives "/a/", "b.tar", "gz"; "c"
    // gives "", "c", "".
    const qsizetype slash = path.lastIndexOf(kSlash);
    rFolder = path.left(slash + 1);
    const QString file = path.mid(slash + 1);
    const qsizetype point = file.lastIndexOf(QLatin1Char('.'));
    rName = point >= 0 ? file.left(point) : file;
    rExtension = point >= 0 ? file.mid(point + 1) : QString();
    // A trailing point is dropped: "a." gives rName "a", an empty extension and "a" as the name
    // with extension.
    rNameWithExtension = rExtension.isEmpty() ? rName : rName + QLatin1Char('.') + rExtension;
}

namespace {
// Appends to one shared list: a folder's files first, sorted by name, then each sub-folder's whole
// tree in name order.
void CollectInto(const QString& folder, const QString& mask, bool recursive, bool fullPaths, const QString& prefix,
                 QStringList& rNames) {
    const QDir dir(folder);
    // "*.*" means every file, also those without a point in the name.
    const QString filter = mask == QLatin1String("*.*") ? QStringLiteral("*") : mask;
    const QStringList files = dir.entryList({filter}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : files) rNames.append((fullPaths ? folder : prefix) + name);
    if (!recursive) return;
    // Linked folders are not followed, so a loop of links cannot run away.
    const QStringList subs =
        dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QString& sub : subs) {
        // The prefix grows one level per call ("", "./sub/", "./sub/deeper/"); with fullPaths the
        // absolute folder is put in front instead.
        const QString subPrefix = (prefix.isEmpty() ? QStringLiteral("./") : prefix) + sub + kSlash;
        CollectInto(folder + sub + kSlash, mask, recursive, fullPaths, subPrefix, rNames);
    }
}
}  // namespace

QStringList CollectFileNamesInFolder(const QString& folder, const QString& mask, bool recursive, bool fullPaths) {
    // The trailing "/" lets each name be built as folder plus name.
    QString f = fullPaths ? GetAbsoluteFileName(folder) : folder;
    if (!f.endsWith(kSlash)) f += kSlash;
    QStringList names;
    CollectInto(f, mask, recursive, fullPaths, QString(), names);
    return names;
}

bool SplitPathToRootFolderAndSubFolders(const QString& path, QString& rRoot, QString& rSubFolders) {
    // An empty path stays empty and fails the "/" test; "x" under "/home/u" gives "/" and
    // "home/u/x".
    const QString absolute = GetAbsoluteFileName(path);
    if (!absolute.startsWith(kSlash)) return false;
    rRoot = kSlash;
    rSubFolders = absolute.mid(1);
    return true;
}

bool IsFolderNameCorrectForCreating(const QString& path) {
    for (const QChar c : path)
        if (QStringView(u"*?<>\"|").contains(c)) return false;
    // The check only looks at the text: "a/./b" and "../x" are refused, while empty text or "//"
    // passes.
    for (const QStringView part : QStringView(path).split(kSlash))
        if (part == QLatin1String(".") || part == QLatin1String("..")) return false;
    return true;
}

bool CreateFolderWithAnyDeep(const QString& path, QString& rErrorText, int aMode) {
    if (fileLook::Through(path).IsFolder()) return true;
    QString root, subFolders;
    if (!SplitPathToRootFolderAndSubFolders(path, root, subFolders)) {
        rErrorText = QStringLiteral("Ошибка в имени каталога (") + Quoted(path) + QStringLiteral(").");
        return false;
    }
    QString notMade;
    // The text names the deepest prefix that could not be made, which may lie above the asked
    // folder.
    if (const int code = MakeFolders(root + subFolders, notMade, aMode); code != 0) {
        rErrorText = QStringLiteral("Ошибка создания каталога ") + Quoted(notMade + kSlash) + QStringLiteral(": \r\n") +
                     mApiErrors::GetApiErrorText(code);
        return false;
    }
    return true;
}

int MakeFolders(const QString& path, QString& rNotMade, int aMode) {
    const QString folder = QDir::cleanPath(path);
    // Searching from index 1 skips the root's slash: "/a/b/c" is made as "/a", "/a/b", then
    // "/a/b/c" once indexOf gives -1; "/" alone needs no mkdir.
    for (qsizetype at = folder.indexOf(kSlash, 1);; at = folder.indexOf(kSlash, at + 1)) {
        const QString part = at < 0 ? folder : folder.left(at);
        const QByteArray native = QFile::encodeName(part);
        const fileLook::Look look = fileLook::Through(part);
        if (look.IsRefused()) {
            // What stands there is not known: nothing is made on a guess.
            rNotMade = part;
            return look.error;
        }
        if (!look.IsFolder()) {
            if (::mkdir(native.constData(), aMode < 0 ? 0777 : mode_t(aMode)) != 0) {
                const int error = errno;
                // A folder made meanwhile by someone else is as good as one made here.
                if (error != EEXIST || !fileLook::Through(part).IsFolder()) {
                    rNotMade = part;
                    return error;
                }
            } else {
                // Only folders this call made get their bits set; one made by someone else in a
                // race keeps its own.
                KeepMadeFolderUsable(native, aMode);
            }
        }
        if (at < 0) return 0;
    }
}

bool CheckAndCreateFolder(const QString& path, int aMode) {
    // A path that cannot be looked at is reported before the name check, and the question comes
    // only after the name passes.
    const fileLook::Look look = fileLook::Through(path);
    if (look.IsFolder()) return true;
    if (look.IsRefused()) {
        // Whether the folder is there is not known: it is neither offered for creating nor taken.
        mZvCommonCalc::ShowWarning(
            QStringLiteral("Не удалось узнать, есть ли папка ") + Quoted(path) + QLatin1Char('.') +
                mErrorHandling::ReasonAndPlaceLines(look.error, QStringLiteral("Папка"), fileLook::NearestFolder(path)) +
                QStringLiteral("Разрешите доступ к папкам на этом пути (или попросите об этом администратора) либо "
                               "укажите другую папку."),
            QStringLiteral("Ошибка"));
        return false;
    }
    if (!IsFolderNameCorrectForCreating(path)) {
        mZvCommonCalc::ShowWarning(
            QStringLiteral("Имя папки ") + Quoted(path) + QStringLiteral(" содержит некорректные символы."),
            QStringLiteral("Ошибка"));
        return false;
    }
    if (!mZvCommonCalc::AskYesNo(QStringLiteral("Папка ") + Quoted(path) + QStringLiteral(" не существует. Создать ее?"),
                                 QStringLiteral("Вопрос"), 0))
        return false;
    QString error;
    if (CreateFolderWithAnyDeep(path, error, aMode)) return true;
    mZvCommonCalc::ShowWarning(
        QStringLiteral("Не удалось создать папку ") + Quoted(path) + QStringLiteral(".\r\n") +
            QStringLiteral("Возможно, имя папки содержит некорректные символы; ") +
            QStringLiteral("либо указанный диск, устройство или удаленный компьютер недоступны; ") +
            QStringLiteral("либо текущий пользователь не имеет достаточных прав доступа для создания папки по "
                           "указанному пути."),
        QStringLiteral("Ошибка"));
    return false;
}

QString GetAbsoluteFileName(const QString& path) {
    if (path.isEmpty()) return QString();
    QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    // cleanPath drops a trailing "/", so it is put back: "docs/" under "/home/u" gives
    // "/home/u/docs/".
    if (path.endsWith(kSlash) && !absolute.endsWith(kSlash)) absolute += kSlash;
    return absolute;
}

QString PrivateTempFolderName() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    // The real user id in the name gives each user a separate folder.
    return base.isEmpty() ? QString() : base + QStringLiteral("/velmora-") + QString::number(::getuid());
}

QString GetTempPath() {
    const QString folder = PrivateTempFolderName();
    if (folder.isEmpty()) return QString();
    const QByteArray native = QFile::encodeName(folder);
    // EEXIST goes on to the checks below, so a folder from an earlier run is reused only if it
    // passes them.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return QString();
    // Someone else's folder or a link planted under our name is never used.
    struct stat st {};
    // lstat does not follow links, so a link at this name fails S_ISDIR even when it leads to a
    // folder.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return QString();
    // Any bits other than 0700, from the mask or left on an existing folder, are reset; if that
    // fails, no folder is returned.
    if ((st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0) return QString();
    return folder + kSlash;
}

bool DeleteFile(const QString& path, bool quiet) {
    VM_PROC_BEGIN
    // Removing an entry needs the folder's permission only, so the file's own mode stays as it is.
    VM_STEP(100);
    if (::unlink(QFile::encodeName(path).constData()) == 0) return true;
    // errno is read at once, before later calls can change it.
    const int code = errno;
    VM_STEP(110);
    if (quiet) return false;
    RaiseApiError(code, QStringLiteral("Ошибка при удалении файла ") + Quoted(path) + QStringLiteral(":\r\n"));
    VM_PROC_END("mZvFilesOld", "DeleteFile")
}

void DeleteFiles(const QString& pathOrMask, bool quiet) {
    VM_PROC_BEGIN
    VM_STEP(100);
    const qsizetype slash = pathOrMask.lastIndexOf(kSlash);
    // "/tmp/x*.txt" gives folder "/tmp/" and mask "x*.txt"; with no "/" the folder is ".".
    const QString folder = slash >= 0 ? pathOrMask.left(slash + 1) : QStringLiteral(".");
    const QString mask = pathOrMask.mid(slash + 1);
    VM_STEP(110);
    if (!mask.contains(QLatin1Char('*')) && !mask.contains(QLatin1Char('?'))) {
        DeleteFile(pathOrMask, quiet);
        return;
    }
    VM_STEP(120);
    // Full paths let each name be unlinked from any current folder; sub-folders are not searched.
    for (const QString& file : CollectFileNamesInFolder(folder, mask, false, true)) DeleteFile(file, quiet);
    VM_PROC_END("mZvFilesOld", "DeleteFiles")
}

void RaiseApiError(int32_t code, const QString& text) {
    // A zero code gets number 1001 and a fixed English text instead of the system's message.
    if (code == 0) mErrorHandling::Raise(1001, QString(), text + QStringLiteral("Unknown API error."));
    mErrorHandling::Raise(code, QString(), text + GetApiErrorMessage(code));
}

QString GetApiErrorMessage(int32_t code) {
    const QString text = mApiErrors::SystemErrorText(code);
    return text.isEmpty() ? QStringLiteral("Unknown API error ") + mApiErrors::CodeWithHex(code) : text;
}

}  // namespace mZvFilesOld
