#pragma once
// The words that tell why the settings could not be read or stored, in the form of every refusal of
// the disk: what was not done, the system's reason, the place, what that means for the settings,
// what to do.
#include <QString>

namespace settingsWords {

// What a refusal means for the settings, and how its remedy ends (what to do once it is done).
struct Outcome {
    QString outcome = QStringLiteral("Настройки остались прежними.");
    QString again = QStringLiteral("повторите действие.");
};

// "Не удалось прочитать файл настроек "…"." and "… копию файла настроек …": for SettingsReadRefusal.
QString StoreUnread();
QString CopyUnread();

// What the settings' disk refused (aErrno; 0: no system call failed, no reason is given) in aFolder:
// aWhat, or what aErrno tells. aPlace: what aFolder is to the settings; aRemedy: the remedy, or the one
// aErrno calls for.
QString Refusal(int aErrno, const QString& aFolder, const QString& aWhat = QString(),
                const QString& aPlace = QStringLiteral("Папка настроек"), const QString& aRemedy = QString(),
                const Outcome& aOutcome = Outcome());

// Where a refused read of aPath is told, as things stood when it was refused: the file itself where
// its bits keep it from the user, the folder the system would not let the user into, else the
// settings' folder; and the start of what to do there (empty: what aErrno calls for).
struct ReadPlace {
    QString folder;
    QString place;
    QString remedy;
    bool operator==(const ReadPlace&) const = default;
};
ReadPlace ReadRefusalPlace(const QString& aPath, int aErrno);

// A read of the settings file (or of its copy) at aPath that the system refused. aWhat: StoreUnread()
// or CopyUnread(); aPlace: where it was told when it was refused (by default, where it is now).
QString SettingsReadRefusal(const QString& aPath, int aErrno, const QString& aWhat, const Outcome& aOutcome = Outcome(),
                            const ReadPlace* aPlace = nullptr);

// The folder aNotMade on the way to the settings could not be made.
QString FolderNotMade(int aErrno, const QString& aNotMade);

// A failed checked write of aPath (aWriterText: the writer's own words).
QString WriteRefusal(const QString& aPath, const QString& aWriterText, int aErrno);

// What stands where the settings' folder (or their file) goes is another user's: aWhat one of
// Others, aPath where it stands. The program does not use it.
enum class Others { Folder, FolderLink, File, FileLink };  // in the order of their words
QString OthersPlace(Others aWhat, const QString& aPath, const Outcome& aOutcome = Outcome());

// The settings file at aPath holds fewer values than the program last read from it, and the program
// removed none: another program is writing it in place. aWriting: met by a write, else by a read.
QString Changing(const QString& aPath, bool aWriting, const Outcome& aOutcome = Outcome());

}  // namespace settingsWords
