#include "shared/settings_reading.h"

#include "shared/checked_read.h"
#include "shared/common_calc.h"
#include "shared/files.h"
#include "shared/registry_tools.h"
#include "shared/settings_file.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace mSettingsFile {

using iniText::IniDocument;
using settingsWords::Outcome;

// Tells every ReadWatch alive of a read that was not taken.
void TellWatches(const Unread& aUnread);

namespace {

// What was read of a settings file at a look: the file's values, or why they were not taken.
struct Cached {
    StoreLook look;
    std::shared_ptr<const IniDocument> document;
    Unread unread;
    QByteArray bytes;  // what the document was read from
};

// What the program last read of the user's file, to tell a file written in place that is not done yet.
struct Known {
    StoreLook look;
    qsizetype count = 0;
};

struct ReadingState {
    QHash<QString, Cached> cache;
    std::optional<Known> known;
    Unread last;
    QHash<QString, Unread> unreadKeys;
    std::vector<ReadWatch*> watches;
};
ReadingState& Reading() {
    static ReadingState state;
    return state;
}

// A change of the user's file that holds fewer values than the last read is looked at again for so
// long: a program saving in place writes its few lines within it.
constexpr int kSettleMs = 400;
constexpr int kSettleStepMs = 40;

const std::shared_ptr<const IniDocument>& NoValues() {
    static const std::shared_ptr<const IniDocument> none = std::make_shared<IniDocument>();
    return none;
}

bool IsUserStore(const QString& aPath) {
    return aPath == mRegistryTools::UserStorePath();
}

// Fewer values than the program last read from the same file: a program writing it in place.
bool FewerThanKnown(const StoreLook& aLook, qsizetype aCount) {
    const std::optional<Known>& known = Reading().known;
    return known && known->look.SameFile(aLook) && aCount < known->count;
}

std::shared_ptr<const IniDocument> NotTaken(const QString& aPath, const Unread& aUnread) {
    if (!IsUserStore(aPath)) return nullptr;
    Reading().last = aUnread;
    TellWatches(aUnread);
    return nullptr;
}

Unread Refused(const QString& aPath, int aErrno) {
    Unread unread;
    unread.cause = Unread::Cause::Refused;
    unread.path = aPath;
    unread.error = aErrno;
    unread.place = settingsWords::ReadRefusalPlace(aPath, aErrno);
    return unread;
}

Unread OthersAt(settingsWords::Others aWhat, const QString& aPath) {
    Unread unread;
    unread.cause = Unread::Cause::Others;
    unread.path = aPath;
    unread.others = aWhat;
    return unread;
}

// The user's file read whole through the checked reader, read again while its look changes meanwhile.
bool ReadWhole(const QString& aPath, StoreLook& rLook, QByteArray& rBytes, int& rErrno) {
    for (int attempt = 0;; ++attempt) {
        if (!ReadFileChecked(aPath, rBytes, rErrno)) return false;
        const StoreLook after = LookAtStore(aPath);
        if (after.Unchanged(rLook) || !after.look.IsFile() || attempt == 2) return true;
        rLook = after;
    }
}

}  // namespace

void TellWatches(const Unread& aUnread) {
    for (ReadWatch* watch : Reading().watches)
        if (watch->m_found.IsRead()) watch->m_found = aUnread;
}

bool StoreLook::SameFile(const StoreLook& aOther) const {
    return look.kind == aOther.look.kind && device == aOther.device && inode == aOther.inode && bornNs == aOther.bornNs;
}

bool StoreLook::Unchanged(const StoreLook& aOther) const {
    return SameFile(aOther) && look.size == aOther.look.size && look.modifiedNs == aOther.look.modifiedNs;
}

StoreLook LookAtStore(const QString& aPath) {
    // fileLook's one look, with which file it is: the cache is keyed by it.
    StoreLook store;
    fileLook::Look& look = store.look;
    struct statx st {};
    if (::statx(AT_FDCWD, QFile::encodeName(aPath).constData(), 0, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) {
        look.error = errno;
        look.kind = look.error == ENOENT || look.error == ENOTDIR ? fileLook::Kind::Absent : fileLook::Kind::Refused;
        return store;
    }
    look.kind = S_ISREG(st.stx_mode)   ? fileLook::Kind::File
                : S_ISDIR(st.stx_mode) ? fileLook::Kind::Folder
                                       : fileLook::Kind::Other;
    look.mode = st.stx_mode & 07777;
    look.owner = st.stx_uid;
    look.modifiedNs = qint64(st.stx_mtime.tv_sec) * 1000000000 + st.stx_mtime.tv_nsec;
    if (look.kind == fileLook::Kind::File) look.size = qint64(st.stx_size);
    store.device = (quint64(st.stx_dev_major) << 32) | st.stx_dev_minor;
    store.inode = st.stx_ino;
    if (st.stx_mask & STATX_BTIME) store.bornNs = qint64(st.stx_btime.tv_sec) * 1000000000 + st.stx_btime.tv_nsec;
    return store;
}

QString Unread::Text(const Outcome& aOutcome) const {
    switch (cause) {
    case Cause::None: return QString();
    case Cause::Refused: return settingsWords::SettingsReadRefusal(path, error, settingsWords::StoreUnread(), aOutcome, &place);
    case Cause::Others: return settingsWords::OthersPlace(others, path, aOutcome);
    case Cause::Changing: return settingsWords::Changing(path, false, aOutcome);
    }
    return QString();
}

void Unread::TellDialogOpening(const QString& aCaption) const {
    if (IsRead()) return;
    mZvCommonCalc::ShowWarning(Text({QStringLiteral("Окно показывает значения по умолчанию, а не сохранённые; значения "
                                                    "этого окна сохранены не будут."),
                                     QStringLiteral("откройте окно снова.")}),
                               aCaption);
}

bool Unread::RefusesDialogOk(const QString& aCaption) const {
    if (IsRead()) return false;
    RefuseWrite(Text({QStringLiteral("Окно открыто со значениями по умолчанию, а не с сохранёнными: его значения не "
                                     "сохранены, настройки остались прежними."),
                      QStringLiteral("откройте окно снова.")}));
    mZvCommonCalc::ShowWarning(NotStoredMessage(), aCaption);
    return true;
}

bool Unread::RefuseStore() const {
    return RefuseWrite(Text({QStringLiteral("Значения, полученные вместо сохранённых, не записаны: настройки остались "
                                            "прежними."),
                             QStringLiteral("повторите действие.")}));
}

std::shared_ptr<const IniDocument> Read(const QString& aPath, bool aAfresh) {
    ReadingState& state = Reading();
    StoreLook now = LookAtStore(aPath);
    Cached& cached = state.cache[aPath];
    if (!aAfresh && now.look.IsFile() && now.Unchanged(cached.look))
        return cached.document ? cached.document : NotTaken(aPath, cached.unread);
    const bool user = IsUserStore(aPath);
    if (now.look.IsAbsent()) {
        cached = Cached{now, NoValues(), Unread(), QByteArray()};
        return NoValues();
    }
    // What a refused read leaves is not the file: the next read asks the system again.
    cached = Cached();
    if (now.look.IsRefused()) return NotTaken(aPath, Refused(aPath, now.look.error));
    if (user) {
        if (const Unread others = OthersInPlace(); !others.IsRead()) return NotTaken(aPath, others);
    }
    QByteArray bytes;
    int error = 0;
    if (!ReadWhole(aPath, now, bytes, error)) return NotTaken(aPath, Refused(aPath, error));
    auto document = std::make_shared<const IniDocument>(bytes);
    if (user && FewerThanKnown(now, document->Values().size())) {
        Unread changing;
        changing.cause = Unread::Cause::Changing;
        changing.path = aPath;
        cached = Cached{now, nullptr, changing, QByteArray()};
        return NotTaken(aPath, changing);
    }
    if (user) state.known = Known{now, document->Values().size()};
    cached = Cached{now, document, Unread(), bytes};
    return document;
}

QString SettingsFolder() {
    return QFileInfo(mRegistryTools::UserStorePath()).absolutePath();
}

const Unread& LastUnread() {
    return Reading().last;
}

void NoteUnread(const QString& aFoldedKey) {
    Reading().unreadKeys.insert(aFoldedKey, Reading().last);
}

void NoteRead(const QString& aFoldedKey) {
    Reading().unreadKeys.remove(aFoldedKey);
}

bool HasUnreadKeys() {
    return !Reading().unreadKeys.isEmpty();
}

bool MayWrite(const QString& aFoldedKey) {
    const auto it = Reading().unreadKeys.constFind(aFoldedKey);
    return it == Reading().unreadKeys.cend() || it->RefuseStore();
}

Unread OthersInPlace() {
    using settingsWords::Others;
    const uid_t user = ::geteuid();
    // The folder: another user's, or a link another user made; the user's own link leads on.
    const QString folder = SettingsFolder();
    const fileLook::Look place = fileLook::At(folder);
    if (place.IsLink() && place.owner != user) return OthersAt(Others::FolderLink, folder);
    const fileLook::Look shown = place.IsLink() ? fileLook::Through(folder) : place;
    if (shown.IsFolder() && shown.owner != user) return OthersAt(Others::Folder, folder);
    // The file: the same.
    const QString store = mRegistryTools::UserStorePath();
    const fileLook::Look file = fileLook::At(store);
    if (file.IsLink() && file.owner != user) return OthersAt(Others::FileLink, store);
    const fileLook::Look target = file.IsLink() ? fileLook::Through(store) : file;
    if (target.IsFile() && target.owner != user) return OthersAt(Others::File, store);
    return Unread();
}

bool ReadStoreForChange(std::shared_ptr<const IniDocument>& rDocument, StoreLook& rLook, QString& rError) {
    // Every value not written now comes from the file as the program read it: one the system would not
    // read whole, or would not say is there, refuses the write.
    if (const Unread others = OthersInPlace(); !others.IsRead()) {
        rError = others.Text();
        return false;
    }
    const QString store = mRegistryTools::UserStorePath();
    for (int waited = 0;; waited += kSettleStepMs) {
        rLook = LookAtStore(store);
        if (rLook.look.IsRefused()) {
            rError = settingsWords::SettingsReadRefusal(store, rLook.look.error, settingsWords::StoreUnread());
            return false;
        }
        if (rLook.look.IsAbsent()) {
            rDocument = NoValues();
            return true;
        }
        ReadingState& state = Reading();
        QByteArray bytes;
        int error = 0;
        if (!ReadWhole(store, rLook, bytes, error)) {
            rError = settingsWords::SettingsReadRefusal(store, error, settingsWords::StoreUnread());
            return false;
        }
        // The same bytes as the reading kept: the same values.
        const Cached& kept = state.cache.value(store);
        rDocument = kept.document && kept.bytes == bytes ? kept.document : std::make_shared<const IniDocument>(bytes);
        const qsizetype count = rDocument->Values().size();
        // A file of no values the program knew nothing of is looked at again too: its writer may be
        // about to fill it; one that stays so is taken.
        const bool fewer = FewerThanKnown(rLook, count);
        if (!fewer && (count > 0 || state.known || waited >= kSettleMs)) {
            state.known = Known{rLook, count};
            state.cache.insert(store, Cached{rLook, rDocument, Unread(), bytes});
            return true;
        }
        if (waited >= kSettleMs) {
            rError = settingsWords::Changing(store, true);
            return false;
        }
        QThread::msleep(kSettleStepMs);
    }
}

void NoteWritten(std::shared_ptr<const IniDocument> aDocument, const QByteArray& aBytes, const StoreLook& aLook) {
    ReadingState& state = Reading();
    state.known = Known{aLook, aDocument->Values().size()};
    state.cache.insert(mRegistryTools::UserStorePath(), Cached{aLook, std::move(aDocument), Unread(), aBytes});
}

ReadWatch::ReadWatch() {
    Reading().watches.push_back(this);
}

ReadWatch::~ReadWatch() {
    auto& watches = Reading().watches;
    watches.erase(std::remove(watches.begin(), watches.end(), this), watches.end());
}

}  // namespace mSettingsFile
