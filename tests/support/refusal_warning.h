#pragma once
// The plain warning that tells a refusal of the working data (no room, no rights to write): what
// in a shown box is not that warning for the action aTitle, or an empty text when it is.
#include "shared/ui_service.h"

#include <QString>

namespace testsupport {

inline QString RefusalWarningFault(const ScriptedUiService::Shown& aBox, const QString& aTitle, bool aNoRoom) {
    const QString why = aNoRoom ? QStringLiteral("на диске недостаточно места") : QStringLiteral("нет прав на запись");
    const bool plain = aBox.icon == MsgIcon::Warning && aBox.title == aTitle &&
                       aBox.text.startsWith(QStringLiteral("Действие \"%1\" не выполнено: ").arg(aTitle)) &&
                       aBox.text.contains(QStringLiteral("\r\nТаблица не изменена.\r\n")) && aBox.text.contains(why);
    return plain ? QString() : aBox.title + QStringLiteral(": ") + aBox.text;
}

}  // namespace testsupport
