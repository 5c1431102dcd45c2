#pragma once
// A call the system refused because something a process holds ran out, not because of the disk or
// the program: open files (EMFILE: the program's own limit, ENFILE: the whole system's) or memory
// (ENOMEM). Told in the same words wherever it is met (the databases, the checked writer, a read of
// a file): freeing room or checking the disk cannot help, closing other programs may.
//
//   "Не удалось открыть ...: " + mSystemShortage::What(errno) + "." ... + mSystemShortage::Remedy()
#include <QString>

namespace mSystemShortage {

// Whether aErrno says the system ran out of open files or memory.
bool Is(int aErrno);

// What ran out, in lower case without an end mark, to follow a colon: "в системе слишком много
// открытых файлов" (EMFILE, ENFILE) or "системе не хватает памяти" (ENOMEM); for any other aErrno
// (0 where only the kind is known), both.
QString What(int aErrno);

// What to do, a whole sentence: "Закройте другие программы и " + aAgain.
QString Remedy(const QString& aAgain = QStringLiteral("повторите действие."));

// The cause and the remedy as one text, for a message that tells a cause in a sentence of its own:
// "В системе слишком много открытых файлов. Закройте другие программы и повторите действие."
QString Sentences(int aErrno);

// When it has passed, to follow "когда" or "как только": "системе снова хватит открытых файлов и памяти".
QString WhenItEnds();

}  // namespace mSystemShortage
