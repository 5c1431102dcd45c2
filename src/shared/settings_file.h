#pragma once
// Writing the current user's settings file (mRegistryTools::UserStorePath()). The program is the
// file's only reader and writer (shared/settings_reading.h reads it).
//
// A change edits the file's lines as the program read them through the checked reader (a file typed by
// hand keeps what the change did not touch: comments, line ends, order), and the edited file must read
// back as every value it held with the changed ones as the change made them. It is written to a copy
// beside the file (on the disk the file needs room on) and read back from there; only then the
// checked writer puts those bytes in place of the file, and only where the file is still the one the
// change was read from. A failure leaves the file byte for byte as it was, and is told as every
// refusal of the disk is: what was not done, the system's reason (where a checked call learnt one),
// the folder.
//
// Writes made while a batch is open go to one edited file and reach the disk together when the
// outermost batch commits: a dialog storing many values writes the file once.
#include "shared/ini_document.h"
#include "shared/settings_reading.h"

#include <QString>

#include <functional>

namespace mSettingsFile {

// Applies aChange to the file's lines. Inside a batch the change waits for the batch; otherwise it is
// written at once. False when the change could not be stored, with the cause in LastWriteError().
bool Edit(const std::function<bool(iniText::IniDocument&)>& aChange);

// The file as the open batch has edited it, for reads that must see the waiting changes; nullptr when
// no batch is open (or it failed).
const iniText::IniDocument* PendingDocument();

// Removes the copies, and the temporaries of them, that runs which have ended left beside the settings
// file (they hold the settings' values): files of the user's own only. Called once the single-instance
// lock is held.
void RemoveLeftoverCopies();

// Makes the settings' folder, and every folder missing above it, the user's alone (0700) whatever
// the process's mask. Called at the start, before any dialog: the platform's dialogs store their own
// state in the folder above, and one the system makes under a mask that takes the owner's bits (0277,
// 0177) is a folder its owner can no longer write or enter. A failure is told by the first write.
void PrepareFolder();

// What the start tells when the settings file is there but the system would not read it whole, or
// would not say whether it is there (a folder on the way the user may not enter), or when what stands
// in the settings' place is another user's: the program then runs on the defaults and stores nothing.
// Empty when it reads, or is not there.
QString StartReadRefusal();

// Refuses a write of the store that cannot be made as asked: false, with aWhy in LastWriteError()
// (inside a batch, the batch fails with it).
bool RefuseWrite(const QString& aWhy);

// Why the last write of the store failed, in Russian; empty once a later one succeeded.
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
