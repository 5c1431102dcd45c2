#pragma once
// Writing the current user's settings file (mRegistryTools::UserStorePath()).
//
// The settings library rewrites its INI file in place of the old one and does not notice a short
// final write, nor a read of its own that the system refused or cut short, so it never edits that
// file itself: it edits a copy beside the file (on the disk the file needs room on), made of the file
// as the program read it (checked). The library must read the copy as exactly the values the program
// read, and the copy, read back through the checked reader, must hold every one of them but those
// the change set or removed, as the change made them; only then the checked writer puts the copy's
// bytes in place of the file. A failure leaves the file byte for byte as it was, and is told as every
// refusal of the disk is: what was not done, the system's reason (where a checked call learnt one),
// the folder.
//
// Writes made while a batch is open go to one copy and reach the file together when the outermost
// batch commits: a dialog storing many values writes the file once.
#include <QString>

#include <functional>
#include <memory>

class QSettings;

namespace mSettingsFile {

// Applies aChange (which may enter groups; they are left again) to the store. Inside a batch the
// change waits for the batch; otherwise it is written at once. False when the change could not be
// stored, with the cause in LastWriteError(). aChange sets and removes values; it does not sync (a
// write of the library may read the copy again, unchecked).
bool Edit(const std::function<bool(QSettings&)>& aChange);

// The settings library reading the INI file at aPath as the program reads it: line by line. A
// line the library cannot read alone (one without "=", a "[name" that lacks its "]", one whose open
// quote or final "\" would carry it on into the lines after it) is passed over: every key after it
// keeps its value and stays in the section it stands in (the library would put the keys after
// "[name" into a section "name", or take the lines up to the next quote for part of the bad one),
// and the next write of the store drops the line. A section line without a name ("[]") opens the
// general section, where the library writes its keys back; the UTF-8 byte order mark is no part of
// the first line.
std::unique_ptr<QSettings> OpenForReading(const QString& aPath);

// The copy being edited by the open batch, at its top level, for reads that must see the waiting
// changes; nullptr when no batch is open.
QSettings* PendingCopy();

// The text of a value as the file at aPath holds it ("Group/Sub/Name"), read past the settings
// library, which takes a value with an unquoted comma for a list; false when the file lacks it or
// the system would not read it (*rErrno then holds the system's error number; 0 when it lacks it).
bool RawIniText(const QString& aPath, const QString& aFullKey, QString& rText, int* rErrno = nullptr);

// Removes the copies that runs which have ended left beside the settings file (they hold the
// settings' values). Called once the single-instance lock is held.
void RemoveLeftoverCopies();

// Makes the settings' folder, and every folder missing above it, the user's alone (0700) whatever
// the process's mask. Called at the start, before any dialog: the platform's dialogs store their own
// state in the folder above, and one the system makes under a mask that takes the owner's bits (0277,
// 0177) is a folder its owner can no longer write or enter. A failure is told by the first write.
void PrepareFolder();

// What the start tells when the settings file is there but the system would not read it whole, or
// would not say whether it is there (a folder on the way the user may not enter): the program then
// runs on the defaults and stores nothing. Empty when it reads, or is not there.
QString StartReadRefusal();

// Refuses a write of the store that cannot be made as asked: false, with aWhy in LastWriteError()
// (inside a batch, the batch fails with it).
bool RefuseWrite(const QString& aWhy);

// Why the last write of the store failed, in Russian.
QString LastWriteError();
// What a dialog whose OK could not store its values tells the user: "Не удалось сохранить
// настройки программы." and, on the next line, LastWriteError().
QString NotStoredMessage();

// Collects the writes of its lifetime into one change of the file. Without Commit the writes are
// dropped and the file stays as it was. Batches may nest: only the outermost one writes.
class Batch {
public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    // False, with the cause in LastWriteError(), when the file could not be written (it is then
    // unchanged) or a write of the batch failed.
    bool Commit();

private:
    bool m_done = false;
};

} // namespace mSettingsFile
