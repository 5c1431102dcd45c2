#include "shared/settings_file.h"

#include "shared/checked_file.h"
#include "shared/checked_read.h"
#include "shared/file_look.h"
#include "shared/files.h"
#include "shared/ini_text.h"
#include "shared/program_error.h"
#include "shared/registry_tools.h"
#include "shared/run_folder.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRect>
#include <QSettings>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <limits>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace mSettingsFile {

using iniText::IniMeaning;
using iniText::IniText;
using iniText::ReadableIni;
using iniText::ReadIniValues;

// The text of a value as it stands in the INI file. The settings library reads a value with an
// unquoted comma as a list; a value typed by hand ("--geometry=1,2 %f") is meant as one text.
bool RawIniText(const QString& path, const QString& fullKey, QString& rText, int* rErrno) {
    if (rErrno) *rErrno = 0;
    QByteArray bytes;
    int error = 0;
    if (!ReadFileChecked(path, bytes, error)) {
        // A file that is not there holds no key; one the system would not read is not known to lack it.
        if (rErrno && error != ENOENT) *rErrno = error;
        return false;
    }
    // The general section's keys come as "/Name".
    const QMap<QString, IniText> values = ReadIniValues(bytes);
    const auto it = values.constFind(fullKey.startsWith(QLatin1Char('/')) ? fullKey.mid(1) : fullKey);
    if (it == values.cend()) return false;
    rText = it->text;
    return true;
}

namespace {

// A key the settings library lists that its value() can also reach: value() drops a leading, a
// trailing and a doubled "/", which a key typed by hand may hold.
bool ReachableKey(const QString& aKey) {
    return !aKey.isEmpty() && !aKey.startsWith(QLatin1Char('/')) && !aKey.endsWith(QLatin1Char('/')) &&
           !aKey.contains(QLatin1String("//"));
}

// The library's value of a key it lists; none for one its value() cannot reach.
QVariant HeldValue(QSettings& s, const QString& aKey) {
    return ReachableKey(aKey) ? s.value(aKey) : QVariant();
}

// Writing rewrites the whole file, and would write a text typed by hand with a comma back as a list:
// such values are first put back as the texts they are, as the program read them.
void KeepTypedTexts(QSettings& s, const QMap<QString, IniText>& aRead) {
    for (const QString& key : s.allKeys()) {
        const int type = HeldValue(s, key).typeId();
        const auto read = aRead.constFind(key);
        if ((type == QMetaType::QStringList || type == QMetaType::QVariantList) && read != aRead.cend())
            s.setValue(key, IniMeaning(*read));
    }
}

// The text the settings library writes for a value (a list's items apart), as it writes it.
QString WrittenText(const QVariant& aValue) {
    switch (aValue.typeId()) {
    case QMetaType::UnknownType: return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray: return QStringLiteral("@ByteArray(") + QLatin1String(aValue.toByteArray()) + QLatin1Char(')');
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Float:
    case QMetaType::Double: {
        const QString text = aValue.toString();
        if (text.contains(QChar::Null)) return QStringLiteral("@String(") + text + QLatin1Char(')');
        return text.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + text : text;
    }
    case QMetaType::QRect: {
        const QRect r = aValue.toRect();
        return QString::asprintf("@Rect(%d %d %d %d)", r.x(), r.y(), r.width(), r.height());
    }
    case QMetaType::QSize: return QString::asprintf("@Size(%d %d)", aValue.toSize().width(), aValue.toSize().height());
    case QMetaType::QPoint: return QString::asprintf("@Point(%d %d)", aValue.toPoint().x(), aValue.toPoint().y());
    default: {
        const bool time = aValue.typeId() == QMetaType::QDateTime;
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(time ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
        stream << aValue;
        return QLatin1String(time ? "@DateTime(" : "@Variant(") + QLatin1String(bytes) + QLatin1Char(')');
    }
    }
}

// What a value the settings library holds means once it has written it: the text the program reads
// back from the file (IniMeaning).
QString HeldMeaning(const QVariant& aValue) {
    const int type = aValue.typeId();
    if (type != QMetaType::QStringList && (type != QMetaType::QVariantList || aValue.toList().size() == 1))
        return IniMeaning({WrittenText(aValue), false});
    QStringList items;
    for (const QVariant& item : aValue.toList())
        items << WrittenText(item);
    return items.isEmpty() ? QStringLiteral("@Invalid()") : IniMeaning({items.join(QStringLiteral(", ")), items.size() > 1});
}

// The settings library's object over a copy: it writes the copy only when the program syncs it,
// never on its own from the event loop (a write of the library may read the copy again, unchecked,
// and keep what that read gave in place of what it held).
class CopySettings : public QSettings {
public:
    using QSettings::QSettings;

protected:
    bool event(QEvent* aEvent) override {
        return aEvent->type() == QEvent::UpdateRequest || QSettings::event(aEvent);
    }
};

// The copy of the user's file that the settings library edits, and what the file held: the values
// the program read from it itself (checked), and what the library holds for each once it was found
// to hold exactly those (a change is a value the library holds otherwise since).
struct Copy {
    QString path;
    std::unique_ptr<QSettings> settings;
    fileLook::Look store;             // the settings file the copy was made from
    qint64 storeTime = 0;             // its time, when it was a file
    QMap<QString, IniText> read;      // its values as the program read them
    QHash<QString, QVariant> held;    // the library's values of them
};

// A read of the user's file that gave its reader no value the program could vouch for (the system
// refused it, or the library read other values than the file holds): the file, and the system's
// error number (0 when none is known).
struct UnreadStore {
    QString path;
    int error = 0;
};

struct State {
    int depth = 0;              // open batches
    std::unique_ptr<Copy> copy; // the open batch's copy
    bool failed = false;        // a write of the open batch failed
    QString error;
    quint64 copies = 0;
    // Since the last write: a reader that may have got the defaults for values the file holds would
    // write them back as its change.
    std::optional<UnreadStore> unread;
};
State g;

const QString kCannotStore = QStringLiteral("Значение не удалось записать в копию файла настроек.");

void TopLevel(QSettings& s) {
    while (!s.group().isEmpty())
        s.endGroup();
}

void Discard(std::unique_ptr<Copy>& copy) {
    if (!copy) return;
    copy->settings.reset();
    QFile::remove(copy->path);
    copy.reset();
}

// The copies lie beside the settings file, on its own disk: ".registry.ini.copy-<pid>-<n>".
QString CopyPrefix() {
    return QStringLiteral(".") + QFileInfo(mRegistryTools::UserStorePath()).fileName() + QStringLiteral(".copy-");
}

QString SettingsFolder() {
    return QFileInfo(mRegistryTools::UserStorePath()).absolutePath();
}

// What the settings' disk refused, in the form of every refusal of the disk: what was not done (aWhat,
// or what aErrno tells), the system's reason, the folder, what to do. aErrno 0: no system call
// failed, no reason is given. aPlace: what aFolder is to the settings (their own folder by default).
// aOutcome: what that means for the settings; aAgain: how the remedy ends (what to do once it is done).
QString Refusal(int aErrno, const QString& aFolder, const QString& aWhat = QString(),
                const QString& aPlace = QStringLiteral("Папка настроек"), const QString& aRemedy = QString(),
                const QString& aOutcome = QStringLiteral("Настройки остались прежними."),
                const QString& aAgain = QStringLiteral("повторите действие.")) {
    QString what, place = aPlace, remedy;
    switch (mErrorHandling::ShortageOfErrno(aErrno)) {
    case ProgramError::Shortage::Room:
        what = QStringLiteral("На диске недостаточно места.");
        remedy = QStringLiteral("Освободите место на этом диске и ") + aAgain;
        break;
    case ProgramError::Shortage::Rights:
        what = QStringLiteral("Нет прав на запись в папку настроек (или диск доступен только для чтения).");
        remedy = QStringLiteral("Разрешите запись в эту папку (или попросите об этом администратора) и ") + aAgain;
        break;
    default:
        if (aErrno == ENOTDIR || aErrno == EEXIST) {
            what = QStringLiteral("На месте папки настроек стоит файл.");
            place = QStringLiteral("Файл");
            remedy = QStringLiteral("Удалите или переименуйте этот файл и ") + aAgain;
        } else if (aErrno == ENAMETOOLONG) {
            what = QStringLiteral("Путь к папке настроек слишком длинный.");
            remedy = QStringLiteral("Задайте папку настроек с более коротким путём (переменная окружения "
                                    "XDG_CONFIG_HOME) и перезапустите программу.");
        } else {
            what = QStringLiteral("Диск не смог прочитать или записать файл настроек.");
            remedy = QStringLiteral("Проверьте диск, на котором лежит эта папка, и ") + aAgain;
        }
    }
    return (aWhat.isEmpty() ? what : aWhat) + mErrorHandling::ReasonAndPlaceLines(aErrno, place, QDir::cleanPath(aFolder)) +
           aOutcome + QStringLiteral("\r\n") + (aRemedy.isEmpty() ? remedy : aRemedy);
}

// A file at aPath that its bits keep from the user (aMode: R_OK or W_OK): the file itself is then
// the place to open up. A look the system refused says no such thing.
bool ForbidsItsUser(const QString& aPath, int aMode) {
    if (!fileLook::Through(aPath).IsFile()) return false;
    if (::access(QFile::encodeName(aPath).constData(), aMode) == 0) return false;
    return mErrorHandling::ShortageOfErrno(errno) == ProgramError::Shortage::Rights;
}

// A read of the settings file (or of its copy) at aPath that the system refused: nothing is
// written, so no stored value is lost to a file read short. aWhat: what could not be read.
QString SettingsReadRefusal(const QString& aPath, int aErrno, const QString& aWhat,
                            const QString& aOutcome = QStringLiteral("Настройки остались прежними."),
                            const QString& aAgain = QStringLiteral("повторите действие.")) {
    const QString what = aWhat.arg(QDir::toNativeSeparators(aPath));
    if (mErrorHandling::ShortageOfErrno(aErrno) != ProgramError::Shortage::Rights)
        return Refusal(aErrno, QFileInfo(aPath).absolutePath(), what, QStringLiteral("Папка настроек"), QString(),
                       aOutcome, aAgain);
    if (ForbidsItsUser(aPath, R_OK))
        return Refusal(aErrno, aPath, what, QStringLiteral("Файл настроек"),
                       QStringLiteral("Разрешите чтение этого файла (или попросите об этом администратора) и ") + aAgain,
                       aOutcome, aAgain);
    // The folder the system would not let the user into: the settings' own, or one above it (its
    // nearest one the system shows).
    const QString own = QDir::cleanPath(QFileInfo(aPath).absolutePath());
    const QString closed = fileLook::NearestFolder(aPath);
    return Refusal(aErrno, closed.isEmpty() ? own : closed, what,
                   closed.isEmpty() || closed == own ? QStringLiteral("Папка настроек") : QStringLiteral("Папка"),
                   QStringLiteral("Разрешите доступ к этой папке (или попросите об этом администратора) и ") + aAgain,
                   aOutcome, aAgain);
}

const QString kStoreUnread = QStringLiteral("Не удалось прочитать файл настроек \"%1\".");
const QString kCopyUnread = QStringLiteral("Не удалось прочитать копию файла настроек \"%1\".");

// The folder aNotMade on the way to the settings could not be made. The system refused it in the
// folder above it, which exists: that one is named (the one not made is no place to open up), but
// for a file standing where the folder goes and a path too long, where the name itself is at fault.
QString FolderNotMade(int aErrno, const QString& aNotMade) {
    if (aErrno == EEXIST || aErrno == ENOTDIR || aErrno == ENAMETOOLONG)
        return Refusal(aErrno == EEXIST ? ENOTDIR : aErrno, aNotMade);
    const QString what = mErrorHandling::ShortageOfErrno(aErrno) == ProgramError::Shortage::Rights
                             ? QStringLiteral("Нет прав на запись в папку, в которой создаётся папка настроек (или "
                                              "диск доступен только для чтения).")
                             : QString();
    return QStringLiteral("Не удалось создать папку \"%1\".\r\n").arg(QDir::toNativeSeparators(QDir::cleanPath(aNotMade))) +
           Refusal(aErrno, QFileInfo(aNotMade).absolutePath(), what, QStringLiteral("Папка"));
}

// A failed checked write of aPath told as a refusal: for a refused right the writer's own words (they
// name the file or the folder refused) and, when the file itself may not be written, that file as
// the place to open up; else the words of the system's error.
QString WriteRefusal(const QString& aPath, const QString& aWriterText, int aErrno) {
    const bool refusedRight = aErrno == EACCES || aErrno == EPERM;
    if (refusedRight && ForbidsItsUser(aPath, W_OK))
        return Refusal(aErrno, aPath, aWriterText, QStringLiteral("Файл настроек"),
                       QStringLiteral("Разрешите запись в этот файл (или попросите об этом администратора) и "
                                      "повторите действие."));
    return Refusal(aErrno, QFileInfo(aPath).absolutePath(), refusedRight ? aWriterText : QString());
}

// A new settings file holds the taxpayer's data: readable by the user alone. One that exists keeps
// the bits its user gave it.
constexpr int kNewSettingsMode = 0600;

// The copies hold every setting: no more readable than the settings file (aStore), and by the user
// alone while there is none. The library must write them, so they are the user's to read and write
// whatever the settings file's bits: a settings file the user may not write is told when the file is
// written, not as a copy that cannot be. The settings library's own temporary file of a copy takes
// the copy's bits.
int CopyMode(const fileLook::Look& aStore) {
    return aStore.IsFile() ? int(aStore.mode & 0777) | S_IRUSR | S_IWUSR : kNewSettingsMode;
}

// A copy of its own holding these bytes, opened by the settings library.
std::unique_ptr<Copy> NewCopy(const QString& folder, const QByteArray& bytes, int aMode, QString& rError) {
    auto copy = std::make_unique<Copy>();
    // A name of its own each time: the settings library keeps what it read of a file by its name.
    copy->path = folder + QLatin1Char('/') + CopyPrefix() + QStringLiteral("%1-%2").arg(::getpid()).arg(++g.copies);
    QString cause;
    int error = 0;
    if (!WriteFileChecked(copy->path, bytes, cause, &error, aMode)) {
        rError = WriteRefusal(copy->path, cause, error);
        return nullptr;
    }
    copy->settings = std::make_unique<CopySettings>(copy->path, QSettings::IniFormat);
    return copy;
}

QHash<QString, QVariant> HeldValues(QSettings& s) {
    QHash<QString, QVariant> held;
    for (const QString& key : s.allKeys())
        held.insert(key, HeldValue(s, key));
    return held;
}

// Whether the settings library read the copy as the program wrote it: exactly the keys the program
// read, and each text of the same meaning. A read of the library that the system refused or cut
// short leaves keys out or a text cut, and its write would drop what it missed.
bool HoldsWhatWasRead(const QHash<QString, QVariant>& aHeld, const QMap<QString, IniText>& aRead) {
    if (aHeld.size() != aRead.size()) return false;
    for (auto it = aRead.cbegin(); it != aRead.cend(); ++it) {
        const auto held = aHeld.constFind(it.key());
        if (held == aHeld.cend()) return false;
        if (held->typeId() == QMetaType::QString && ReachableKey(it.key()) && held->toString() != IniMeaning(*it))
            return false;
    }
    return true;
}

std::unique_ptr<Copy> MakeCopy(QString& rError) {
    // Beside the settings file: storing them needs room on its disk, not on another. A folder made
    // for them is the user's alone; one the system will not let the user look into is the refused
    // read of the file in it, not a folder to make.
    const QString folder = SettingsFolder();
    const QString store = mRegistryTools::UserStorePath();
    if (const fileLook::Look place = fileLook::Through(folder); place.IsRefused()) {
        rError = SettingsReadRefusal(store, place.error, kStoreUnread);
        return nullptr;
    } else if (!place.IsFolder()) {
        QString notMade;
        if (const int error = mZvFilesOld::MakeFolders(folder, notMade, mZvFilesOld::kPrivateFolderMode); error != 0) {
            // A file where a folder goes is told as such (ENOTDIR), as for the working data's folder.
            rError = FolderNotMade(error, notMade);
            return nullptr;
        }
    }
    // Every value not written now comes from the file as the program read it: one the system would
    // not read whole, or would not say is there, refuses the write.
    // Its time too, to know it is still the same file when the copy replaces it.
    const fileLook::Look look = fileLook::Through(store);
    int error = look.IsRefused() ? look.error : 0;
    QByteArray bytes;
    if (error != 0 || (!look.IsAbsent() && !ReadFileChecked(store, bytes, error))) {
        rError = SettingsReadRefusal(store, error, kStoreUnread);
        return nullptr;
    }
    const QByteArray readable = ReadableIni(bytes);
    std::unique_ptr<Copy> copy = NewCopy(folder, readable, CopyMode(look), rError);
    if (!copy) return nullptr;
    copy->store = look;
    copy->storeTime = look.modifiedNs;
    copy->read = ReadIniValues(readable);
    if (!HoldsWhatWasRead(HeldValues(*copy->settings), copy->read)) {
        // The library's own read of the copy is not checked: no system reason is known.
        rError = SettingsReadRefusal(copy->path, 0, kCopyUnread);
        Discard(copy);
        return nullptr;
    }
    KeepTypedTexts(*copy->settings, copy->read);
    copy->held = HeldValues(*copy->settings);
    if (copy->settings->status() != QSettings::FormatError) return copy;
    // A line the library still could not read would stay a format error of the copy for good, which
    // would hide the outcome of every write: the copy starts again from what the library did read.
    std::unique_ptr<Copy> clean = NewCopy(folder, QByteArray(), CopyMode(look), rError);
    if (clean) {
        for (auto it = copy->held.cbegin(); it != copy->held.cend(); ++it)
            clean->settings->setValue(it.key(), it.value());
        clean->store = look;
        clean->storeTime = copy->storeTime;
        clean->read = copy->read;
        clean->held = HeldValues(*clean->settings);
    }
    Discard(copy);
    return clean;
}

// Whether the INI text holds exactly these keys, each value of this meaning.
bool HoldsExactly(const QByteArray& aBytes, const QMap<QString, QString>& aMeant) {
    const QMap<QString, IniText> values = ReadIniValues(aBytes);
    if (values.size() != aMeant.size()) return false;
    for (auto it = aMeant.cbegin(); it != aMeant.cend(); ++it) {
        const auto value = values.constFind(it.key());
        if (value == values.cend() || IniMeaning(*value) != *it) return false;
    }
    return true;
}

// Readers of the settings library see a changed file by its size and time to the millisecond: a
// file of the same size written within the same millisecond (aBeforeNs: the old file's time) is given
// a later time.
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

// The settings library writes U+FEFF as it is, but reading drops it where it starts a value or
// follows an escape: the file holds it as the escape the library reads back, and the hex digits
// after it escaped too, so that they are not taken for part of it.
QByteArray WithMarksEscaped(const QByteArray& aBytes) {
    const qsizetype start = aBytes.startsWith(iniText::Utf8Mark()) ? iniText::Utf8Mark().size() : 0;
    qsizetype at = aBytes.indexOf(iniText::Utf8Mark(), start);
    if (at < 0) return aBytes;
    QByteArray out;
    out.reserve(aBytes.size() + 16);
    qsizetype from = 0;
    for (; at >= 0; at = aBytes.indexOf(iniText::Utf8Mark(), from)) {
        out.append(aBytes.constData() + from, at - from);
        out.append("\\xfeff");
        from = at + iniText::Utf8Mark().size();
        for (; from < aBytes.size() && std::isxdigit(static_cast<unsigned char>(aBytes[from])); ++from)
            out.append("\\x").append(QByteArray::number(static_cast<unsigned char>(aBytes[from]), 16));
    }
    out.append(aBytes.constData() + from, aBytes.size() - from);
    return out;
}

bool Publish(Copy& copy, QString& rError) {
    QSettings& s = *copy.settings;
    TopLevel(s);
    // What the file is to hold: every value as the program read it from the file, but those the
    // changes set or removed (the library's values other than it held once the copy was checked).
    // Taken before the library writes: its write may read the copy again, unchecked.
    QMap<QString, QString> meant;
    for (const QString& key : s.allKeys()) {
        const QVariant now = HeldValue(s, key);
        const auto held = copy.held.constFind(key);
        const bool kept = held != copy.held.cend() && held->typeId() == now.typeId() && *held == now;
        meant.insert(key, kept ? IniMeaning(copy.read.value(key)) : HeldMeaning(now));
    }
    s.sync();
    QByteArray bytes;
    int unread = 0;
    if (s.status() == QSettings::NoError && !ReadFileChecked(copy.path, bytes, unread)) {
        rError = SettingsReadRefusal(copy.path, unread, kCopyUnread);
        return false;
    }
    bytes = WithMarksEscaped(bytes);
    const QString folder = QFileInfo(copy.path).absolutePath();
    if (s.status() != QSettings::NoError || !HoldsExactly(bytes, meant)) {
        // The settings library does not say why its write fell short; the disk may show it.
        switch (FolderShortage(folder)) {
        case ProgramError::Shortage::Room: rError = Refusal(ENOSPC, folder); break;
        case ProgramError::Shortage::Rights: rError = Refusal(EACCES, folder); break;
        default: rError = Refusal(0, folder, QStringLiteral("Копия файла настроек записана не полностью."));
        }
        return false;
    }
    // Replaced only as the copy was made of it: a file the system will not look at now, or one that
    // came, went or changed since, is not the one whose values the copy holds.
    const QString target = mRegistryTools::UserStorePath();
    const fileLook::Look look = fileLook::Through(target);
    if (look.IsRefused()) {
        rError = SettingsReadRefusal(target, look.error, kStoreUnread);
        return false;
    }
    if (look.kind != copy.store.kind || look.size != copy.store.size || look.modifiedNs != copy.storeTime) {
        rError = Refusal(0, folder, QStringLiteral("Файл настроек изменился, пока записывались настройки."),
                         QStringLiteral("Папка настроек"), QStringLiteral("Повторите действие."));
        return false;
    }
    QString cause;
    int error = 0;
    if (!WriteFileChecked(target, bytes, cause, &error, kNewSettingsMode)) {
        rError = WriteRefusal(target, cause, error);
        return false;
    }
    // The readers of the library compare its time.
    if (look.IsFile()) KeepTimesIncreasing(target, look.modifiedNs);
    return true;
}

} // namespace

namespace {

// A write after a read that gave the defaults for values the file holds is refused once, told as the
// refused read: its reader may mean to store what it was given (a list with one entry added).
bool RefusedAfterUnreadStore(QString& rError) {
    if (!g.unread) return false;
    rError = SettingsReadRefusal(g.unread->path, g.unread->error, kStoreUnread);
    g.unread.reset();
    return true;
}

}  // namespace

bool Edit(const std::function<bool(QSettings&)>& aChange) {
    if (g.depth > 0) {
        if (!g.copy) return false;
        TopLevel(*g.copy->settings);
        const bool ok = aChange(*g.copy->settings);
        TopLevel(*g.copy->settings);
        if (!ok) {
            g.failed = true;
            if (g.error.isEmpty()) g.error = kCannotStore;
        }
        return ok;
    }
    QString error;
    std::unique_ptr<Copy> copy = RefusedAfterUnreadStore(error) ? nullptr : MakeCopy(error);
    bool ok = false;
    if (copy) {
        ok = aChange(*copy->settings);
        if (!ok) error = kCannotStore;
        ok = ok && Publish(*copy, error);
    }
    Discard(copy);
    if (!ok) g.error = error;
    return ok;
}

namespace {

// The user's file as the program read it, for the settings library to read the same: the file's
// size and time when it was read, what it holds, and the copy the library reads in its place (empty
// text: the file as it stands; a copy leaves out the lines the library would misread).
struct ReadCopy {
    qint64 size = -1;
    qint64 time = 0;
    QString path;
    QMap<QString, IniText> values;
    bool known = false;  // values are what the library is to read
    int error = 0;       // why the file could not be read
};
QHash<QString, ReadCopy> gReadCopies;

// The copy for the file as it now stands: made again only when the file changed.
const ReadCopy& CopyForReading(const QString& aPath, const fileLook::Look& aNow) {
    ReadCopy& r = gReadCopies[aPath];
    if (r.known && r.size == aNow.size && r.time == aNow.modifiedNs &&
        (r.path.isEmpty() || fileLook::Through(r.path).IsFile()))
        return r;
    if (!r.path.isEmpty()) QFile::remove(r.path);
    r = ReadCopy();
    r.size = aNow.size;
    r.time = aNow.modifiedNs;
    QByteArray bytes;
    if (!ReadFileChecked(aPath, bytes, r.error)) return r;
    const QByteArray readable = ReadableIni(bytes);
    r.values = ReadIniValues(readable);
    if (readable == bytes) {
        r.known = true;
        return r;
    }
    // A name of its own each time: the settings library keeps what it read of a file by its name.
    // Without one the library reads the file itself, lines it misreads and all: not what the program
    // read, so not checked against it.
    const QString folder = mxRunFolder::Path();
    const QString path = folder + QStringLiteral("settings-read-%1.ini").arg(++g.copies);
    QString cause;
    if (!folder.isEmpty() && WriteFileChecked(path, readable, cause, nullptr, kNewSettingsMode)) {
        r.path = path;
        r.known = true;
    }
    return r;
}

} // namespace

std::unique_ptr<QSettings> OpenForReading(const QString& aPath) {
    // The settings library tells of a line it cannot read only when it parses the file, and it
    // parses a file once until the file changes: the file is looked at here by its own time. The
    // library's own read is not checked: what it gives is held against what the program read. Where
    // the system will not let the file be read, or the library read other values, the reader gets
    // what the library gave (the defaults, maybe), and the next write of the user's file is refused
    // as that read, lest the reader store what it was given over what the file holds.
    const fileLook::Look look = fileLook::Through(aPath);
    int error = look.IsRefused() ? look.error : 0;
    const ReadCopy* copy = look.IsFile() ? &CopyForReading(aPath, look) : nullptr;
    if (copy && copy->error != 0) error = copy->error;
    auto settings = std::make_unique<QSettings>(copy && !copy->path.isEmpty() ? copy->path : aPath, QSettings::IniFormat);
    const bool unread = error != 0 || (copy && copy->known && !HoldsWhatWasRead(HeldValues(*settings), copy->values));
    if (unread && aPath == mRegistryTools::UserStorePath()) g.unread = UnreadStore{aPath, error};
    return settings;
}

QSettings* PendingCopy() {
    if (g.depth == 0 || !g.copy) return nullptr;
    TopLevel(*g.copy->settings);
    return g.copy->settings.get();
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
// settings library makes beside it: its lock (and the lock it takes while it removes a stale one)
// and its temporary file, ".XXXXXX" of six letters.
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
    // No file: no settings yet. One the system will not say is there is told as its refused read.
    const QString store = mRegistryTools::UserStorePath();
    const fileLook::Look look = fileLook::Through(store);
    if (look.IsAbsent()) return QString();
    QByteArray bytes;
    int error = look.error;
    if (!look.IsRefused() && ReadFileChecked(store, bytes, error)) return QString();
    return SettingsReadRefusal(store, error, kStoreUnread,
                               QStringLiteral("Программа работает с настройками по умолчанию (сведения о "
                                              "налогоплательщике, папка справочников, последние файлы). Файл настроек "
                                              "не изменится, пока его нельзя прочитать: изменённые настройки не "
                                              "сохранятся."),
                               QStringLiteral("перезапустите программу."));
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
    g.copy = RefusedAfterUnreadStore(g.error) ? nullptr : MakeCopy(g.error);
    g.failed = !g.copy;
}

Batch::~Batch() {
    if (!m_done && g.depth > 1) {
        g.failed = true;
        if (g.error.isEmpty()) g.error = kCannotStore;
    }
    if (--g.depth == 0) Discard(g.copy);
}

bool Batch::Commit() {
    if (m_done) return !g.failed;
    m_done = true;
    if (g.depth > 1) return !g.failed;
    const bool ok = !g.failed && g.copy && Publish(*g.copy, g.error);
    Discard(g.copy);
    return ok;
}

} // namespace mSettingsFile
