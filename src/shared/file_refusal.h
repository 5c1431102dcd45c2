#pragma once
// What a refusal of the user's own file by the system says (a table, a rules file, the taxpayer
// file, a notification written or read, a printed PDF file, the schema, the print template): told
// as every refusal of the disk is, never as a damaged file or a fault of the program.
//
//   <aHead><what refused, naming the file>.
//   Причина: <the system's words for the errno>.
//   Папка: "<the folder>"            (or Файл: "<the file>" when the file itself is at fault)
//   <aOutcome, when given>
//   <what to do>
#include "shared/program_error.h"

#include <QString>

namespace mFileRefusal {

enum class Access { Read, Write };

// The warning for a read or write of aPath the system refused with aErrno. aHead: what was not
// done, with its colon ("Действие "Открыть" не выполнено: ", mErrorHandling::NotDoneHead).
QString Text(Access aAccess, const QString& aHead, const QString& aPath, int aErrno,
             const QString& aOutcome = QString());

// A write refused for what stands at the name before anything was written (aErrno, no errno of the
// system's): ProgramError::kOthersLink (another user's symbolic link), kOwnLink (a link of the user's
// own that leads to no file) or kOthersFile (a file another user owns). Text words them too.
bool IsInTheWay(int aErrno);

// A symbolic link the program does not follow, in the words every message about one shares: what
// stands there, whose it is when another user owns it, and who may take it away.
struct LinkWords {
    QString what;     // "символическая ссылка" or "символическая ссылка другого пользователя (nobody)"
    QString removal;  // "Удалите или переименуйте ссылку "x"" or "Попросите ее владельца или администратора удалить ссылку "x""
};
LinkWords LinkInTheWay(const QString& aLink);

// A file's kind other than a file or a folder, as a message names it ("именованный канал", "сокет",
// "устройство"); aType: the S_IFMT bits.
QString OtherKindName(unsigned aType);

// What a refused write left of the file at aPath: the earlier file as it was, or no file at all.
QString WrittenFileOutcome(const QString& aPath);

// Raises it as a failure the user can mend under the head that names the operation that ran
// (mErrorHandling::CurrentOperation), titled with it, or with aTitle when none is named.
[[noreturn]] void Raise(int aNumber, const QString& aSource, const QString& aTitle, Access aAccess,
                        const QString& aPath, int aErrno, const QString& aOutcome = QString());

}  // namespace mFileRefusal
