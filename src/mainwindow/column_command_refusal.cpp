/*
 * Decides whether the column commands may run in the current field mode, and builds the title and
 * the text of the warning shown when they may not.
 */
#include "mainwindow/column_command_refusal.h"

#include "processing/program_options.h"

namespace columncommands {

bool Allowed(int32_t aMemoMode) { return aMemoMode != programOptions::kShortFieldsMode; }

QString RefusalTitle(bool aInsert) {
    return aInsert ? QStringLiteral("Вставка столбца") : QStringLiteral("Удаление столбца");
}

// The option captions come from programOptions, so the message names the options in the same words
// the settings use.
QString RefusalText() {
    return QStringLiteral("Столбцы не вставляются и не удаляются: в настройках программы (меню \"Сервис\", "
                          "\"Настройки\", вкладка \"Прочие параметры\") выбран параметр \"") +
           programOptions::kShortFieldsCaption +
           QStringLiteral("\".\r\nЧтобы вставлять и удалять столбцы, выберите там параметр \"") +
           programOptions::kLongFieldsCaption + QStringLiteral("\" и перезапустите программу.\r\nТаблица не изменена.");
}

}  // namespace columncommands
