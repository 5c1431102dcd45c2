/*
 * Classifies a refused call as a shortage of open files or memory by its errno and words it for
 * the user; Sentences capitalises What and appends Remedy with its default ending.
 */
#include "shared/system_shortage.h"

#include <cerrno>

namespace mSystemShortage {

bool Is(int aErrno) { return aErrno == EMFILE || aErrno == ENFILE || aErrno == ENOMEM; }

QString What(int aErrno) {
    switch (aErrno) {
    case EMFILE:
    case ENFILE: return QStringLiteral("в системе слишком много открытых файлов");
    case ENOMEM: return QStringLiteral("системе не хватает памяти");
    // Reached for 0 or any code other than these three, so a caller that knows only the kind still
    // gets a cause.
    default: return QStringLiteral("в системе слишком много открытых файлов или не хватает памяти");
    }
}

QString Remedy(const QString& aAgain) { return QStringLiteral("Закройте другие программы и ") + aAgain; }

QString Sentences(int aErrno) {
    QString what = What(aErrno);
    // Every branch of What returns a non-empty text, so the first character always exists to
    // become the capital of the sentence.
    what[0] = what[0].toUpper();
    return what + QStringLiteral(". ") + Remedy();
}

QString WhenItEnds() { return QStringLiteral("системе снова хватит открытых файлов и памяти"); }

}  // namespace mSystemShortage
