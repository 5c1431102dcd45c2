#pragma once
// Reading the settings files. The program is their only reader: it reads a file through the checked
// reader and keeps what it read while one look at the file (its time, size and which file it is)
// says it is unchanged, so a read of one value costs the same however many the file holds.
//
// A read of the user's file that is not taken gives its reader the defaults and is told where it was
// met: the system refused it, what stands in the settings' place is another user's, or the file holds
// fewer values than the program last read from that same file while the program removed none (a
// program saving it in place is not done). A value a reader was given so is never stored: a dialog
// opened on the read says so and stores nothing (ReadWatch), and a later write of the value is
// refused until a read of it reads the file.
#include "shared/file_look.h"
#include "shared/ini_document.h"
#include "shared/settings_words.h"

#include <QString>

#include <memory>

namespace mSettingsFile {

// One look at a settings file (links followed): what stands there, and which file it is.
struct StoreLook {
    fileLook::Look look;
    quint64 device = 0, inode = 0;
    qint64 bornNs = 0;  // when the file was made; 0 where the file system does not say
    // The same file: made once, not another one since made at its name.
    bool SameFile(const StoreLook& aOther) const;
    // The same file, of the same size and time.
    bool Unchanged(const StoreLook& aOther) const;
};
StoreLook LookAtStore(const QString& aPath);

// Why a read of the user's settings file gave its reader the defaults in place of the file's values.
struct Unread {
    enum class Cause { None, Refused, Others, Changing };
    Cause cause = Cause::None;
    QString path;   // the file, or the other user's folder, file or link
    int error = 0;  // Refused: the system's error number (0: none known)
    settingsWords::Others others = settingsWords::Others::Folder;
    settingsWords::ReadPlace place;  // Refused: where it was told then

    bool IsRead() const { return cause == Cause::None; }
    // The refusal in the words of every refusal of the settings, with aOutcome.
    QString Text(const settingsWords::Outcome& aOutcome = settingsWords::Outcome()) const;
    // What a dialog whose values came from such a read does: says so when it opens (nothing for a read
    // that was taken), and at its OK stores nothing and says why (true then; LastWriteError() too).
    void TellDialogOpening(const QString& aCaption) const;
    bool RefusesDialogOk(const QString& aCaption) const;
    // A store of such a reader's values (a record read whole) refused alike.
    bool RefuseStore() const;

    bool operator==(const Unread&) const = default;
};

// The settings file at aPath as it now stands; nullptr when the read was not taken (for the user's
// file, LastUnread() says why). A file that is not there reads as one without values. aAfresh: read
// even where the look says the file is unchanged (the start, which tells whether it reads).
std::shared_ptr<const iniText::IniDocument> Read(const QString& aPath, bool aAfresh = false);
const Unread& LastUnread();

// The folder of the user's settings file.
QString SettingsFolder();

// A value of the user's file (its key, letter case folded, "software/quorixa/velmora/left") whose read
// was not taken, and one whose read was.
void NoteUnread(const QString& aFoldedKey);
void NoteRead(const QString& aFoldedKey);
bool HasUnreadKeys();
// False, with the write refused as that read (LastWriteError() says why), for a value whose reader was
// given its default.
bool MayWrite(const QString& aFoldedKey);

// What stands in the settings' place (their folder, their file) that is another user's, or a link
// another user made there; Cause::None when all is the user's own. A link of the user's own is followed.
Unread OthersInPlace();

// The user's file read for a change, afresh: what it holds and the look it was read at. A file that holds
// fewer values than the program last read from it is looked at again for a moment; one that stays so
// is refused. False with the words of the refusal in rError.
bool ReadStoreForChange(std::shared_ptr<const iniText::IniDocument>& rDocument, StoreLook& rLook, QString& rError);
// The user's file as the program has just written it: what it holds, its bytes, its look.
void NoteWritten(std::shared_ptr<const iniText::IniDocument> aDocument, const QByteArray& aBytes, const StoreLook& aLook);

// Notes, for its lifetime, whether a read of the user's settings gave a reader the defaults: a
// dialog that loads its values under one says so when it opens and stores nothing.
class ReadWatch {
public:
    ReadWatch();
    ~ReadWatch();
    ReadWatch(const ReadWatch&) = delete;
    ReadWatch& operator=(const ReadWatch&) = delete;
    // The first read of its lifetime that was not taken; IsRead() when every one was.
    const Unread& Found() const { return m_found; }

private:
    friend void TellWatches(const Unread& aUnread);
    Unread m_found;
};

}  // namespace mSettingsFile
