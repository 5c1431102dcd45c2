/*
 * Builds the start-up warning for a process mask that removes the owner's write bit from the
 * documents the user saves, and the title of its box. The warning is based on the bits a new file
 * in the folder actually gets.
 */
#include "shared/document_mask.h"

#include "shared/checked_file.h"

#include <sys/stat.h>

namespace mxDocumentMask {

QString Warning(const QString& aFolder) {
    // A negative answer means nothing could be made in the folder to look at, so nothing is told.
    // An answer with the owner-write bit set needs no warning.
    const int bits = NewDocumentBits(aFolder, QStringLiteral("velmora-mask"));
    if (bits < 0 || (bits & S_IWUSR)) return QString();
    // Without the owner-read bit as well, saved documents cannot even be reopened, so the wording
    // names both losses.
    const QString consequence = (bits & S_IRUSR)
                                    ? QStringLiteral("изменить или сохранить их повторно будет нельзя.")
                                    : QStringLiteral("ни открыть, ни сохранить их повторно будет нельзя.");
    // The bits print as four octal digits, zero-padded: 0400 prints as "0400" and 0 as "0000".
    return QStringLiteral("Маска прав доступа процесса (umask) не оставляет владельцу права на запись в новые "
                          "файлы: таблицы, книги Excel и XML-файлы, которые вы сохраните, получат права %1, и ")
               .arg(bits, 4, 8, QLatin1Char('0')) +
           consequence +
           QStringLiteral("\r\nРабочие файлы программы от маски не зависят: с таблицами можно работать.\r\n"
                          "Чтобы сохранённые файлы можно было изменять, запустите программу с маской, оставляющей "
                          "владельцу право записи (например, umask 022).");
}

QString WarningTitle() { return QStringLiteral("Маска прав доступа"); }

}  // namespace mxDocumentMask
