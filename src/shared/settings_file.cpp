#include "shared/settings_file.h"

#include "shared/checked_file.h"
#include "shared/checked_read.h"
#include "shared/files.h"
#include "shared/program_error.h"
#include "shared/registry_tools.h"
#include "shared/run_folder.h"
#include "shared/utf8_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <limits>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace mSettingsFile {

namespace {

// A key or section name of the INI file: "%XX" is a byte, "%UXXXX" a UTF-16 unit.
QString UnescapedIniKey(QStringView key) {
    QString out;
    for (qsizetype i = 0; i < key.size(); ++i) {
        bool ok = false;
        if (key[i] == QLatin1Char('%') && i + 5 < key.size() && key[i + 1] == QLatin1Char('U')) {
            const uint u = key.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(u));
                i += 5;
                continue;
            }
        }
        if (key[i] == QLatin1Char('%') && i + 2 < key.size()) {
            const uint b = key.mid(i + 1, 2).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(b));
                i += 2;
                continue;
            }
        }
        out += key[i];
    }
    return out;
}

// A value of the INI file as one text: quotes group, backslash escapes as the settings library
// writes them, and commas are plain characters.
QString UnescapedIniText(QStringView raw) {
    QString out;
    bool quoted = false;
    qsizetype keep = 0; // length that trailing blanks may not be cut below
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            keep = out.size();
        } else if (c == QLatin1Char('\\') && i + 1 < raw.size()) {
            const QChar e = raw[++i];
            switch (e.unicode()) {
            case 'n':
                out += QLatin1Char('\n');
                break;
            case 'r':
                out += QLatin1Char('\r');
                break;
            case 't':
                out += QLatin1Char('\t');
                break;
            case 'a':
                out += QLatin1Char('\a');
                break;
            case 'b':
                out += QLatin1Char('\b');
                break;
            case 'f':
                out += QLatin1Char('\f');
                break;
            case 'v':
                out += QLatin1Char('\v');
                break;
            case '0':
                out += QChar(0);
                break;
            case 'x': {
                // As the library reads it: every hex digit that follows, the unit of their value.
                const auto digit = [](char16_t u) {
                    return u >= u'0' && u <= u'9' ? int(u - u'0')
                           : u >= u'a' && u <= u'f' ? int(u - u'a' + 10)
                           : u >= u'A' && u <= u'F' ? int(u - u'A' + 10)
                                                    : -1;
                };
                uint unit = 0;
                for (; i + 1 < raw.size() && digit(raw[i + 1].unicode()) >= 0; ++i)
                    unit = (unit << 4) | uint(digit(raw[i + 1].unicode()));
                out += QChar(char16_t(unit));
                break;
            }
            default:
                out += e;
                break;
            }
            keep = out.size();
        } else {
            out += c;
            if (quoted) keep = out.size();
        }
    }
    while (out.size() > keep && (out.endsWith(QLatin1Char(' ')) || out.endsWith(QLatin1Char('\t'))))
        out.chop(1);
    return out;
}

// One line of an INI file as the settings library reads it when the line stands alone: a ";"
// outside quotes ends it (a comment follows), "=" outside quotes parts key and value.
struct IniLine {
    enum Kind { Blank, Comment, Section, Key, Unreadable };
    Kind kind = Blank;
    QByteArrayView text;   // from its first non-blank character to its end or its comment
    qsizetype equals = -1; // Key: where its "=" stands in text
    QByteArrayView name;   // Section: between "[" and "]", blanks around it dropped
};

bool IsIniBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// aLine: one line of the file without its line end. Unreadable: a line without "=", a "[name"
// without "]", and a line whose open quote or final "\" the library would carry on into the lines
// after it (taking them for part of this one).
IniLine ReadIniLine(QByteArrayView aLine) {
    IniLine line;
    qsizetype start = 0;
    while (start < aLine.size() && IsIniBlank(aLine[start]))
        ++start;
    if (start == aLine.size()) return line;
    if (aLine[start] == ';') {
        line.kind = IniLine::Comment;
        return line;
    }
    bool quoted = false;
    qsizetype end = aLine.size();
    qsizetype equals = -1;
    for (qsizetype i = start; i < aLine.size(); ++i) {
        const char c = aLine[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (c == '\\') {
            if (++i == aLine.size()) quoted = true;
        } else if (!quoted && c == ';') {
            end = i;
            break;
        } else if (!quoted && c == '=' && equals < 0) {
            equals = i - start;
        }
    }
    line.kind = IniLine::Unreadable;
    if (quoted) return line;
    line.text = aLine.sliced(start, end - start);
    if (line.text.startsWith('[')) {
        const qsizetype close = line.text.indexOf(']');
        if (close < 0) return line;
        line.name = line.text.sliced(1, close - 1).trimmed();
        line.kind = IniLine::Section;
    } else if (equals >= 0) {
        line.equals = equals;
        line.kind = IniLine::Key;
    }
    return line;
}

const QByteArray kUtf8Mark("\xEF\xBB\xBF");

// Calls aVisit(line, its bytes with their line end) for each line of an INI file, after the UTF-8
// byte order mark the library skips at its start.
template <class Visit>
void ForEachIniLine(const QByteArray& aBytes, Visit aVisit) {
    const qsizetype n = aBytes.size();
    qsizetype pos = aBytes.startsWith(kUtf8Mark) ? kUtf8Mark.size() : 0;
    while (pos < n) {
        qsizetype end = pos;
        while (end < n && aBytes[end] != '\n' && aBytes[end] != '\r')
            ++end;
        qsizetype next = end;
        if (next < n && aBytes[next++] == '\r' && next < n && aBytes[next] == '\n') ++next;
        aVisit(ReadIniLine(QByteArrayView(aBytes).sliced(pos, end - pos)), QByteArrayView(aBytes).sliced(pos, next - pos));
        pos = next;
    }
}

// The file as the settings library is to read it: line by line, as the user sees it. A line the
// library cannot read alone is left out, so the keys after it stay in the section they stand in
// and keep their values (the library would put them into a section named by an unclosed "[name",
// or take the lines up to the next quote for part of the bad one); the next write drops it. A
// section without a name ("[]") is the general one, where the library writes its keys back.
QByteArray ReadableIni(const QByteArray& aBytes) {
    QByteArray out;
    out.reserve(aBytes.size());
    if (aBytes.startsWith(kUtf8Mark)) out.append(kUtf8Mark);
    ForEachIniLine(aBytes, [&out](const IniLine& line, QByteArrayView bytes) {
        if (line.kind == IniLine::Unreadable) return;
        if (line.kind == IniLine::Section && line.name.isEmpty())
            out.append("[General]\n");
        else
            out.append(bytes);
    });
    return out;
}

} // namespace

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
    const QString wanted = fullKey.startsWith(QLatin1Char('/')) ? fullKey.mid(1) : fullKey;
    QString section;
    bool found = false;
    // Read as the library reads it: of two lines of one key the later one holds.
    ForEachIniLine(bytes, [&](const IniLine& line, QByteArrayView) {
        if (line.kind == IniLine::Section) {
            section = UnescapedIniKey(QString::fromUtf8(line.name));
            return;
        }
        if (line.kind != IniLine::Key) return;
        QString key = UnescapedIniKey(QString::fromUtf8(line.text.first(line.equals)).trimmed()).replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!section.isEmpty() && section.compare(QLatin1String("General"), Qt::CaseInsensitive) != 0)
            key = section + QLatin1Char('/') + key;
        if (key != wanted) return;
        const QByteArrayView value = line.text.sliced(line.equals + 1);
        rText = UnescapedIniText(utf8::ToQString(value.data(), value.size()).trimmed());
        found = true;
    });
    return found;
}

namespace {

// Writing rewrites the whole file, and would write a text typed by hand with a comma back as a list:
// such values are first put back as the texts they are. The system's error number when the file
// could not be read for it (the values would then be written back changed), else 0.
int KeepTypedTexts(QSettings& s) {
    for (const QString& key : s.allKeys()) {
        if (s.value(key).typeId() != QMetaType::QStringList) continue;
        QString text;
        int error = 0;
        if (RawIniText(s.fileName(), key, text, &error))
            s.setValue(key, text);
        else if (error != 0)
            return error;
    }
    return 0;
}

// The copy of the user's file that the settings library edits.
struct Copy {
    QString path;
    std::unique_ptr<QSettings> settings;
};

struct State {
    int depth = 0;              // open batches
    std::unique_ptr<Copy> copy; // the open batch's copy
    bool failed = false;        // a write of the open batch failed
    QString error;
    quint64 copies = 0;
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

// A read of the settings file (or of its copy) at aPath that the system refused: nothing is
// written, so no stored value is lost to a file read short. aWhat: what could not be read.
QString SettingsReadRefusal(const QString& aPath, int aErrno, const QString& aWhat,
                            const QString& aOutcome = QStringLiteral("Настройки остались прежними."),
                            const QString& aAgain = QStringLiteral("повторите действие.")) {
    const QString what = aWhat.arg(QDir::toNativeSeparators(aPath));
    if (mErrorHandling::ShortageOfErrno(aErrno) != ProgramError::Shortage::Rights)
        return Refusal(aErrno, QFileInfo(aPath).absolutePath(), what, QStringLiteral("Папка настроек"), QString(),
                       aOutcome, aAgain);
    const QByteArray native = QFile::encodeName(aPath);
    if (::access(native.constData(), F_OK) == 0 && ::access(native.constData(), R_OK) != 0)
        return Refusal(aErrno, aPath, what, QStringLiteral("Файл настроек"),
                       QStringLiteral("Разрешите чтение этого файла (или попросите об этом администратора) и ") + aAgain,
                       aOutcome, aAgain);
    return Refusal(aErrno, QFileInfo(aPath).absolutePath(), what, QStringLiteral("Папка настроек"),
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
    const QByteArray native = QFile::encodeName(aPath);
    if (refusedRight && ::access(native.constData(), F_OK) == 0 && ::access(native.constData(), W_OK) != 0)
        return Refusal(aErrno, aPath, aWriterText, QStringLiteral("Файл настроек"),
                       QStringLiteral("Разрешите запись в этот файл (или попросите об этом администратора) и "
                                      "повторите действие."));
    return Refusal(aErrno, QFileInfo(aPath).absolutePath(), refusedRight ? aWriterText : QString());
}

// A new settings file holds the taxpayer's data: readable by the user alone. One that exists keeps
// the bits its user gave it.
constexpr int kNewSettingsMode = 0600;

// The copies hold every setting: no more readable than the settings file, and by the user alone while
// there is none. The library must write them, so they are the user's to read and write whatever the
// settings file's bits: a settings file the user may not write is told when the file is written,
// not as a copy that cannot be. The settings library's own temporary file of a copy takes the copy's
// bits.
int CopyMode() {
    struct stat st {};
    return ::stat(QFile::encodeName(mRegistryTools::UserStorePath()).constData(), &st) == 0
               ? int(st.st_mode & 0777) | S_IRUSR | S_IWUSR
               : kNewSettingsMode;
}

// A copy of its own holding these bytes, opened by the settings library.
std::unique_ptr<Copy> NewCopy(const QString& folder, const QByteArray& bytes, QString& rError) {
    auto copy = std::make_unique<Copy>();
    // A name of its own each time: the settings library keeps what it read of a file by its name.
    copy->path = folder + QLatin1Char('/') + CopyPrefix() + QStringLiteral("%1-%2").arg(::getpid()).arg(++g.copies);
    QString cause;
    int error = 0;
    if (!WriteFileChecked(copy->path, bytes, cause, &error, CopyMode())) {
        rError = WriteRefusal(copy->path, cause, error);
        return nullptr;
    }
    copy->settings = std::make_unique<QSettings>(copy->path, QSettings::IniFormat);
    return copy;
}

std::unique_ptr<Copy> MakeCopy(QString& rError) {
    // Beside the settings file: storing them needs room on its disk, not on another. A folder made
    // for them is the user's alone.
    const QString folder = SettingsFolder();
    QString notMade;
    if (const int error = mZvFilesOld::MakeFolders(folder, notMade, mZvFilesOld::kPrivateFolderMode); error != 0) {
        // A file where a folder goes is told as such (ENOTDIR), as for the working data's folder.
        rError = FolderNotMade(error, notMade);
        return nullptr;
    }
    // Every value not written now comes from the file as it was read: one the system would not read
    // whole refuses the write.
    QByteArray bytes;
    const QString store = mRegistryTools::UserStorePath();
    if (QFile::exists(store)) {
        int error = 0;
        if (!ReadFileChecked(store, bytes, error)) {
            rError = SettingsReadRefusal(store, error, kStoreUnread);
            return nullptr;
        }
    }
    std::unique_ptr<Copy> copy = NewCopy(folder, ReadableIni(bytes), rError);
    if (!copy) return nullptr;
    if (const int error = KeepTypedTexts(*copy->settings); error != 0) {
        rError = SettingsReadRefusal(copy->path, error, kCopyUnread);
        Discard(copy);
        return nullptr;
    }
    if (copy->settings->status() != QSettings::FormatError) return copy;
    // A line the library still could not read would stay a format error of the copy for good, which
    // would hide the outcome of every write: the copy starts again from what the library did read.
    std::unique_ptr<Copy> clean = NewCopy(folder, QByteArray(), rError);
    if (clean) {
        for (const QString& key : copy->settings->allKeys())
            clean->settings->setValue(key, copy->settings->value(key));
    }
    Discard(copy);
    return clean;
}

// The library writes one line per key, sections apart, and the last line of a file with keys is a
// key's: a copy cut short lacks a key line or the end of its last line.
bool HoldsEveryKey(const QByteArray& bytes, qsizetype keys) {
    if (bytes.isEmpty()) return keys == 0;
    if (!bytes.endsWith('\n')) return false;
    qsizetype lines = 0;
    for (const QByteArray& raw : bytes.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (!line.isEmpty() && !line.startsWith('[')) ++lines;
    }
    return lines == keys;
}

qint64 Millis(const timespec& t) {
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Readers of the settings library see a changed file by its size and time to the millisecond: a
// file of the same size written within the same millisecond is given a later time.
void KeepTimesIncreasing(const QString& path, const struct stat& before) {
    const QByteArray native = QFile::encodeName(path);
    struct stat now {};
    if (::stat(native.constData(), &now) != 0 || Millis(now.st_mtim) > Millis(before.st_mtim)) return;
    const qint64 next = Millis(before.st_mtim) + 1;
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(next / 1000);
    times[1].tv_nsec = long(next % 1000) * 1000000;
    (void)::utimensat(AT_FDCWD, native.constData(), times, 0);
}

// The settings library writes U+FEFF as it is, but reading drops it where it starts a value or
// follows an escape: the file holds it as the escape the library reads back, and the hex digits
// after it escaped too, so that they are not taken for part of it.
QByteArray WithMarksEscaped(const QByteArray& aBytes) {
    const qsizetype start = aBytes.startsWith(kUtf8Mark) ? kUtf8Mark.size() : 0;
    qsizetype at = aBytes.indexOf(kUtf8Mark, start);
    if (at < 0) return aBytes;
    QByteArray out;
    out.reserve(aBytes.size() + 16);
    qsizetype from = 0;
    for (; at >= 0; at = aBytes.indexOf(kUtf8Mark, from)) {
        out.append(aBytes.constData() + from, at - from);
        out.append("\\xfeff");
        from = at + kUtf8Mark.size();
        for (; from < aBytes.size() && std::isxdigit(static_cast<unsigned char>(aBytes[from])); ++from)
            out.append("\\x").append(QByteArray::number(static_cast<unsigned char>(aBytes[from]), 16));
    }
    out.append(aBytes.constData() + from, aBytes.size() - from);
    return out;
}

bool Publish(Copy& copy, QString& rError) {
    QSettings& s = *copy.settings;
    TopLevel(s);
    s.sync();
    const qsizetype keys = s.allKeys().size();
    QByteArray bytes;
    int unread = 0;
    if (s.status() == QSettings::NoError && !ReadFileChecked(copy.path, bytes, unread)) {
        rError = SettingsReadRefusal(copy.path, unread, kCopyUnread);
        return false;
    }
    if (s.status() != QSettings::NoError || !HoldsEveryKey(bytes, keys)) {
        // The settings library does not say why its write fell short; the disk may show it.
        const QString folder = QFileInfo(copy.path).absolutePath();
        switch (FolderShortage(folder)) {
        case ProgramError::Shortage::Room: rError = Refusal(ENOSPC, folder); break;
        case ProgramError::Shortage::Rights: rError = Refusal(EACCES, folder); break;
        default: rError = Refusal(0, folder, QStringLiteral("Копия файла настроек записана не полностью."));
        }
        return false;
    }
    bytes = WithMarksEscaped(bytes);
    const QString target = mRegistryTools::UserStorePath();
    struct stat before {};
    const bool existed = ::stat(QFile::encodeName(target).constData(), &before) == 0;
    QString cause;
    int error = 0;
    if (!WriteFileChecked(target, bytes, cause, &error, kNewSettingsMode)) {
        rError = WriteRefusal(target, cause, error);
        return false;
    }
    if (existed) KeepTimesIncreasing(target, before);
    return true;
}

} // namespace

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
    std::unique_ptr<Copy> copy = MakeCopy(error);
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

// A file that the settings library would misread, as it is read: the file's size and time when
// its copy was made, and the copy (empty text: the file is read as it stands).
struct ReadCopy {
    qint64 size = -1;
    qint64 time = 0;
    QString path;
};
QHash<QString, ReadCopy> gReadCopies;

qint64 Nanos(const timespec& t) {
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The copy for the file as it now stands: made again only when the file changed.
const ReadCopy& CopyForReading(const QString& aPath, const struct stat& aNow) {
    ReadCopy& r = gReadCopies[aPath];
    if (r.size == qint64(aNow.st_size) && r.time == Nanos(aNow.st_mtim) && (r.path.isEmpty() || QFile::exists(r.path)))
        return r;
    if (!r.path.isEmpty()) QFile::remove(r.path);
    r = {qint64(aNow.st_size), Nanos(aNow.st_mtim), QString()};
    const QString folder = mxRunFolder::Path();
    QByteArray bytes;
    int error = 0;
    if (folder.isEmpty()) return r;
    if (!ReadFileChecked(aPath, bytes, error)) {
        // Not kept for the file as it stands: a file read short is no copy of it, and the next read tries again.
        r.size = -1;
        return r;
    }
    const QByteArray readable = ReadableIni(bytes);
    if (readable == bytes) return r;
    // A name of its own each time: the settings library keeps what it read of a file by its name.
    const QString path = folder + QStringLiteral("settings-read-%1.ini").arg(++g.copies);
    QString cause;
    if (WriteFileChecked(path, readable, cause, nullptr, kNewSettingsMode)) r.path = path;
    return r;
}

} // namespace

std::unique_ptr<QSettings> OpenForReading(const QString& aPath) {
    // The settings library tells of a line it cannot read only when it parses the file, and it
    // parses a file once until the file changes: the file is looked at here by its own time.
    struct stat now {};
    const QString copy = ::stat(QFile::encodeName(aPath).constData(), &now) == 0 ? CopyForReading(aPath, now).path : QString();
    return std::make_unique<QSettings>(copy.isEmpty() ? aPath : copy, QSettings::IniFormat);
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
        if (pid > 0 && IsFileOfCopy(tail) && QFileInfo(dir.filePath(name)).ownerId() == ::geteuid() &&
            RunHasEnded(pid))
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
    const QString store = mRegistryTools::UserStorePath();
    if (!QFile::exists(store)) return QString();
    QByteArray bytes;
    int error = 0;
    if (ReadFileChecked(store, bytes, error)) return QString();
    return SettingsReadRefusal(store, error, kStoreUnread,
                               QStringLiteral("Программа работает с настройками по умолчанию (сведения о "
                                              "налогоплательщике, папка справочников, последние файлы). Файл настроек "
                                              "не изменится, пока его нельзя прочитать: изменённые настройки не "
                                              "сохранятся."),
                               QStringLiteral("перезапустите программу."));
}

void PrepareFolder() {
    QString notMade;
    (void)mZvFilesOld::MakeFolders(SettingsFolder(), notMade, mZvFilesOld::kPrivateFolderMode);
}

Batch::Batch() {
    if (g.depth++ > 0) return;
    g.failed = false;
    g.error.clear();
    g.copy = MakeCopy(g.error);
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
