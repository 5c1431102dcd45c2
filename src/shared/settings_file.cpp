#include "shared/settings_file.h"

#include "shared/checked_file.h"
#include "shared/checked_read.h"
#include "shared/file_look.h"
#include "shared/files.h"
#include "shared/registry_tools.h"
#include "shared/settings_words.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace mSettingsFile {

using iniText::IniDocument;

namespace {

// A change of the user's file: its lines as edited, and the look of the file they were read from.
struct Change {
    IniDocument document;
    StoreLook look;
};

struct State {
    int depth = 0;                  // open batches
    std::unique_ptr<Change> change; // the open batch's change
    bool failed = false;            // a write of the open batch failed
    QString error;
    quint64 copies = 0;
};
State g;

const QString kCannotStore = QStringLiteral("Значение нельзя записать в файл настроек так, чтобы оно читалось обратно таким же.");

// The copies lie beside the settings file, on its own disk: ".registry.ini.copy-<pid>-<n>".
QString CopyPrefix() {
    return QStringLiteral(".") + QFileInfo(mRegistryTools::UserStorePath()).fileName() + QStringLiteral(".copy-");
}

// A new settings file holds the taxpayer's data: readable by the user alone. One that exists keeps
// the bits its user gave it.
constexpr int kNewSettingsMode = 0600;

// The copy holds every setting: no more readable than the settings file (aStore), and by the user
// alone while there is none; always the user's to read and write, so a settings file the user may not
// write is told when the file is written, not as a copy that cannot be.
int CopyMode(const fileLook::Look& aStore) {
    return aStore.IsFile() ? int(aStore.mode & 0777) | S_IRUSR | S_IWUSR : kNewSettingsMode;
}

std::unique_ptr<Change> MakeChange(QString& rError) {
    std::shared_ptr<const IniDocument> read;
    StoreLook look;
    if (!ReadStoreForChange(read, look, rError)) return nullptr;
    // The copy goes beside the settings file: storing them needs room on its disk, not on another. A
    // folder made for them is the user's alone; one the system will not let the user look into is
    // the refused read of the file in it, not a folder to make.
    const QString folder = SettingsFolder();
    if (const fileLook::Look place = fileLook::Through(folder); place.IsRefused()) {
        rError = settingsWords::SettingsReadRefusal(mRegistryTools::UserStorePath(), place.error, settingsWords::StoreUnread());
        return nullptr;
    } else if (!place.IsFolder()) {
        QString notMade;
        if (const int error = mZvFilesOld::MakeFolders(folder, notMade, mZvFilesOld::kPrivateFolderMode); error != 0) {
            // A file where a folder goes is told as such (ENOTDIR), as for the working data's folder.
            rError = settingsWords::FolderNotMade(error, notMade);
            return nullptr;
        }
    }
    return std::make_unique<Change>(Change{*read, look});
}

// Whether two readings hold the same keys, each with the same text.
bool SameValues(const IniDocument& aOne, const IniDocument& aOther) {
    if (aOne.Values().size() != aOther.Values().size()) return false;
    for (auto it = aOther.Values().cbegin(); it != aOther.Values().cend(); ++it) {
        const iniText::IniValue* value = aOne.Find(it.key());
        if (!value || value->text != it->text) return false;
    }
    return true;
}

// Readers see a changed file by its look: a file written within the same millisecond as the one it
// replaced (aBeforeNs: the old file's time) is given a later time.
void KeepTimesIncreasing(const QString& path, qint64 aBeforeNs) {
    const qint64 before = aBeforeNs / 1000000;
    const fileLook::Look now = fileLook::Through(path);
    if (!now.IsFile() || now.modifiedNs / 1000000 > before) return;
    const qint64 next = before + 1;
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(next / 1000);
    times[1].tv_nsec = long(next % 1000) * 1000000;
    (void)::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

// A name of the copy that nothing stands at yet: a file or link there is somebody's own.
QString FreeCopyName(const QString& aFolder) {
    for (int tries = 0; tries < 100; ++tries) {
        const QString path = aFolder + QLatin1Char('/') + CopyPrefix() + QStringLiteral("%1-%2").arg(::getpid()).arg(++g.copies);
        if (fileLook::At(path).IsAbsent()) return path;
    }
    return QString();
}

bool Publish(Change& aChange, QString& rError) {
    const QByteArray bytes = aChange.document.Bytes();
    // What the file is to hold: every value it held but those the change set or removed, as the
    // change made them. The bytes must read so.
    if (!SameValues(IniDocument(bytes), aChange.document)) {
        rError = kCannotStore;
        return false;
    }
    // Written to a copy and read back from the disk before the file is replaced.
    const QString folder = SettingsFolder();
    const QString copy = FreeCopyName(folder);
    if (copy.isEmpty()) {
        rError = settingsWords::Refusal(EEXIST, folder, QStringLiteral("Копию файла настроек негде создать: её имена "
                                                                       "заняты другими файлами."));
        return false;
    }
    QString cause;
    int error = 0;
    if (!WriteFileChecked(copy, bytes, cause, &error, CopyMode(aChange.look.look))) {
        rError = settingsWords::WriteRefusal(copy, cause, error);
        return false;
    }
    QByteArray back;
    const bool readBack = ReadFileChecked(copy, back, error);
    QFile::remove(copy);
    if (!readBack) {
        rError = settingsWords::SettingsReadRefusal(copy, error, settingsWords::CopyUnread());
        return false;
    }
    if (back != bytes) {
        rError = settingsWords::Refusal(0, folder, QStringLiteral("Копия файла настроек записана не полностью."));
        return false;
    }
    // Replaced only as the change was read from it: a file the system will not look at now, or one
    // that came, went or changed since, is not the one whose values the change keeps.
    const QString target = mRegistryTools::UserStorePath();
    const StoreLook now = LookAtStore(target);
    if (now.look.IsRefused()) {
        rError = settingsWords::SettingsReadRefusal(target, now.look.error, settingsWords::StoreUnread());
        return false;
    }
    const bool same = now.look.kind == aChange.look.look.kind && (now.look.IsAbsent() || now.Unchanged(aChange.look));
    if (!same) {
        rError = settingsWords::Refusal(0, folder, QStringLiteral("Файл настроек изменился, пока записывались настройки."),
                                        QStringLiteral("Папка настроек"), QStringLiteral("Повторите действие."));
        return false;
    }
    if (!WriteFileChecked(target, bytes, cause, &error, kNewSettingsMode)) {
        rError = settingsWords::WriteRefusal(target, cause, error);
        return false;
    }
    if (now.look.IsFile()) KeepTimesIncreasing(target, now.look.modifiedNs);
    // The edited lines are the file's reading now (the names of its keys found once, kept).
    NoteWritten(std::make_shared<const IniDocument>(std::move(aChange.document)), bytes, LookAtStore(target));
    return true;
}

} // namespace

bool Edit(const std::function<bool(IniDocument&)>& aChange) {
    if (g.depth > 0) {
        if (!g.change) return false;
        const bool ok = aChange(g.change->document);
        if (!ok) {
            g.failed = true;
            if (g.error.isEmpty()) g.error = kCannotStore;
        }
        return ok;
    }
    QString error;
    std::unique_ptr<Change> change = MakeChange(error);
    bool ok = false;
    if (change) {
        ok = aChange(change->document);
        if (!ok) error = kCannotStore;
        ok = ok && Publish(*change, error);
    }
    g.error = ok ? QString() : error;
    return ok;
}

const IniDocument* PendingDocument() {
    return g.depth > 0 && g.change ? &g.change->document : nullptr;
}

bool RefuseWrite(const QString& aWhy) {
    if (g.depth > 0) {
        g.failed = true;
        if (g.error.isEmpty()) g.error = aWhy;
    } else {
        g.error = aWhy;
    }
    return false;
}

QString LastWriteError() {
    return g.error;
}

QString NotStoredMessage() {
    return QStringLiteral("Не удалось сохранить настройки программы.\r\n") + LastWriteError();
}

namespace {

// A whole number as the program writes one: digits, no sign, no leading zero; -1 otherwise.
qint64 PlainNumber(QStringView aText) {
    if (aText.isEmpty() || aText.size() > 10 || aText.front() == QLatin1Char('0')) return -1;
    qint64 n = 0;
    for (const QChar c : aText) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

// The run whose copy aName names (".registry.ini.copy-<pid>-<n>" and aTail after it), and that tail;
// 0 when aName is no such name.
qint64 RunOfCopy(QStringView aName, QStringView& rTail) {
    const QString prefix = CopyPrefix();
    if (!aName.startsWith(prefix)) return 0;
    const QStringView rest = aName.sliced(prefix.size());
    const qsizetype dash = rest.indexOf(QLatin1Char('-'));
    if (dash < 0) return 0;
    const qsizetype dot = rest.indexOf(QLatin1Char('.'), dash);
    const QStringView count = dot < 0 ? rest.sliced(dash + 1) : rest.sliced(dash + 1, dot - dash - 1);
    const qint64 pid = PlainNumber(rest.first(dash));
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max() || PlainNumber(count) <= 0) return 0;
    rTail = dot < 0 ? QStringView() : rest.sliced(dot);
    return pid;
}

bool RunHasEnded(qint64 aPid) {
    return aPid != ::getpid() && ::kill(pid_t(aPid), 0) != 0 && errno == ESRCH;
}

// What follows a copy's name in the files of that copy: nothing (the copy itself), or what the
// settings library of earlier versions made beside it: its lock (and the lock it took while it
// removed a stale one) and its temporary file, ".XXXXXX" of six letters.
bool IsFileOfCopy(QStringView aTail) {
    if (aTail.isEmpty() || aTail == QLatin1String(".lock") || aTail == QLatin1String(".lock.rmlock")) return true;
    if (aTail.size() != 7) return false;
    for (const QChar c : aTail.sliced(1))
        if (!(c >= QLatin1Char('a') && c <= QLatin1Char('z')) && !(c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            return false;
    return true;
}

}  // namespace

void RemoveLeftoverCopies() {
    // Nothing in a place that is another user's.
    if (!OthersInPlace().IsRead()) return;
    const QString folder = SettingsFolder();
    // A run that ended left them: they hold the settings' values, the taxpayer's among them. Files
    // that only begin the same way are somebody's own.
    const QDir dir(folder);
    const QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks;
    for (const QString& name : dir.entryList({CopyPrefix() + QLatin1Char('*')}, filters)) {
        QStringView tail;
        const qint64 pid = RunOfCopy(name, tail);
        const fileLook::Look look = fileLook::At(dir.filePath(name));
        if (pid > 0 && IsFileOfCopy(tail) && look.IsFile() && look.owner == ::geteuid() && RunHasEnded(pid))
            QFile::remove(dir.filePath(name));
    }
    // The checked writer's temporaries of a copy: ".<copy>.XXXXXX".
    RemoveStaleTemporaries(folder, [](const QString& aName) {
        QStringView tail;
        const qint64 pid = RunOfCopy(aName, tail);
        return pid > 0 && tail.isEmpty() && RunHasEnded(pid);
    });
}

QString StartReadRefusal() {
    // Another user's place is not read at all; no file: no settings yet; one the system will not say
    // is there, or will not read, is told as its refused read.
    const QString defaults = QStringLiteral("Программа работает с настройками по умолчанию (сведения о налогоплательщике, "
                                            "папка справочников, последние файлы)");
    if (const Unread others = OthersInPlace(); !others.IsRead())
        return others.Text({defaults + QStringLiteral("; изменённые настройки не сохранятся."),
                            QStringLiteral("перезапустите программу.")});
    if (Read(mRegistryTools::UserStorePath(), true)) return QString();
    return LastUnread().Text({defaults + QStringLiteral(". Файл настроек не изменится, пока его нельзя прочитать: "
                                                        "изменённые настройки не сохранятся."),
                              QStringLiteral("перезапустите программу.")});
}

void PrepareFolder() {
    // Made only where nothing is there: a folder the system will not let the user look into is told
    // at the start and by every write, as it is, not made anew.
    if (!fileLook::Through(SettingsFolder()).IsAbsent()) return;
    QString notMade;
    (void)mZvFilesOld::MakeFolders(SettingsFolder(), notMade, mZvFilesOld::kPrivateFolderMode);
}

Batch::Batch() {
    if (g.depth++ > 0) return;
    g.failed = false;
    g.error.clear();
    g.change = MakeChange(g.error);
    g.failed = !g.change;
}

Batch::~Batch() {
    if (!m_done && g.depth > 1) {
        g.failed = true;
        if (g.error.isEmpty()) g.error = kCannotStore;
    }
    if (--g.depth == 0) g.change.reset();
}

bool Batch::Commit() {
    if (m_done) return !g.failed;
    m_done = true;
    if (g.depth > 1) return !g.failed;
    const bool ok = !g.failed && g.change && Publish(*g.change, g.error);
    g.change.reset();
    if (ok) g.error.clear();
    return ok;
}

} // namespace mSettingsFile
