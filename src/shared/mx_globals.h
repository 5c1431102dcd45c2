#pragma once
#include <QString>

namespace mxGlobals {

// The product's name, and the program's titles made of it: the short one of message boxes and of the
// export's program field, the long one of the main window.
inline const QString kProductName = QStringLiteral("Корван-2");
inline const QString kProgramName = kProductName + QStringLiteral(": ВЕнДР");
inline const QString kProgramTitle = kProductName + QStringLiteral(": Формирование Уведомления о контролируемых сделках");

// major.minor.revision of the program, as the build sets it.
QString GetVersion();

}  // namespace mxGlobals
